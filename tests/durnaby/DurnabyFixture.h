/*
 * Loads the Durnaby module into a test shell and lets tests drive it by frames and touches.
 * Options carry replacement definitions as JSON text, the constructor seeds the random source and
 * registers content, and Launch then loads an entry, which LaunchAndStart also initializes.
 * Helpers resolve the running logic from the game scope, so they follow a launch. World positions
 * become screen points through the scene's own camera, and these feed the finger helpers.
 */
#pragma once
// Durnaby in the shell's world: its content in the test's catalogue, a seeded random source,
// definitions the test may replace, and helpers that step the frame loop by game seconds and
// touch the screen where a point of the scene shows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Random.h"
#include "engine/platform/Screen.h"
#include "games/Durnaby/DurnabyModule.h"
#include "games/GameModuleFixture.h"
#include "shell/ui/UiLayers.h"

namespace DurnabyTesting {

using namespace GameTesting;
namespace Dn = Games::Durnaby;

// Put in the store under Key() before a launch, this record makes the user a returning one who
// meets no privacy dialog.
inline constexpr const char* ConfirmedRecord = R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})";

inline std::string ConveyorText(double speed, const std::string& interval) {
    // std::to_string writes six decimals, so 1.0 becomes 1.000000; the interval goes in as quoted
    // text without escaping.
    return R"({"Speed": )" + std::to_string(speed) + R"(, "SpawnInterval": ")" + interval + R"("})";
}

// Items named after shipped templates, enabled as given.
inline std::string ItemsText(const std::map<std::string, bool>& items) {
    // One name serves as both key and template: {"Bone", false} becomes "Bone": {"ObjectTemplate":
    // "Bone", "Enabled": false}. An empty map gives {"Items": {}}.
    std::string text = R"({"Items": {)";
    bool first = true;
    for (const auto& [name, enabled] : items) {
        if (!first) text += ", ";
        first = false;
        text += "\"" + name + R"(": {"ObjectTemplate": ")" + name + R"(", "Enabled": )" + (enabled ? "true" : "false") + "}";
    }
    return text + "}}";
}

// Resources maps a resource path to the text served there, for example Definitions/Durnaby/Items.
inline ShellOptions Options(std::map<std::string, std::string> resources = {}, bool analytics = false) {
    ShellOptions options;
    options.SendAnalytics = analytics;
    options.ConsoleAvailable = true;
    options.Resources = std::move(resources);
    return options;
}

inline Engine::Input::Finger FingerAt(glm::vec2 point, int index = 0, bool overGui = false) {
    Engine::Input::Finger finger;
    finger.Index = index;
    finger.ScreenPosition = point;
    finger.StartedOverGui = overGui;
    return finger;
}

class DurnabyTest : public ::testing::Test {
protected:
    using Entry = Dn::EntryPoint::GameEntry;
    using Dialog = Dn::Ui::Dialogs::DialogDurnabyPrivacyPolicy;
    using Screen = Dn::Ui::Screen::ScreenDurnaby;
    using Item = Dn::Behaviours::DurnabyItemBehaviour;

    static constexpr int FramesPerSecond = 60;

    // Seeding comes before any launch, so the random item picks repeat from run to run.
    explicit DurnabyTest(ShellOptions options = {}, std::uint32_t seed = 20261227) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Dn::Content::RegisterContent(Shell.Catalogue);
    }
    ~DurnabyTest() override {
        // An entry that was loaded but not initialized, or already stopped, is released without a
        // Terminate call.
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Durnaby");
        Shell.Load(*_entry, userId);
        return _entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        _entry->Initialize();
        _started = true;
        return _entry;
    }
    void Stop() {
        _entry->Terminate();
        _started = false;
    }

    template <class T>
    std::shared_ptr<T> Get() {
        // The accessors below dereference this result, so the module has to be loaded first.
        return DependencyScope::Game().Resolve<T>();
    }
    Dn::Logic::ItemSpawnerLogic& Spawner() { return *Get<Dn::Logic::ItemSpawnerLogic>(); }
    Dn::Logic::ItemMoveLogic& Moving() { return *Get<Dn::Logic::ItemMoveLogic>(); }
    Dn::Logic::ConveyorTileMoverLogic& Belt() { return *Get<Dn::Logic::ConveyorTileMoverLogic>(); }
    Dn::SceneProvider::DurnabySceneProvider& Provider() { return *Get<Dn::SceneProvider::DurnabySceneProvider>(); }
    Screen* OpenScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Dialog* OpenDialog() { return Shell.View<Dialog>(App::Runtime::Ui::UiLayers::Dialog); }

    void Frames(int count) { Shell.World.Tick(count); }
    // Rounding keeps a product a hair under a whole number from losing a frame: 2.5 s is 150
    // frames.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }

    static glm::vec2 ScreenSize() {
        return {static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
    }
    glm::vec2 ScreenPointOf(glm::vec3 world) {
        auto point = Provider().Camera()->WorldToScreenPoint(world, ScreenSize());
        return {point.x, point.y};
    }
    // A point on the item's top, a little above where its root rides.
    glm::vec2 ScreenPointOfItem(const Item& item) { return ScreenPointOf(item.GetTransform().Position() + glm::vec3(0.0f, 0.15f, 0.0f)); }

    // An item put on the belt at that share of the path, its body placed there too.
    Item* ItemAt(float position) {
        // Spawns directly, without waiting for the interval. On a moving belt the frame run at the
        // end also carries the item a little past the given share.
        auto* item = Spawner().SpawnItem();
        EXPECT_NE(item, nullptr);
        auto* follower = Spawner().FollowerOf(item);
        follower->SetPosition(position);
        follower->ApplyPose();
        Frames(1);
        return item;
    }

    static std::string Key(const std::string& userId = "player-1") { return "UserState_Durnaby_" + userId; }

    // Declared before the entry, so it is built first and outlives it.
    ShellWorld Shell;

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace DurnabyTesting
