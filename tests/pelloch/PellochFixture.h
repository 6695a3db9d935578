/*
 * Tests derive from one fixture, which does its preparation in the constructor and leaves the
 * launch to the test. The accessors resolve from the game scope, so they are for use after
 * LaunchAndStart. To touch something, a test projects a world point to the screen and passes the
 * result to the touch input or to a finger handler.
 */
#pragma once
// Pelloch in the shell's world, with the application's shared physics-step event bound as the
// start-up binds it, and helpers that touch the screen where a point of the pool shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/enginetools/bypassers/PhysicsStepBypasser.h"
#include "engine/base/Random.h"
#include "engine/platform/Screen.h"
#include "games/GameModuleFixture.h"
#include "games/Pelloch/PellochModule.h"
#include "shell/ui/UiLayers.h"

namespace PellochTesting {

using namespace GameTesting;
namespace Pl = Games::Pelloch;

class PellochTest : public ::testing::Test {
protected:
    using Entry = Pl::EntryPoint::GameEntry;
    using Screen = Pl::Ui::Screen::ScreenPelloch;

    // The seed, the content and the physics-step binding are all in place before a test can load
    // the module.
    explicit PellochTest(ShellOptions options = {}) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(20261227);
        Pl::Content::RegisterContent(Shell.Catalogue);
        auto* stateObject = Engine::SceneObject::Create("-ApplicationStateHandler");
        Engine::KeepAlive(stateObject);
        DependencyScope::Application().BindInstance(stateObject->AddComponent<Core::Runtime::EngineTools::Bypassers::PhysicsStepBypasser>());
    }
    // Runs before the members are destroyed, so the module ends and is released while the shell
    // still exists.
    ~PellochTest() override {
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Pelloch");
        Shell.Load(*_entry, userId);
        _entry->Initialize();
        _started = true;
        return _entry;
    }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    Pl::Logic::DuckMovingLogic& Moving() { return *Get<Pl::Logic::DuckMovingLogic>(); }
    Pl::SceneProvider::PellochSceneProvider& Provider() { return *Get<Pl::SceneProvider::PellochSceneProvider>(); }
    Screen* OpenScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Engine::Rigidbody& Body(int duck) { return *Provider().GoPelloch().at(static_cast<std::size_t>(duck))->GetComponent<Engine::Rigidbody>(); }

    void Frames(int count) { Shell.World.Tick(count); }
    static glm::vec2 ScreenSize() {
        return {static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
    }
    // Keeps just x and y of the projection. The result depends on where the camera and the object
    // are at the moment of the call.
    glm::vec2 ScreenPointOf(glm::vec3 world) {
        auto point = Provider().Camera()->WorldToScreenPoint(world, ScreenSize());
        return {point.x, point.y};
    }
    // Aims 0.2 above the body's origin so that the ray through this point meets the duck. Ask
    // again after the duck has moved.
    glm::vec2 ScreenPointOfDuck(int duck) { return ScreenPointOf(Body(duck).GetTransform().Position() + glm::vec3(0.0f, 0.2f, 0.0f)); }
    Engine::Input::TouchInput& Touch() { return Shell.World.World->Touch(); }

    static std::string Key(const std::string& userId = "player-1") { return "UserState_Pelloch_" + userId; }

    ShellWorld Shell;

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace PellochTesting
