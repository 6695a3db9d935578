/*
 * Runs the handler in a headless world and checks that it passes on what the engine reports. Pause
 * changes and low memory come in through static Application notifications, while a back press
 * comes from the keyboard state, so that test has to tick frames. The handler stops listening once
 * its scene object is destroyed.
 */
#include <gtest/gtest.h>

#include "core/systemstate/ApplicationStateHandler.h"
#include "engine/loop/Application.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessWorld.h"

using Core::Runtime::SystemState::ApplicationStateHandler;

namespace {
class ApplicationStateHandlerTest : public ::testing::Test {
protected:
    Testing::HeadlessWorld World;
    // Must stay below World: members are initialised in declaration order, and the scene object is
    // created in that world.
    ApplicationStateHandler* Handler = Engine::SceneObject::Create("-ApplicationStateHandler")->AddComponent<ApplicationStateHandler>();
};
} // namespace

TEST_F(ApplicationStateHandlerTest, PauseAndResumeAreForwarded) {
    std::vector<bool> seen;
    Handler->OnAppPaused().Add([&](bool paused) { seen.push_back(paused); });
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyPause(false);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(ApplicationStateHandlerTest, HoldingBackRaisesOnceOnTheFrameItGoesDown) {
    int presses = 0;
    Handler->OnBackPressed().Add([&] { ++presses; });
    World.World->Keyboard().Press(Engine::Input::KeyCode::Escape);
    // Escape stays down for all five frames, yet the count may rise by one.
    World.Tick(5);
    EXPECT_EQ(presses, 1);
    World.World->Keyboard().Release(Engine::Input::KeyCode::Escape);
    World.World->Keyboard().Tap(Engine::Input::KeyCode::Escape);
    World.Tick(3);
    EXPECT_EQ(presses, 2);
}

TEST_F(ApplicationStateHandlerTest, LowMemoryIsLoggedUntilTheHandlerIsDestroyed) {
    Engine::Application::NotifyLowMemory();
    ASSERT_EQ(World.Log->Events.size(), 1u);
    const auto& logged = World.Log->Events.front();
    EXPECT_EQ(logged.Level, Engine::Logging::LogLevel::Warning);
    EXPECT_EQ(logged.RenderMessage(), "System generated Low Memory warning");
    EXPECT_EQ(logged.SourceContext, "Core.Runtime.SystemState.ApplicationStateHandler");
    // World and its log outlive the handler, so a count still at 1 shows that the second warning
    // reached no listener.
    Engine::DestroyImmediate(&Handler->GetSceneObject());
    Engine::Application::NotifyLowMemory();
    EXPECT_EQ(World.Log->Events.size(), 1u);
}
