#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/automation/AutomationScript.h"

#include "MarrowbyFixture.h"
#include "engine/render/VirtualCamera.h"

namespace {

using namespace MarrowbyTesting;
using App::Runtime::Ui::UiLayers;

// The shipped module as a player meets it: the privacy gate over the field, the opening camera
// moves, then taps on tile groups.
class MarrowbyPlayTest : public MarrowbyTest {
protected:
    // Frames of the shipped opening: 0.5 + 1.2 + 0.8 + 0.8 + 1.2 s of waits, 1.4 s of the wave,
    // 0.5 s before the first step and 1 s of it.
    static constexpr double OpeningSeconds = 7.4;

    void Confirm() {
        auto* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        Shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
        Shell.Click(dialog->ButtonPlay()->GetSceneObject());
        Frames(2);
    }

    std::map<std::pair<int, int>, int> Health() {
        std::map<std::pair<int, int>, int> health;
        for (const auto& character : Characters().Characters()) health[{character->Position.x, character->Position.y}] = character->Health;
        return health;
    }
};

TEST_F(MarrowbyPlayTest, TheOpeningPlaysBehindThePrivacyGateAndTapsThenRunTurns) {
    LaunchAndStart();
    ASSERT_NE(OpenScreen(), nullptr);
    ASSERT_NE(OpenDialog(), nullptr);
    EXPECT_EQ(OpenScreen()->LabelWaveCounter()->GetText(), "Tap a group of like tiles to sink it");

    // A touch through the open dialog is caught by its blocker: nothing reaches the field.
    int clicks = 0;
    Engine::Delegate<void(Mb::Behaviours::HexBehaviour*)> count([&clicks](Mb::Behaviours::HexBehaviour*) { ++clicks; });
    Get<Mb::Logic::HexClickLogic>()->OnHexClicked.Subscribe(count);
    TapCell({3, 1});
    EXPECT_EQ(clicks, 0);

    Confirm();
    EXPECT_EQ(OpenDialog(), nullptr);
    EXPECT_TRUE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());

    // The opening: the close-up takes over, then gives the field back; the wave comes.
    auto* brain = Provider().Camera()->GetComponent<Engine::Render::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->ActiveVirtualCamera()->GetSceneObject().Name(), "VirtualCameraField");
    Seconds(1.0);
    EXPECT_EQ(brain->ActiveVirtualCamera(), Provider().VirtualCameraMarrowby());
    Seconds(3.0);
    EXPECT_EQ(brain->ActiveVirtualCamera()->GetSceneObject().Name(), "VirtualCameraField");
    Seconds(OpeningSeconds - 4.0 + 0.2);
    ASSERT_FALSE(Waves().IsWaveSwitching());
    ASSERT_EQ(Characters().LiveCharacters(), 3);
    // After their first step the three enemies stand on column 1.
    for (const auto& character : Characters().Characters()) EXPECT_EQ(character->Position.x, 1);

    // A tap on an enemy's tile: it loses one health (the shipped enemies have two) and every
    // enemy steps on.
    auto before = Health();
    Cell target = Characters().Characters().front()->Position;
    TapCell(target);
    clicks = 0;
    EXPECT_TRUE(Waves().IsWaveSwitching());
    Seconds(4.0);
    EXPECT_FALSE(Waves().IsWaveSwitching());
    EXPECT_EQ(Waves().WaveIndex(), 1);
    EXPECT_EQ(OpenScreen()->LastWaveIndex(), 1);
    auto after = Health();
    int total = 0;
    for (const auto& [cell, health] : after) total += health;
    EXPECT_EQ(total, 5);
    // One cell forward each, but the one before the hole at (2, 5) stays.
    for (const auto& character : Characters().Characters()) {
        EXPECT_EQ(character->Position.x, character->Position.y == 5 ? 1 : 2);
    }

    // A second tap on a field tile; the turn counter goes on.
    TapCell({1, 0});
    Seconds(4.5);
    EXPECT_EQ(Waves().WaveIndex(), 2);
    EXPECT_EQ(OpenScreen()->LastWaveIndex(), 2);
    Get<Mb::Logic::HexClickLogic>()->OnHexClicked.Unsubscribe(count);
}

// The executable's scripted play (tests/app/marrowby_play.script), run against the module in
// this world frame by frame, as the host runs it.
TEST_F(MarrowbyPlayTest, TheScriptedPlayHitsTheEnemiesAndCountsTheTurns) {
    auto path = std::filesystem::path(GAMEHOST_TESTS_DIR) / "app" / "marrowby_play.script";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::stringstream text;
    text << file.rdbuf();
    auto script = App::Runtime::Automation::AutomationScript::Parse(text.str());

    LaunchAndStart();
    std::vector<std::int32_t> turns;
    Engine::Delegate<void(std::int32_t)> record([&turns](std::int32_t wave) { turns.push_back(wave); });
    Waves().OnWaveChanged.Subscribe(record);
    int frames = 0;
    while (!script.Finished() && frames < 3000) {
        script.Update();
        ASSERT_FALSE(script.Failure()) << *script.Failure();
        Frames(1);
        ++frames;
        if (frames == 200) {
            EXPECT_TRUE(Waves().IsWaveSwitching());
        }
    }
    ASSERT_TRUE(script.Finished());
    Seconds(1.0);

    // Three taps were turns: the one during the opening and the one on the wall were not.
    EXPECT_EQ(turns, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(OpenScreen()->LastWaveIndex(), 3);
    EXPECT_TRUE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    // The enemy of row 3 took the two hits its health allows.
    for (const auto& character : Characters().Characters()) EXPECT_NE(character->Position.y, 3);
    EXPECT_LE(Characters().LiveCharacters(), 2);
    // Those left have stepped one cell per turn: row 1 from column 1 to 4, row 5 before its hole.
    for (const auto& character : Characters().Characters()) {
        if (character->Position.y == 1) {
            EXPECT_EQ(character->Position.x, 4);
        }
        if (character->Position.y == 5) {
            EXPECT_EQ(character->Position.x, 1);
        }
        EXPECT_LT(character->Health, 3);
    }
    // The wall cell keeps its snowball.
    std::shared_ptr<Mb::Logic::ObstacleData> snowball;
    EXPECT_TRUE(Obstacles().HasObstacle({5, 3}, snowball));
    Waves().OnWaveChanged.Unsubscribe(record);
}

} // namespace
