#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <random>
#include <vector>

#include "engine/assets/AssetTypes.h"
#include "engine/fluids/ColorPrograms.h"
#include "engine/fluids/StableFluids.h"
#include "engine/jobs/Jobs.h"
#include "support/HeadlessWorld.h"

namespace {

using namespace Engine::Fluids;
using K = StableFluidsKernels;

// Grids at an eighth of each side, as the test build and headless runs use them.
class StableFluidsTest : public ::testing::Test {
protected:
    void SetUp() override { StableFluidsSizes::SetDivisor(8); }
    void TearDown() override { StableFluidsSizes::SetDivisor(1); }

    static double MaxAbs(const RenderTexture& t, int channel) {
        double m = 0;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) {
                auto p = t.GetPixel(x, y);
                float v[4] = {p.R, p.G, p.B, p.A};
                m = std::max(m, static_cast<double>(std::abs(v[channel])));
            }
        return m;
    }
    static bool AllFinite(const RenderTexture& t) {
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) {
                auto p = t.GetPixel(x, y);
                if (!std::isfinite(p.R) || !std::isfinite(p.G) || !std::isfinite(p.B) || !std::isfinite(p.A)) return false;
            }
        return true;
    }
    static double Rms(const RenderTexture& t) {
        double sum = 0;
        for (int y = 0; y < t.Height(); ++y)
            for (int x = 0; x < t.Width(); ++x) sum += std::pow(t.GetPixel(x, y).R, 2.0);
        return std::sqrt(sum / static_cast<double>(t.TexelCount()));
    }
    RenderContext Context;
};

TEST_F(StableFluidsTest, AZeroFieldWithAZeroForceStaysZero) {
    StableFluidsSolver solver;
    ASSERT_EQ(solver.Resolution(), 64);
    ASSERT_EQ(solver.ColorSize(), 256);
    StableFluidsSolver::StepInput input;
    for (int step = 0; step < 3; ++step) solver.Step(Context, input);
    EXPECT_EQ(MaxAbs(*solver.V1, 0), 0.0);
    EXPECT_EQ(MaxAbs(*solver.V1, 1), 0.0);
    EXPECT_EQ(MaxAbs(*solver.P1, 0), 0.0);
}

// The projection: for a smooth random field the divergence left after PSetup, 40 pressure
// iterations and PFinish is at most a tenth of what it was.
TEST_F(StableFluidsTest, ThePressurePassesRemoveMostOfTheDivergence) {
    auto shader = CreateStableFluidsShader();
    const int n = 64;
    auto w = std::make_shared<RenderTexture>(n, n, 2), u = std::make_shared<RenderTexture>(n, n, 2);
    auto div = std::make_shared<RenderTexture>(n, n, 2), p1 = std::make_shared<RenderTexture>(n, n, 1), p2 = std::make_shared<RenderTexture>(n, n, 1);
    // Random waves of 8 to 16 texels, faded out towards the walls: smooth on the grid's scale,
    // and divergence the 40 iterations can resolve.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), wavelength(8.0f, 16.0f), angle(0.0f, 6.2831853f);
    struct Wave {
        float Kx, Ky, Phase, Ax, Ay;
    };
    std::vector<Wave> waves;
    for (int i = 0; i < 12; ++i) {
        float k = 6.2831853f / wavelength(random), a = angle(random);
        waves.push_back({k * std::cos(a), k * std::sin(a), angle(random), unit(random), unit(random)});
    }
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float fade = std::sin(3.1415927f * (x + 0.5f) / n) * std::sin(3.1415927f * (y + 0.5f) / n);
            float vx = 0, vy = 0;
            for (const auto& wave : waves) {
                float s = std::sin(wave.Kx * x + wave.Ky * y + wave.Phase);
                vx += wave.Ax * s;
                vy += wave.Ay * s;
            }
            w->SetPixel(x, y, {vx * fade, vy * fade, 0, 0});
        }
    auto divergence = [&](const std::shared_ptr<RenderTexture>& field) {
        shader->SetTexture(K::PSetup, "W_in", field);
        shader->SetTexture(K::PSetup, "DivW_out", div);
        shader->SetTexture(K::PSetup, "P_out", p1);
        shader->Dispatch(K::PSetup, n / 8, n / 8);
        return Rms(*div);
    };
    const double before = divergence(w);
    shader->SetFloat("Alpha", -1.0f / (n * n));
    shader->SetFloat("Beta", 4.0f);
    shader->SetTexture(K::Jacobi1, "B1_in", div);
    for (int i = 0; i < 20; ++i) {
        shader->SetTexture(K::Jacobi1, "X1_in", p1);
        shader->SetTexture(K::Jacobi1, "X1_out", p2);
        shader->Dispatch(K::Jacobi1, n / 8, n / 8);
        shader->SetTexture(K::Jacobi1, "X1_in", p2);
        shader->SetTexture(K::Jacobi1, "X1_out", p1);
        shader->Dispatch(K::Jacobi1, n / 8, n / 8);
    }
    shader->SetTexture(K::PFinish, "W_in", w);
    shader->SetTexture(K::PFinish, "P_in", p1);
    shader->SetTexture(K::PFinish, "U_out", u);
    shader->Dispatch(K::PFinish, n / 8, n / 8);
    const double after = divergence(u);
    EXPECT_GT(before, 1.0);
    EXPECT_LT(after * 10.0, before) << "before " << before << " after " << after;
}

// A force at the centre pushing straight down: the field is a mirror image of itself about the
// vertical axis through the centre, step after step.
TEST_F(StableFluidsTest, ACentralForceGivesAFieldSymmetricAboutItsAxis) {
    StableFluidsSolver solver;
    StableFluidsSolver::StepInput input;
    input.VectorY = -5.0f;
    input.ForceExponent = 60.0f;
    for (int step = 0; step < 4; ++step) solver.Step(Context, input);
    const auto& v = *solver.V1;
    const int n = v.Width();
    ASSERT_GT(MaxAbs(v, 1), 0.01);
    double worst = 0;
    // Staggered: the horizontal velocity on face x mirrors face n - x, the vertical velocity of
    // texel x mirrors texel n - 1 - x.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            worst = std::max(worst, std::abs(static_cast<double>(v.GetPixel(x, y).G - v.GetPixel(n - 1 - x, y).G)));
            if (x > 0) worst = std::max(worst, std::abs(static_cast<double>(v.GetPixel(x, y).R + v.GetPixel(n - x, y).R)));
            else EXPECT_EQ(v.GetPixel(0, y).R, 0.0f); // the wall
        }
    EXPECT_LT(worst, 1e-4 * MaxAbs(v, 1));
}

// The trace of one step as a graphics queue would run it: 84 dispatches, one copy, four blits,
// in order, with the ping-pong bindings in force at every dispatch.
TEST_F(StableFluidsTest, OneRecordedStepHasTheDispatchesCopyAndBlitsInOrder) {
    StableFluidsSolver solver;
    CommandBuffer buffer;
    solver.RecordStep(buffer, {});
    std::vector<int> kernels;
    std::map<std::pair<int, std::string>, RenderTexture*> bound;
    auto at = [&bound](int kernel, const char* name) { return bound[std::make_pair(kernel, std::string(name))]; };
    std::vector<std::string> events;
    int copies = 0;
    std::vector<std::tuple<RenderTexture*, RenderTexture*, std::string>> blits;
    for (const auto& c : buffer.Commands()) {
        using Kind = CommandBuffer::Kind;
        if (c.Type == Kind::SetTexture) bound[{c.Kernel, c.Name}] = c.Texture.get();
        if (c.Type == Kind::Copy) {
            ++copies;
            EXPECT_EQ(kernels.size(), 1u); // after advection, before diffusion
            EXPECT_EQ(c.Texture, solver.V2);
            EXPECT_EQ(c.Target, solver.V1);
        }
        if (c.Type == Kind::Blit) {
            EXPECT_EQ(kernels.size(), 84u);
            blits.emplace_back(c.Texture.get(), c.Target.get(), c.Material->Shader().Name);
        }
        if (c.Type != Kind::Dispatch) continue;
        EXPECT_EQ(c.GroupsX, 8);
        EXPECT_EQ(c.GroupsY, 8);
        const int k = c.Kernel;
        const int index = static_cast<int>(kernels.size());
        kernels.push_back(k);
        if (k == K::Jacobi2) {
            const int i = index - 1;
            EXPECT_EQ(at(k, "B2_in"), solver.V1.get());
            EXPECT_EQ(at(k, "X2_in"), (i % 2 == 0 ? solver.V2 : solver.V3).get()) << i;
            EXPECT_EQ(at(k, "X2_out"), (i % 2 == 0 ? solver.V3 : solver.V2).get()) << i;
        }
        if (k == K::Jacobi1) {
            const int i = index - 43;
            EXPECT_EQ(at(k, "B1_in"), solver.V2.get());
            EXPECT_EQ(at(k, "X1_in"), (i % 2 == 0 ? solver.P1 : solver.P2).get()) << i;
            EXPECT_EQ(at(k, "X1_out"), (i % 2 == 0 ? solver.P2 : solver.P1).get()) << i;
        }
    }
    std::vector<int> expected{K::Advect};
    expected.insert(expected.end(), 40, K::Jacobi2);
    expected.insert(expected.end(), {K::Force, K::PSetup});
    expected.insert(expected.end(), 40, K::Jacobi1);
    expected.push_back(K::PFinish);
    EXPECT_EQ(kernels, expected);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(at(K::Advect, "U_in"), solver.V1.get());
    EXPECT_EQ(at(K::Force, "W_out"), solver.V3.get());
    EXPECT_EQ(at(K::PFinish, "U_out"), solver.V1.get());
    auto* white = RenderTexture::White().get();
    using Blit = std::tuple<RenderTexture*, RenderTexture*, std::string>;
    EXPECT_EQ(blits, (std::vector<Blit>{{white, solver.NoMixRT.get(), "SimpleColor"},
                                        {solver.NoMixRT.get(), solver.RestoreRT.get(), "Restore"},
                                        {solver.RestoreRT.get(), solver.ColorRT2.get(), "StableFluid"},
                                        {white, solver.ColorRT2.get(), "SimpleColor"}}));
}

// Above the fill line the glass holds the drink's colour; below it the stirred colour carries
// over from step to step; the two colour buffers alternate.
TEST_F(StableFluidsTest, TheColourStepPaintsAboveTheFillLineAndKeepsTheLiquid) {
    StableFluidsSolver solver;
    const int n = solver.ColorSize();
    for (int y = 0; y < n / 2; ++y)
        for (int x = 0; x < n; ++x) solver.ColorRT1->SetPixel(x, y, {0, 0, 1, 1});
    auto first = solver.ColorRT1, second = solver.ColorRT2;
    StableFluidsSolver::StepInput input;
    input.DrinkColor = {1, 0, 0, 1};
    input.Fill = 0.5f;
    const auto& result = solver.Step(Context, input);
    EXPECT_EQ(result, second);
    EXPECT_EQ(solver.ColorRT2, first);
    EXPECT_EQ(result->GetPixel(10, n - 5), (Float4{1, 0, 0, 1}));
    EXPECT_EQ(result->GetPixel(10, 5), (Float4{0, 0, 1, 1}));
    auto display = result->DisplayTexture();
    EXPECT_EQ(display->GetPixel(10, n - 5), (Engine::Render::Color32{255, 0, 0, 255}));
    const auto version = display->Version();
    EXPECT_EQ(result->DisplayTexture(), display);
    EXPECT_EQ(display->Version(), version); // nothing changed, nothing converted
    solver.Step(Context, input);
    EXPECT_EQ(solver.ColorRT1->DisplayTexture()->Version() > 0, true);
    result->SetPixel(0, 0, {1, 1, 1, 1});
    EXPECT_GT(result->DisplayTexture()->Version(), version); // the window uploads it again

    // A material scrolls its main texture by the offset of "_BaseMap".
    Engine::Assets::Material belt;
    const int baseMap = Engine::Assets::Material::PropertyToId("_BaseMap");
    EXPECT_EQ(belt.GetTextureOffset(baseMap), glm::vec2(0.0f));
    EXPECT_EQ(belt.GetTextureScale(baseMap), glm::vec2(1.0f));
    belt.SetTextureOffset(baseMap, {0.0f, -0.25f});
    EXPECT_EQ(belt.GetTextureOffset(baseMap), glm::vec2(0.0f, -0.25f));
}

// Semi-Lagrangian advection samples bilinearly, which is exact for a field linear in space: away
// from the walls every face must take the value of the field at the point its own velocity
// traces back to.
TEST_F(StableFluidsTest, AdvectionTracesALinearFieldBackExactly) {
    auto shader = CreateStableFluidsShader();
    const int n = 64;
    auto in = std::make_shared<RenderTexture>(n, n, 2), out = std::make_shared<RenderTexture>(n, n, 2);
    // Texel units: u on face (x, y + 1/2), v on face (x + 1/2, y).
    // Up to two texels a step: the traced points fall in other cells, not only inside their own.
    auto fieldU = [](double x, double y) { return 0.6 + 0.02 * x - 0.015 * y; };
    auto fieldV = [](double x, double y) { return -0.5 + 0.01 * x + 0.02 * y; };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            in->SetPixel(x, y, {static_cast<float>(fieldU(x, y + 0.5)), static_cast<float>(fieldV(x + 0.5, y)), 0, 0});
    const float dt = 1.0f / 60.0f;
    shader->SetFloat("DeltaTime", dt);
    shader->SetTexture(K::Advect, "U_in", in);
    shader->SetTexture(K::Advect, "W_out", out);
    shader->Dispatch(K::Advect, n / 8, n / 8);
    const double s = dt * n; // texel widths per unit of velocity
    double worst = 0;
    for (int y = 4; y < n - 4; ++y)
        for (int x = 4; x < n - 4; ++x) {
            const double ux = x, uy = y + 0.5, vx = x + 0.5, vy = y;
            const double expectU = fieldU(ux - fieldU(ux, uy) * s, uy - fieldV(ux, uy) * s);
            const double expectV = fieldV(vx - fieldU(vx, vy) * s, vy - fieldV(vx, vy) * s);
            const auto got = out->GetPixel(x, y);
            worst = std::max({worst, std::abs(got.R - expectU), std::abs(got.G - expectV)});
        }
    EXPECT_LT(worst, 1e-5);
}

// The colour programs' straight paths (same-size buffers, the white texture) against the
// general per-texel code of the portable build, on random colour and a velocity that carries
// texels several texels far and out over the edges: equal up to one step of half precision.
TEST(ColorPassesTest, TheFastPathsAgreeWithTheGeneralCode) {
    if (!HasHardwareHalf()) GTEST_SKIP() << "no half conversion instructions here";
    namespace Passes = Engine::Fluids::ColorPasses;
    const int n = 64, vn = 16;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Half> a(n * n * 4), b(n * n * 4), fast(n * n * 4), general(n * n * 4);
    for (size_t i = 0; i < a.size(); ++i) {
        // Some texels with no colour yet (alpha 0), as the restore program distinguishes them.
        const bool alpha = i % 4 == 3;
        a[i] = FloatToHalf(alpha && random() % 5 == 0 ? 0.0f : unit(random));
        b[i] = FloatToHalf(alpha && random() % 5 == 0 ? 0.0f : unit(random));
    }
    std::vector<float> velocity(vn * vn * 2);
    for (int y = 0; y < vn; ++y)
        for (int x = 0; x < vn; ++x) {
            velocity[(y * vn + x) * 2] = 6.0f * std::sin(0.7f * x + 0.3f * y);
            velocity[(y * vn + x) * 2 + 1] = 6.0f * std::cos(0.2f * x - 0.5f * y);
        }
    auto expectClose = [&](const char* pass) {
        for (size_t i = 0; i < fast.size(); ++i)
            ASSERT_NEAR(HalfToFloat(fast[i]), HalfToFloat(general[i]), 1e-3) << pass << " at value " << i;
    };
    const float tint[4] = {0.9f, 0.5f, 0.25f, 1.0f};
    const Passes::Rows all{0, n};
    const Half white[4] = {FloatToHalf(1.0f), FloatToHalf(1.0f), FloatToHalf(1.0f), FloatToHalf(1.0f)};
    fast = b, general = b;
    Passes::Hardware::SimpleColor(white, 1, 1, fast.data(), n, n, tint, 0.3f, all);
    Passes::Portable::SimpleColor(white, 1, 1, general.data(), n, n, tint, 0.3f, all);
    expectClose("white paint");
    fast = b, general = b;
    Passes::Hardware::SimpleColor(a.data(), n, n, fast.data(), n, n, tint, 0.6f, all);
    Passes::Portable::SimpleColor(a.data(), n, n, general.data(), n, n, tint, 0.6f, all);
    expectClose("tinted copy");
    Passes::Hardware::Restore(a.data(), n, n, b.data(), n, n, fast.data(), n, n, 0.3f, all);
    Passes::Portable::Restore(a.data(), n, n, b.data(), n, n, general.data(), n, n, 0.3f, all);
    expectClose("restore");
    Passes::Hardware::AdvectColor(a.data(), n, n, velocity.data(), vn, vn, fast.data(), n, n, 1.0f / 30.0f, all);
    Passes::Portable::AdvectColor(a.data(), n, n, velocity.data(), vn, vn, general.data(), n, n, 1.0f / 30.0f, all);
    expectClose("advection");
}

TEST_F(StableFluidsTest, BadInputIsRefusedAndNeverSpreadsNaN) {
    StableFluidsSolver solver;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) solver.V1->SetPixel(x, y, {0.1f * std::sin(x * 0.3f), 0.1f * std::cos(y * 0.2f), 0, 0});
    // No time step: diffusion leaves the advected field as it is instead of dividing by zero.
    StableFluidsSolver::StepInput still;
    still.DeltaTime = 0.0f;
    CommandBuffer buffer;
    solver.RecordStep(buffer, still);
    buffer.Execute();
    EXPECT_TRUE(AllFinite(*solver.V2) && AllFinite(*solver.V1));
    for (auto input : {StableFluidsSolver::StepInput{.Viscosity = 0.0f},
                       StableFluidsSolver::StepInput{.ForceExponent = std::nanf(""), .VectorX = 1.0f},
                       StableFluidsSolver::StepInput{.OriginX = std::nanf(""), .VectorX = 1.0f},
                       StableFluidsSolver::StepInput{.VectorY = INFINITY},
                       StableFluidsSolver::StepInput{.DeltaTime = std::nanf("")}}) {
        solver.Step(Context, input);
        ASSERT_TRUE(AllFinite(*solver.V1));
        ASSERT_TRUE(AllFinite(*solver.P1));
        ASSERT_TRUE(AllFinite(*solver.ColorRT1));
    }

    auto shader = CreateStableFluidsShader();
    EXPECT_THROW(shader->Dispatch(K::Advect, 8, 8), Engine::InvalidOperationException); // nothing bound
    EXPECT_THROW(shader->Dispatch(9, 8, 8), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(RenderTexture(0, 4, 4), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(RenderTexture(4, 4, 3), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(StableFluidsSizes::SetDivisor(3), Engine::ArgumentOutOfRangeException);
    CommandBuffer copy;
    copy.CopyTexture(solver.V1, solver.P1);
    EXPECT_THROW(copy.Execute(), Engine::ArgumentException);
}

// The begin-of-frame callback runs once a frame in a headless world, with a context that runs a
// buffer at once; pooled buffers come back empty.
TEST_F(StableFluidsTest, TheBeginOfFrameCallbackRunsOncePerFrameHeadless) {
    Testing::HeadlessWorld world;
    StableFluidsSolver solver;
    int calls = 0;
    std::shared_ptr<RenderTexture> latest;
    RenderPipeline::BeginHandler handler([&](RenderContext& context, std::span<Engine::Render::Camera* const>) {
        ++calls;
        StableFluidsSolver::StepInput input;
        input.DrinkColor = {0, 1, 0, 1};
        latest = solver.Step(context, input);
    });
    RenderPipeline::AddBeginContextRendering(handler);
    world.Tick(3);
    EXPECT_EQ(calls, 3);
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->GetPixel(0, solver.ColorSize() - 1), (Float4{0, 1, 0, 1}));
    EXPECT_TRUE(RenderPipeline::RemoveBeginContextRendering(handler));
    world.Tick(2);
    EXPECT_EQ(calls, 3);
    EXPECT_GE(CommandBufferPool::Pooled(), 1);
    auto pooled = CommandBufferPool::Get();
    EXPECT_TRUE(pooled->Commands().empty());
    CommandBufferPool::Release(std::move(pooled));
}

TEST(HalfTest, ConversionsRoundTripAndRoundToNearestEven) {
    for (float v : {0.0f, -0.0f, 1.0f, -2.5f, 65504.0f, 6.1035156e-05f, 5.9604645e-08f, 0.333333f})
        EXPECT_EQ(HalfToFloat(FloatToHalf(v)), std::abs(v - 0.333333f) < 1e-6f ? HalfToFloat(0x3555) : v) << v;
    EXPECT_EQ(FloatToHalf(1e6f), 0x7c00);
    EXPECT_TRUE(std::isnan(HalfToFloat(FloatToHalf(std::nanf("")))));
    EXPECT_EQ(FloatToHalf(1.0f + 1.0f / 2048.0f), 0x3c00); // halfway, to even
    // Every half survives a trip through float, in both builds of the row conversion.
    std::vector<Half> all(65536), back(65536);
    std::vector<float> floats(65536);
    for (unsigned i = 0; i < 65536; ++i) all[i] = static_cast<Half>(i);
    HalfRowToFloat(all.data(), floats.data(), all.size());
    FloatRowToHalf(floats.data(), back.data(), back.size());
    // Display bytes: clamped to 0..1, what is not finite shown as 0, rounded to nearest.
    std::vector<std::uint8_t> hardwareBytes(65536), portableBytes(65536);
    if (HasHardwareHalf()) Engine::Fluids::ColorPasses::Hardware::HalfToBytesRow(all.data(), hardwareBytes.data(), all.size());
    Engine::Fluids::ColorPasses::Portable::HalfToBytesRow(all.data(), portableBytes.data(), all.size());
    for (unsigned i = 0; i < 65536; ++i) {
        const float v = HalfToFloat(static_cast<Half>(i));
        const auto expected = static_cast<std::uint8_t>(std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255.0f));
        ASSERT_EQ(portableBytes[i], expected) << i;
        if (HasHardwareHalf()) {
            ASSERT_EQ(hardwareBytes[i], expected) << i;
        }
    }
    for (unsigned i = 0; i < 65536; ++i) {
        bool nan = (i & 0x7c00) == 0x7c00 && (i & 0x3ff);
        ASSERT_EQ(std::isnan(floats[i]), nan);
        if (!nan) {
            ASSERT_EQ(back[i], all[i]) << i;
            ASSERT_EQ(floats[i], HalfToFloat(static_cast<Half>(i))) << i;
        }
    }
}

} // namespace
