/*
 * Drives GameRestarter through a whole restart in a headless world, frame by frame. Restart runs
 * the quit action at once; the following ticks load the empty scene, clean up and load the start
 * scene. The quit action and the scene loaders write to one journal, which shows how far the
 * restart has come and in what order. The restarter is used through static calls, so its settings
 * outlast a test unless the fixture resets them.
 */
#include <gtest/gtest.h>

#include "core/enginetools/DebugRoutineProcessor.h"
#include "core/systemstate/GameRestarter.h"
#include "engine/platform/QualitySettings.h"
#include "engine/scene/Scene.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "support/HeadlessWorld.h"

using namespace Core::Runtime::SystemState;

namespace {

class GameRestarterTest : public ::testing::Test {
protected:
    GameRestarterTest() {
        World.Scenes().RegisterScene(GameRestarter::EmptySceneName, [this](Engine::Scene&) { Journal.push_back("EmptyScene"); });
        World.Scenes().RegisterScene(GameRestarter::StartSceneName, [this](Engine::Scene&) { Journal.push_back("StartScene"); });
        // Gives the restart a loaded scene with an object in it to replace.
        World.Scenes().RegisterScene("Game", [](Engine::Scene&) { Engine::SceneObject::Create("level"); });
        World.Scenes().LoadSceneNow("Game");
    }
    // Drops the quit action, which may hold a pointer to this fixture, before the fixture's
    // members are destroyed.
    ~GameRestarterTest() override { GameRestarter::Initialize({}, nullptr); }

    void Start(std::function<void()> quit) {
        // The first argument is the list of object names that survive the clean-up; "-Kept"
        // matches the object made in the first test.
        GameRestarter::Initialize({"-DebugRoutineProcessor", "-Kept"}, std::move(quit));
    }

    Testing::HeadlessWorld World;
    std::vector<std::string> Journal;
};

} // namespace

TEST_F(GameRestarterTest, EndsTheApplicationThenClearsAndStartsAgain) {
    Start([this] { Journal.push_back("quit"); });
    auto* kept = Engine::SceneObject::Create("-Kept");
    Engine::KeepAlive(kept);
    auto* keptChild = Engine::SceneObject::Create("child", kept);
    auto* other = Engine::SceneObject::Create("-Other");
    // Both objects are kept alive across scene loads, so the scene change alone removes neither.
    // What separates them is the keep list, which has no "-Other".
    Engine::KeepAlive(other);
    // Refs can be asked whether their object still exists; the raw pointers may dangle after the
    // clean-up.
    Engine::Ref<Engine::SceneObject> keptRef(kept), childRef(keptChild), otherRef(other);
    // Any level but 0 would do, so that the return to 0 can be seen below.
    Engine::Platform::QualitySettings::SetQualityLevel(2, true);
    int cleanups = 0;
    GameRestarter::AddCleanupStep("test", [&] { ++cleanups; });
    // The tween's object survives, so only the restart's kill can end it.
    Engine::Tweening::DoMove(kept->GetTransform(), {10, 0, 0}, 60.0f).SetId(std::string_view("restart-test"));
    World.Tick();
    ASSERT_TRUE(Engine::Tweening::TweenManager::Current().IsTweening(std::string_view("restart-test")));

    GameRestarter::Restart(GameRestartReason::User);
    EXPECT_EQ(Journal, (std::vector<std::string>{"quit"})) << "the quit action runs inside the call";
    EXPECT_TRUE(World.Log->Contains("Restart reason: User"));
    EXPECT_EQ(World.Log->Events.back().Level, Engine::Logging::LogLevel::Warning);

    Journal.erase(Journal.begin(), Journal.end() - 1);
    World.Tick(); // EmptyScene replaces the module's scene at the end of this frame
    EXPECT_EQ(Journal.back(), "EmptyScene");
    World.Tick(); // clean-up
    EXPECT_TRUE(keptRef.IsAlive());
    EXPECT_FALSE(childRef.IsAlive()) << "a child with another name goes even under a kept object";
    EXPECT_FALSE(otherRef.IsAlive());
    EXPECT_EQ(cleanups, 1);
    EXPECT_FALSE(Engine::Tweening::TweenManager::Current().IsTweening(std::string_view("restart-test"))) << "every tween is killed";
    EXPECT_EQ(Engine::Platform::QualitySettings::GetQualityLevel(), 0);
    World.Tick(4);
    EXPECT_EQ(Journal.back(), "StartScene");
    EXPECT_TRUE(GameRestarter::KeepList().empty()) << "until the new start-up fills it again";
    EXPECT_FALSE(GameRestarter::HasQuitAction());
    // The step holds a reference to the local counter, so it must be gone before this test
    // returns.
    GameRestarter::RemoveCleanupStep("test");
}

TEST_F(GameRestarterTest, AFailingQuitActionIsLoggedAndTheRestartGoesOn) {
    Start([] { throw Engine::InvalidOperationException("Can't terminate Application Manager twice"); });
    GameRestarter::Restart(GameRestartReason::UnknownException);
    // Six frames cover what the test above does in steps of one, one and four.
    World.Tick(6);
    EXPECT_EQ(Journal, (std::vector<std::string>{"EmptyScene", "StartScene"}));
    bool logged = false;
    // Searches the whole log, since the restart goes on after the failure and may write later
    // entries.
    for (const auto& entry : World.Log->Events) logged = logged || (entry.Level == Engine::Logging::LogLevel::Error && entry.Exception);
    EXPECT_TRUE(logged);
}
