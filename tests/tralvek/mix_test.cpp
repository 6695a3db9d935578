// The glass's rings, their colour and mesh, and the stirring that colours them.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "tralvek/TralvekFixture.h"

namespace TralvekTesting {
namespace {

class TralvekMixTest : public TralvekTest {
protected:
    explicit TralvekMixTest(std::string game = GameText()) : TralvekTest(Options(Definitions(std::move(game)))) {}
    // Blue is half transparent so that mixing alpha shows: half of 1 and half of 0.5 give 0.75.
    const Engine::Color Red{1.0f, 0.0f, 0.0f, 1.0f};
    const Engine::Color Blue{0.0f, 0.0f, 1.0f, 0.5f};
};

// Ring i is built once the poured height is strictly above 0.1 × i. The calls here bring the
// height to 0, 0.0001, 0.1, 0.1001, 5.1001 and 6.1001, and the number of rings to 0, 1, 1, 2, 4
// and 4.
TEST_F(TralvekMixTest, RingsArePouredOneHeightStepAtATimeUntilTheGlassIsFull) {
    LaunchAndStart();
    auto& mix = MixLogic();
    mix.BuildNextCircles(Red, 0.0f);
    EXPECT_EQ(mix.Level(), 0) << "nothing poured on an empty glass builds nothing";
    mix.BuildNextCircles(Red, 0.0001f);
    EXPECT_EQ(mix.Level(), 1) << "the first positive amount builds ring 0";
    EXPECT_EQ(mix.Color(), Red) << "ring 0 takes the poured colour as it is";
    EXPECT_EQ(MeshHolder().Vertices.front().y, 0.0f);
    mix.BuildNextCircles(Blue, 0.1f - 0.0001f);
    EXPECT_EQ(mix.Level(), 1) << "exactly at the next ring's height builds nothing";
    mix.BuildNextCircles(Blue, 0.0001f);
    EXPECT_EQ(mix.Level(), 2);
    EXPECT_NEAR(mix.Color().r, 0.5f, 1e-6f) << "MixPower 0.5 mixes half of the new colour in";
    EXPECT_NEAR(mix.Color().b, 0.5f, 1e-6f);
    EXPECT_NEAR(mix.Color().a, 0.75f, 1e-6f) << "alpha mixes too";
    mix.BuildNextCircles(Blue, 5.0f);
    EXPECT_EQ(mix.Level(), 4) << "a large amount builds every ring left, no more";
    EXPECT_TRUE(mix.IsMaxLevel);
    const auto vertices = MeshHolder().Vertices.size();
    mix.BuildNextCircles(Red, 1.0f);
    EXPECT_EQ(MeshHolder().Vertices.size(), vertices) << "a full glass only takes height";
    EXPECT_NEAR(mix.LevelY(), 6.1001f, 1e-5f);
}

// GetParam can be read in the constructor because GoogleTest sets the parameter before it creates
// the fixture. Each pair is a MixPower and the share of blue expected after one mix.
class TralvekMixPowerTest : public TralvekMixTest, public ::testing::WithParamInterface<std::pair<double, float>> {
protected:
    TralvekMixPowerTest() : TralvekMixTest(GameText(4, 8, GetParam().first)) {}
};

// MixPower 0 keeps ring 0's colour for ever; 1 and above take each new colour.
TEST_P(TralvekMixPowerTest, TheShareOfEachNewColourIsClampedToOne) {
    LaunchAndStart();
    auto& mix = MixLogic();
    // 0.05 builds ring 0 in red; the next 0.1 brings the height to 0.15, above 0.1 but below 0.2,
    // so blue is mixed in exactly once.
    mix.BuildNextCircles(Red, 0.05f);
    mix.BuildNextCircles(Blue, 0.1f);
    EXPECT_NEAR(mix.Color().b, GetParam().second, 1e-6f);
    EXPECT_NEAR(mix.Color().r, 1.0f - GetParam().second, 1e-6f);
}
// 0 and 1 are the ends of the range; 2.5 and -1 lie outside it and have to give the same shares as
// the nearer end.
INSTANTIATE_TEST_SUITE_P(Powers, TralvekMixPowerTest,
                         ::testing::Values(std::pair{0.0, 0.0f}, std::pair{1.0, 1.0f}, std::pair{2.5, 1.0f}, std::pair{-1.0, 0.0f}));

TEST_F(TralvekMixTest, TheMeshKeepsOneCapOnTopAndIsUploadedInTheFrameItGrew) {
    LaunchAndStart();
    auto& mix = MixLogic();
    auto& holder = MeshHolder();
    const int n = 8;
    // Indices after k rings: 3n, 12n, then 3n(2k + 1).
    const std::vector<std::size_t> expected{3 * n, 12 * n, 3 * n * 7, 3 * n * 9};
    // For n = 8 the index counts are 24, 96, 168 and 216; 3n(2k + 1) holds from three rings on, so
    // two rings have their own 12n. Each ring brings n + 1 = 9 vertices, its points and a centre,
    // and each pour of 0.1 brings one ring.
    for (int k = 1; k <= 4; ++k) {
        mix.BuildNextCircles(Red, 0.1f);
        ASSERT_EQ(holder.Vertices.size(), static_cast<std::size_t>(k * (n + 1)));
        EXPECT_EQ(holder.Triangles.size(), expected[static_cast<std::size_t>(k - 1)]) << k << " rings";
    }
    EXPECT_EQ(holder.Triangles.size(), 216u);
    // The top cap is the last ring's, facing up; the bottom cap faces down.
    const auto& v = holder.Vertices;
    // t is the place in Triangles of a triangle's first index. The cross product of its two edges
    // follows the winding, so a reversed triangle flips the sign of y.
    auto normalOf = [&](std::size_t t) {
        return glm::normalize(glm::cross(v[static_cast<std::size_t>(holder.Triangles[t + 1])] - v[static_cast<std::size_t>(holder.Triangles[t])],
                                         v[static_cast<std::size_t>(holder.Triangles[t + 2])] - v[static_cast<std::size_t>(holder.Triangles[t])]));
    };
    // The last three indices are the top cap's last triangle, and they begin with the centre,
    // vertex 3 × 9 + 8 = 35, the last of 36.
    EXPECT_GT(normalOf(holder.Triangles.size() - 3).y, 0.99f);
    EXPECT_EQ(holder.Triangles[holder.Triangles.size() - 3], 3 * (n + 1) + n) << "the top cap turns about ring 3's centre";
    EXPECT_LT(normalOf(0).y, -0.99f);
    EXPECT_EQ(holder.Uvs[0], glm::vec2(1.0f, 0.0f));
    EXPECT_EQ(holder.Uvs[static_cast<std::size_t>(n)], glm::vec2(0.0f, 1.0f)) << "ring 0's centre";
    EXPECT_EQ(holder.Uvs[static_cast<std::size_t>(3 * (n + 1) + n - 1)], glm::vec2(0.0f, 1.0f)) << "the last ring lies at v = 1";

    EXPECT_EQ(holder.Mesh()->VertexCount(), 0) << "nothing is uploaded before the frame runs";
    Frames(1);
    const auto& mesh = *holder.Mesh();
    EXPECT_EQ(mesh.VertexCount(), 36);
    EXPECT_EQ(mesh.Triangles().size(), 216u);
    EXPECT_EQ(mesh.Normals().size(), 36u);
    EXPECT_EQ(mesh.Tangents().size(), 36u);
    EXPECT_EQ(Provider().MeshFilterTralvek()->SharedMesh(), holder.Mesh());
    const auto version = mesh.Version();
    Frames(2);
    EXPECT_EQ(mesh.Version(), version) << "an unchanged glass is not uploaded again";
}

// The earlier arguments repeat GameText's defaults to reach the last one: an interval of zero,
// which lets a force be drawn each time instead of once the timer has run out.
class TralvekStirTest : public TralvekMixTest {
protected:
    TralvekStirTest() : TralvekMixTest(GameText(4, 8, 0.5, 1.0, "00:00:00")) {}
};

TEST_F(TralvekMixTest, WithTheTimerRunningTheForceIsZeroAndTheGlassShowsTheColourBuffer) {
    LaunchAndStart();
    // Three frames are 0.05 s against an interval of one second, so no random force is due yet.
    Frames(3);
    auto& mix = MixLogic();
    EXPECT_EQ(mix.LastForceVector(), glm::vec2(0.0f));
    EXPECT_EQ(Provider().ComputeShaderStableFluid()->GetVector("ForceVector"), (Engine::Fluids::Float4{}))
        << "the force kernel got the zero vector";
    auto material = Provider().MeshRendererTralvek()->Materials().front();
    ASSERT_NE(material->MainTexture, nullptr);
    EXPECT_EQ(material->MainTexture, mix.LastTexture()->DisplayTexture()) << "the glass shows this step's colour buffer";
    EXPECT_EQ(material->Name, "TralvekDrink Instance") << "on its own copy of the material";
}

TEST_F(TralvekStirTest, WithNoIntervalAForceIsDrawnAtEveryRenderBelowTheSurface) {
    LaunchAndStart();
    auto& mix = MixLogic();
    // The forces are random, so the bounds from GameText are checked over several frames: sideways
    // up to ForceHorizontal 2, downwards between 1 and 3. The origin's y is the fill minus 0.5,
    // hence -0.5 with no ring built.
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1);
        EXPECT_FLOAT_EQ(mix.LastForceOrigin().y, -0.5f) << "an empty glass stirs at its bottom";
        EXPECT_GE(mix.LastForceOrigin().x, -0.5f);
        EXPECT_LE(mix.LastForceOrigin().x, 0.5f);
        EXPECT_LE(std::abs(mix.LastForceVector().x), 2.0f);
        EXPECT_LE(mix.LastForceVector().y, -1.0f) << "it pushes down";
        EXPECT_GE(mix.LastForceVector().y, -3.0f);
    }
    // The first ring's colour is painted above the fill line, ready for the level to rise into.
    mix.BuildNextCircles(Red, 0.05f);
    Frames(2);
    const auto& colour = *mix.LastTexture();
    EXPECT_GT(colour.GetPixel(colour.Width() / 2, colour.Height() / 2).R, 0.5f);
    // 0.05 + 0.3 = 0.35 passes the last ring's 0.3, so the glass is full. The fill is then 4 / 3
    // and the highest origin 4 / 3 - 0.5, about 0.833.
    mix.BuildNextCircles(Red, 0.3f);
    for (int frame = 0; frame < 5; ++frame) {
        Frames(1);
        EXPECT_LE(mix.LastForceOrigin().y, 4.0f / 3.0f - 0.5f) << "up to the fill, which passes 1 for a full glass";
    }
}

TEST_F(TralvekMixTest, TheSecondaryButtonStirsUnderThePointer) {
    LaunchAndStart();
    auto& touch = Shell.World.World->Touch();
    // Pointer positions are taken as a share of the screen size less one half, so the middle gives
    // (0, 0) and the point (width, 0), used below, gives (0.5, -0.5).
    touch.SetHoverPosition(glm::vec2(Engine::Platform::Screen::Width() * 0.5f, Engine::Platform::Screen::Height() * 0.5f));
    touch.SetSecondaryButton(true);
    const float timer = MixLogic().Timer();
    for (int frame = 0; frame < 4; ++frame) {
        Frames(1);
        EXPECT_EQ(MixLogic().LastForceOrigin(), glm::vec2(0.0f));
        EXPECT_LE(glm::length(MixLogic().LastForceVector()), 7.5f + 1e-4f);
    }
    EXPECT_GT(glm::length(MixLogic().LastForceVector()), 0.0f);
    EXPECT_LT(MixLogic().Timer(), timer) << "the timer still runs down";
    touch.SetHoverPosition(glm::vec2(Engine::Platform::Screen::Width() * 1.0f, 0.0f));
    Frames(1);
    EXPECT_EQ(MixLogic().LastForceOrigin(), glm::vec2(0.5f, -0.5f));
    touch.SetSecondaryButton(false);
    Frames(1);
    EXPECT_EQ(MixLogic().LastForceVector(), glm::vec2(0.0f));
}

TEST_F(TralvekMixTest, OneStepRunsTheSolverOnTheScenesProgramsAndTheCallbackEndsWithTheModule) {
    LaunchAndStart();
    auto& fluid = *Get<Tv::Logic::StableFluid::StableFluidLogic>();
    // Keeping commands has to be switched on before the frame, so that the list holds what this
    // one step recorded.
    fluid.KeepCommands(true);
    Frames(1);
    int dispatches = 0, copies = 0, blits = 0;
    for (const auto& command : fluid.LastCommands()) {
        using Kind = Engine::Fluids::CommandBuffer::Kind;
        if (command.Type == Kind::Dispatch) {
            ++dispatches;
            EXPECT_EQ(command.Shader, Provider().ComputeShaderStableFluid().get());
        }
        copies += command.Type == Kind::Copy;
        blits += command.Type == Kind::Blit;
    }
    EXPECT_EQ(dispatches, 84);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(blits, 4);
    // The count belongs to the whole pipeline and may include other subscribers, so it is read
    // before the stop and only the difference of one is checked.
    const int subscribers = Engine::Fluids::RenderPipeline::BeginContextRenderingCount();
    Stop();
    EXPECT_EQ(Engine::Fluids::RenderPipeline::BeginContextRenderingCount(), subscribers - 1);
    EXPECT_EQ(fluid.Solver(), nullptr) << "the buffers went with the solver";
}

} // namespace
} // namespace TralvekTesting
