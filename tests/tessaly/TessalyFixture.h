/*
 * Puts the game module into a test world and plays it as a user would. Constructing the fixture
 * seeds the random source and registers the content; Launch then loads the module, LaunchAndStart
 * also initialises it, and the accessors resolve its logic objects from the game scope. Taps go
 * from an item's collider through the scene camera to a pixel, then into the world's touch input
 * over two frames, so the camera should already show the level being tapped.
 */
#pragma once
// Tessaly in the shell's world: its content in the test's catalogue, a seeded random source, and
// helpers that step the frame loop and touch the screen where an item shows.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/base/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "games/GameModuleFixture.h"
#include "games/Tessaly/TessalyModule.h"
#include "shell/ui/UiLayers.h"

namespace TessalyTesting {

using namespace GameTesting;
namespace Ts = Games::Tessaly;

class TessalyTest : public ::testing::Test {
protected:
    using Entry = Ts::EntryPoint::GameEntry;
    using Screen = Ts::Ui::Screen::ScreenTessaly;

    // Seed and content are set before Launch, so the level layout depends on the seed. A derived
    // fixture can seed again in its own constructor, which runs after this one.
    explicit TessalyTest(ShellOptions options = {}, std::uint32_t seed = 20261227) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Ts::Content::RegisterContent(Shell.Catalogue);
    }

    ~TessalyTest() override {
        // Terminate runs only for an entry that LaunchAndStart brought up and Stop has not ended,
        // and it runs while Shell still exists.
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Tessaly");
        Shell.Load(*_entry, userId);
        return _entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        _entry->Initialize();
        // Set only after Initialize returns, so a start that throws is not followed by Terminate
        // in the destructor.
        _started = true;
        return _entry;
    }
    void Stop() {
        _entry->Terminate();
        _started = false;
    }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    Ts::Logic::SceneBuildLogic& Build() { return *Get<Ts::Logic::SceneBuildLogic>(); }
    Ts::Logic::LevelChangingLogic& Levels() { return *Get<Ts::Logic::LevelChangingLogic>(); }
    Ts::Logic::ItemSelectingLogic& Picking() { return *Get<Ts::Logic::ItemSelectingLogic>(); }
    Ts::SceneProvider::TessalySceneProvider& Provider() { return *Get<Ts::SceneProvider::TessalySceneProvider>(); }
    Screen* OpenScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    const Ts::Logic::LevelItems& LevelItems(int level) {
        auto* items = Build().Level(level);
        if (!items) throw std::runtime_error("level " + std::to_string(level) + " is not built");
        return *items;
    }

    void Frames(int count) { Shell.World.Tick(count); }

    static glm::vec2 ScreenSize() {
        return {static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
    }
    // Where the middle of the object's collider shows through the scene camera, in pixels.
    glm::vec2 ScreenPointOf(const Engine::SceneObject& item) {
        auto* box = item.GetComponent<Engine::BoxCollider>();
        glm::vec3 centre = item.GetTransform().TransformPoint(box ? box->Center() : glm::vec3(0.0f));
        auto point = Provider().Camera()->WorldToScreenPoint(centre, ScreenSize());
        return {point.x, point.y};
    }
    void Touch(glm::vec2 screenPoint) {
        auto& touch = Shell.World.World->Touch();
        touch.SetPointer(0, true, screenPoint);
        // The press gets a frame before the release, so a touch moves time on by two frames, which
        // tests that count frames must include.
        Frames(1);
        touch.SetPointer(0, false, screenPoint);
        Frames(1);
    }
    // Aims at the odd item's position even once it is hidden, so a second tap lands on copy 0,
    // which stands there by then.
    void TapOdd(int level) { Touch(ScreenPointOf(*LevelItems(level).WrongItem())); }
    // A copy of the level's main item other than copy 0 (which shares the odd item's place).
    void TapCopy(int level, std::size_t index = 1) { Touch(ScreenPointOf(*LevelItems(level).Items().at(index))); }

    static std::string Key(const std::string& userId = "player-1") { return "UserState_Tessaly_" + userId; }

    ShellWorld Shell;

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace TessalyTesting
