/*
 * Launches the module and checks the state it starts in: the open screen, the objects' place and
 * paint, and what has been stored. Play by itself must leave no record, while the console command
 * writes one. The last test swaps in a conveyor with waves but no objects, which must still run
 * through to its end.
 */
#include <gtest/gtest.h>

#include "QuendraFixture.h"
#include "engine/platform/QualitySettings.h"

namespace {

using namespace QuendraTesting;

TEST_F(QuendraTest, AFirstLaunchOpensTheScreenAloneAndMakesTheObjectsAtTheStartWhite) {
    LaunchAndStart();
    EXPECT_NE(OpenScreen(), nullptr);
    EXPECT_EQ(Shell.ViewCount(App::Runtime::Ui::UiLayers::Dialog), 0u) << "no privacy dialog, though nothing is confirmed";
    EXPECT_FALSE(Get<Qd::UserState::Controller::UserStateController>()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    EXPECT_EQ(Engine::Platform::QualitySettings::CurrentLevelName(), "Quendra");
    ASSERT_EQ(Objects().ObjectCount(), 3);
    const glm::vec3 start = Provider().PivotStart()->Position();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Object(i).GetTransform().Position(), start);
        EXPECT_EQ(CountColor(Object(i), Engine::Color::White()), Object(i).GetMesh().VertexCount());
        EXPECT_GT(Object(i).GetMesh().VertexCount(), 2000);
    }
    EXPECT_NE(&Object(0).GetMesh(), &Object(1).GetMesh()) << "each object paints a mesh of its own";
    // Stops before looking at the storage, so a record written on the way out would be caught as
    // well.
    Stop();
    EXPECT_FALSE(Shell.Stored(Key()).has_value()) << "play writes no record";
}

TEST_F(QuendraTest, OnlyTheDebugCommandConfirmsThePrivacyPolicy) {
    LaunchAndStart();
    // Two seconds of play come first, so the record found later can only stem from the command.
    Seconds(2.0);
    EXPECT_FALSE(Shell.Stored(Key()).has_value());
    Engine::Console::DebugConsole::Instance().Run("ConfirmPrivacyPolicyCommand");
    ASSERT_TRUE(Shell.Stored(Key()).has_value());
    EXPECT_NE(Shell.Stored(Key())->find("\"IsPrivacyPolicyConfirmed\": true"), std::string::npos);
}

class NoObjectsTest : public QuendraTest {
protected:
    // The last argument asks for zero objects.
    NoObjectsTest() : QuendraTest(WithConveyor(ConveyorText(BucketWave("red") + "," + FinalWave(), 0))) {}
};

TEST_F(NoObjectsTest, WithoutObjectsTheWavesRunWithNothingOnTheConveyor) {
    LaunchAndStart();
    EXPECT_EQ(Objects().ObjectCount(), 0);
    // Long enough for both waves to run out.
    Seconds(6.0);
    EXPECT_TRUE(ConveyorLogic().IsDone());
    EXPECT_TRUE(Provider().GoFinalPostament()->ActiveSelf());
}

} // namespace
