/*
 * Plays the levels through real touches, keys and console commands and checks what the player
 * would see. A tap on the odd item raises the streak, shows a praise, swaps in the hidden copy and
 * starts a delayed level change; a tap on a copy or a shelf shows the bad reaction and resets the
 * streak. The level change then moves the view by raising a virtual camera's priority. Frame
 * counts matter, because the delay and the camera blend advance only as the tests step frames.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "TessalyFixture.h"
#include "engine/input/Keyboard.h"
#include "engine/log/EngineLog.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/VirtualCamera.h"
#include "shell/automation/AutomationScript.h"

namespace {

using namespace TessalyTesting;

class TessalyPlayTest : public TessalyTest {
protected:
    // Which reactions show: default, the good ones in order, bad.
    std::vector<bool> Reactions() {
        // With three good reactions the result has five entries, so {false, true, false, false,
        // false} means that only the first praise shows.
        auto* screen = OpenScreen();
        std::vector<bool> shown{screen->DefaultReaction()->ActiveSelf()};
        for (std::size_t i = 0; i < screen->GoodReactionCount(); ++i) shown.push_back(screen->GoodReaction(i)->ActiveSelf());
        shown.push_back(screen->BadReaction()->ActiveSelf());
        return shown;
    }
    Engine::Render::VirtualCamera& LevelCamera(int level) { return *Provider().LevelBehaviour(level)->Camera(); }
    Engine::Render::CameraBrain& Brain() { return *Provider().Camera()->GetComponent<Engine::Render::CameraBrain>(); }
};

TEST_F(TessalyPlayTest, TappingTheOddItemPraisesSwapsItForACopyAndASecondLaterHandsOverToTheNextCamera) {
    LaunchAndStart();
    Frames(2);
    EXPECT_EQ(Brain().ActiveVirtualCamera(), &LevelCamera(0)) << "level 0's camera is live at start";
    // Both pointers are taken before the tap: copy 0 shares the odd item's place and stays hidden
    // until the odd item is found.
    auto* odd = LevelItems(0).WrongItem();
    auto* stand = LevelItems(0).Items().front();
    EXPECT_FALSE(stand->ActiveSelf());

    TapOdd(0);
    EXPECT_FALSE(odd->ActiveSelf());
    EXPECT_TRUE(stand->ActiveSelf());
    EXPECT_EQ(Picking().ConsecutiveSelections(), 1);
    EXPECT_EQ(Reactions(), (std::vector<bool>{false, true, false, false, false}));

    // The change is still pending after 55 frames and has happened after 63, so the delay ends
    // between the two checks.
    Frames(55);
    EXPECT_EQ(Levels().CurrentLevel(), 0) << "the change waits its second";
    Frames(8);
    EXPECT_EQ(Levels().CurrentLevel(), 1);
    EXPECT_EQ(LevelCamera(1).Priority, 100);
    EXPECT_EQ(Reactions(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(Brain().ActiveVirtualCamera(), &LevelCamera(1));
    EXPECT_TRUE(Brain().IsBlending());
    Frames(70);
    EXPECT_FALSE(Brain().IsBlending());
    EXPECT_LT(glm::distance(Provider().Camera()->GetTransform().Position(), LevelCamera(1).GetTransform().Position()), 1e-3f);
}

TEST_F(TessalyPlayTest, TapsOnCopiesShelvesOrDuringTheSecondAfterASuccessFailAndEndTheStreakWhileEmptySkyDoesNothing) {
    LaunchAndStart();
    int wrong = 0, normal = 0;
    // The delegates refer to the local counters, so both are unsubscribed at the end, before the
    // counters go out of scope.
    Engine::Delegate<void(std::int32_t)> onWrong([&wrong](std::int32_t) { ++wrong; });
    Engine::Delegate<void()> onNormal([&normal] { ++normal; });
    Picking().OnWrongItemSelected().Subscribe(onWrong);
    Picking().OnNormalItemSelected().Subscribe(onNormal);

    TapCopy(0, 3);
    EXPECT_EQ(normal, 1);
    EXPECT_EQ(Reactions(), (std::vector<bool>{false, false, false, false, true}));
    // The table itself is a failure too.
    auto* shelf = Provider().LevelBehaviour(0)->Shelfs().front();
    // In the shelf's own space this is 1.25 toward minus z and 0.04 below its origin, a spot where
    // the touch meets the table and not an item.
    glm::vec3 edge = shelf->GetTransform().TransformPoint({0.0f, -0.04f, -1.25f});
    auto point = Provider().Camera()->WorldToScreenPoint(edge, ScreenSize());
    Touch({point.x, point.y});
    EXPECT_EQ(normal, 2);

    TapOdd(0);
    EXPECT_EQ(wrong, 1);
    EXPECT_EQ(Picking().ConsecutiveSelections(), 1);
    // Within the second: the odd item is gone, the tap meets the copy in its place.
    TapOdd(0);
    // The copy counts as a normal item, so this third failure ends the streak but does not cancel
    // the change already under way.
    EXPECT_EQ(wrong, 1);
    EXPECT_EQ(normal, 3);
    EXPECT_EQ(Picking().ConsecutiveSelections(), 0);
    Frames(60);
    EXPECT_EQ(Levels().CurrentLevel(), 1) << "the level still changes";

    // Nothing under the finger: no reaction, the streak stays.
    TapOdd(1);
    ASSERT_EQ(Picking().ConsecutiveSelections(), 1);
    // Long enough for both the level change and the camera blend: the first test allows them 63
    // and 70 frames, 133 in all.
    Frames(150);
    // The floor is switched off so that the ray has nothing to hit. Neither event may fire then,
    // and the streak of 1 stays.
    for (auto* root : Shell.World.Scenes().ActiveScene().RootObjects())
        if (root->Name() == "Floor") root->SetActive(false);
    Touch({ScreenSize().x * 0.5f, ScreenSize().y * 0.99f});
    EXPECT_EQ(normal, 3);
    EXPECT_EQ(Picking().ConsecutiveSelections(), 1);
    Picking().OnWrongItemSelected().Unsubscribe(onWrong);
    Picking().OnNormalItemSelected().Unsubscribe(onNormal);
}

TEST_F(TessalyPlayTest, ARayThroughAColliderInFrontOfTheOddItemStillFindsIt) {
    LaunchAndStart();
    auto* odd = LevelItems(0).WrongItem();
    glm::vec3 oddCentre = odd->GetTransform().TransformPoint({0.0f, 0.1f, 0.0f});
    glm::vec3 camera = Provider().Camera()->GetTransform().Position();
    auto* blocker = Engine::SceneObject::Create("Blocker");
    // Half-way along the line from the camera to the odd item, so a search that stopped at the
    // first collider would end at the box and miss the item.
    blocker->GetTransform().SetPosition(glm::mix(camera, oddCentre, 0.5f));
    blocker->AddComponent<Engine::BoxCollider>(glm::vec3(0.3f));
    Frames(1);
    TapOdd(0);
    EXPECT_FALSE(odd->ActiveSelf());
    EXPECT_EQ(Picking().ConsecutiveSelections(), 1);
}

TEST_F(TessalyPlayTest, AStreakThroughEveryLevelEndsOnTheLastPraiseAndTheLastLevelStays) {
    LaunchAndStart();
    const int last = Provider().LevelCount() - 1;
    for (int level = 0; level <= last; ++level) {
        ASSERT_EQ(Levels().CurrentLevel(), level);
        TapOdd(level);
        Frames(150);
    }
    // Five successes: the fifth shows the third praise, and nothing follows the last level.
    EXPECT_EQ(Picking().ConsecutiveSelections(), last + 1);
    // With five levels, last is 4 and the streak reaches 5. The praise is still up after 150
    // frames, because no level change follows to bring the default reaction back.
    EXPECT_EQ(Levels().CurrentLevel(), last);
    EXPECT_EQ(Reactions(), (std::vector<bool>{false, false, false, true, false}));
    EXPECT_EQ(Brain().ActiveVirtualCamera(), &LevelCamera(last));
    TapOdd(last);
    EXPECT_EQ(Reactions(), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(TessalyPlayTest, TheDebugLevelChangeGoesAnywhereButALowerCameraStaysBehindAndOtherValuesAreRefused) {
    LaunchAndStart();
    Engine::Console::DebugConsole::Instance().RunOrThrow("ChangeLevel 2");
    Frames(2);
    EXPECT_EQ(Levels().CurrentLevel(), 2);
    EXPECT_EQ(LevelCamera(2).Priority, 200);
    EXPECT_EQ(Brain().ActiveVirtualCamera(), &LevelCamera(2));

    Engine::Console::DebugConsole::Instance().RunOrThrow("ChangeLevel 1");
    Frames(2);
    EXPECT_EQ(Levels().CurrentLevel(), 1) << "level 1 is the one picked from";
    EXPECT_EQ(LevelCamera(1).Priority, 100);
    // Level 2's camera keeps its priority of 200 after the level is left, and level 1's gets only
    // 100, so the view stays on level 2 while picking moves to level 1.
    EXPECT_EQ(Brain().ActiveVirtualCamera(), &LevelCamera(2)) << "its camera stays below the one shown";

    // Five levels have indices 0 to 4, so these values lie just outside both ends. Each is logged
    // as an error and leaves the level unchanged, without an exception from the console.
    for (const char* line : {"ChangeLevel 5", "ChangeLevel -1"}) Engine::Console::DebugConsole::Instance().RunOrThrow(line);
    EXPECT_EQ(Levels().CurrentLevel(), 1);
    std::vector<std::string> errors;
    for (const auto& entry : Shell.World.EngineLogEntries)
        if (entry.Type == Engine::LogType::Error) errors.push_back(entry.Condition);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("there is no level 5"), std::string::npos) << errors[0];
}

TEST_F(TessalyPlayTest, QBlowsTheCurrentLevelsItemsAwayGivingLightBodiesToThoseWithout) {
    LaunchAndStart();
    const auto& level = LevelItems(0);
    auto centre = Provider().LevelBehaviour(0)->GetTransform().Position();
    // Adds up the items' distances from the level's centre, so the sum grows when they fly
    // outward, whatever direction each one takes.
    auto spread = [&] {
        float sum = 0.0f;
        for (auto* item : level.Items()) sum += glm::distance(item->GetTransform().Position(), centre);
        return sum;
    };
    const float before = spread();
    Shell.World.World->Keyboard().Tap(Engine::Input::KeyCode::Q);
    Frames(2);
    for (auto* item : level.Items()) {
        auto* body = item->GetComponent<Engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->Mass(), 0.5f);
    }
    ASSERT_NE(level.WrongItem()->GetComponent<Engine::Rigidbody>(), nullptr);
    EXPECT_EQ(LevelItems(1).Items()[1]->GetComponent<Engine::Rigidbody>(), nullptr) << "other levels stay as they are";
    Frames(20);
    EXPECT_GT(spread(), before + 1.0f);
}

// The executable's scripted play (tests/app/tessaly_play.script) under the seed the run gets.
class TessalySeededTest : public TessalyPlayTest {
protected:
    // The base constructor has already seeded its default; this replaces it before the module is
    // loaded, so the layout comes from 7.
    TessalySeededTest() : TessalyPlayTest() { Engine::Random::SeedForTests(7); }
};

TEST_F(TessalySeededTest, TheScriptedPlayFindsTheOddDonutThenMissesOnTheTreeLevel) {
    // The source path is relative to where the compiler ran; the test may run a level below it.
    auto path = std::filesystem::path(__FILE__).parent_path().parent_path() / "app" / "tessaly_play.script";
    if (path.is_relative() && !std::filesystem::exists(path)) path = std::filesystem::path("..") / path;
    std::ifstream file(path);
    ASSERT_TRUE(file) << path;
    std::stringstream text;
    text << file.rdbuf();
    auto script = App::Runtime::Automation::AutomationScript::Parse(text.str());
    LaunchAndStart();
    auto normalised = [&](const Engine::SceneObject& item) { return ScreenPointOf(item) / ScreenSize(); };
    // Taken before the script runs, while the camera still shows level 0. The tree below is
    // measured at the end for the same reason, once the camera has moved on to level 1.
    auto odd = normalised(*LevelItems(0).WrongItem());
    int frames = 0;
    // The cap of 1000 frames turns a script that never finishes into a failed check instead of an
    // endless loop.
    while (!script.Finished() && frames < 1000) {
        script.Update();
        ASSERT_FALSE(script.Failure()) << *script.Failure();
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(script.Finished());
    EXPECT_FALSE(LevelItems(0).WrongItem()->ActiveSelf());
    EXPECT_TRUE(LevelItems(1).WrongItem()->ActiveSelf());
    EXPECT_EQ(Levels().CurrentLevel(), 1);
    EXPECT_EQ(Reactions(), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(Picking().ConsecutiveSelections(), 0);
    // Where the script's taps should go for this seed, each seen through the camera of its level.
    auto copy = normalised(*LevelItems(1).Items()[2]);
    auto oddWorld = LevelItems(0).WrongItem()->GetTransform().Position();
    std::printf("odd donut at %.3f %.3f (%.3f %.3f %.3f), a tree at %.3f %.3f\n", odd.x, odd.y, oddWorld.x, oddWorld.y, oddWorld.z, copy.x,
                copy.y);
}

} // namespace
