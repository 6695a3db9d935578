// One stirring step at the sizes the glass is drawn at (velocity and pressure 512², colour
// 2048²). Built in optimised builds only: scripts/test.sh runs it from a Release folder of its
// own, while the sanitizer build steps the reduced sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/fluids/StableFluids.h"

namespace {

using namespace Engine::Fluids;

float HalfRounded(float v) { return HalfToFloat(FloatToHalf(v)); }

// The root mean square of the staggered field's divergence (forward differences, no flow
// through the walls), in the kernels' units.
double RmsDivergence(const RenderTexture& field) {
    const int n = field.Width();
    const float* v = field.Floats();
    auto u = [&](int x, int y) { return x <= 0 || x >= n ? 0.0 : static_cast<double>(v[(static_cast<size_t>(y) * n + x) * 2]); };
    auto w = [&](int x, int y) { return y <= 0 || y >= n ? 0.0 : static_cast<double>(v[(static_cast<size_t>(y) * n + x) * 2 + 1]); };
    double sum = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double d = ((u(x + 1, y) - u(x, y)) + (w(x, y + 1) - w(x, y))) * n;
            sum += d * d;
        }
    return std::sqrt(sum / (static_cast<double>(n) * n));
}

class StableFluidsFullSizeTest : public ::testing::Test {
protected:
    void SetUp() override { StableFluidsSizes::SetDivisor(1); }
    RenderContext Context;
};

// Random waves of 8 to 16 texels, faded out towards the walls, as the velocity the first step
// starts from: the projection takes at least nine tenths of the divergence the advected and
// diffused field had. A stirred second step reaches the field where the force is, paints above
// the fill line, and breaks nothing anywhere.
TEST_F(StableFluidsFullSizeTest, AStepAtTheFullSizesProjectsAndBreaksNothing) {
    StableFluidsSolver solver;
    ASSERT_EQ(solver.Resolution(), 512);
    ASSERT_EQ(solver.ColorSize(), 2048);
    const int n = solver.Resolution();
    std::mt19937 random(9);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f), wavelength(8.0f, 16.0f), angle(0.0f, 6.2831853f);
    struct Wave {
        float Kx, Ky, Phase, Ax, Ay;
    };
    std::vector<Wave> waves;
    for (int i = 0; i < 12; ++i) {
        const float k = 6.2831853f / wavelength(random), a = angle(random);
        waves.push_back({k * std::cos(a), k * std::sin(a), angle(random), 0.05f * unit(random), 0.05f * unit(random)});
    }
    float* v = solver.V1->Floats();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float fade = std::sin(3.1415927f * (x + 0.5f) / n) * std::sin(3.1415927f * (y + 0.5f) / n);
            float vx = 0, vy = 0;
            for (const auto& wave : waves) {
                const float s = std::sin(wave.Kx * x + wave.Ky * y + wave.Phase);
                vx += wave.Ax * s;
                vy += wave.Ay * s;
            }
            v[(static_cast<size_t>(y) * n + x) * 2] = x > 0 ? vx * fade : 0.0f;
            v[(static_cast<size_t>(y) * n + x) * 2 + 1] = y > 0 ? vy * fade : 0.0f;
        }
    StableFluidsSolver::StepInput still;
    solver.Step(Context, still);
    // V3 still holds the field the projection started from.
    const double before = RmsDivergence(*solver.V3), after = RmsDivergence(*solver.V1);
    EXPECT_GT(before, 1.0);
    EXPECT_LT(after * 10.0, before) << "before " << before << " after " << after;

    StableFluidsSolver::StepInput input;
    input.VectorX = 3.0f;
    input.VectorY = -4.0f;
    input.OriginY = -0.25f;
    input.DrinkColor = {0.8f, 0.3f, 0.1f, 1.0f};
    input.Fill = 0.6f;
    const auto& colour = solver.Step(Context, input);
    // The stirring reached the field where the force was.
    const auto near = solver.V1->GetPixel(256, 128 + 3);
    EXPECT_GT(std::abs(near.R) + std::abs(near.G), 0.01f);
    for (const auto* grid : {solver.V1.get(), solver.P1.get()}) {
        const float* f = grid->Floats();
        for (size_t i = 0; i < grid->TexelCount() * static_cast<size_t>(grid->Channels()); ++i) ASSERT_TRUE(std::isfinite(f[i])) << i;
    }
    const Half* c = colour->Halves();
    for (size_t i = 0; i < colour->TexelCount() * 4; ++i) ASSERT_TRUE(std::isfinite(HalfToFloat(c[i]))) << i;
    // Above the fill line the drink's colour.
    EXPECT_EQ(colour->GetPixel(100, 2000), (Float4{HalfRounded(0.8f), HalfRounded(0.3f), HalfRounded(0.1f), 1.0f}));
}

} // namespace
