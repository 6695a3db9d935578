/*
 * Builds small JSON definitions and drives the game module through load, start, frames and stop. A
 * derived fixture passes its JSON through Options to the constructor, which seeds the random
 * source and registers the content. Launch loads the module and Start initializes it; the gap
 * between them lets a test change the scene provider first. The accessors resolve live objects
 * from the game scope, so they need a launched module. Tests advance time through Frames, on which
 * Seconds, FramesUntil and TapToStart build.
 */
#pragma once
// Gulvane in the shell's world: its content in the test's catalogue, a seeded random source,
// and helpers that step the frame loop by game seconds, start the match and touch the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "games/GameModuleFixture.h"
#include "games/Gulvane/GulvaneModule.h"
#include "shell/ui/UiLayers.h"

namespace GulvaneTesting {

using namespace GameTesting;
namespace Gv = Games::Gulvane;

inline constexpr const char* ConfirmedRecord = R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})";

// A Game file with four players and the given numbers.
inline std::string GameText(double speed = 5.0, const std::string& unsuck = "00:00:00.5", const std::string& round = "00:01:00") {
    // std::to_string writes six decimals, so 5.0 goes in as 5.000000. The fourth player's colour
    // is unparsable on purpose, next to two hex forms and a named one.
    return R"({"SpeedMetersPerSecond": )" + std::to_string(speed) + R"(, "UnsuckInterval": ")" + unsuck + R"(", "RoundDuration": ")" +
           round +
           R"(", "Players": [{"Name": "You", "UiProgressBarColor": "#4084E8"}, {"Name": "Rusty", "UiProgressBarColor": "red"},
               {"Name": "Goldie", "UiProgressBarColor": "#F0B628"}, {"Name": "Plum", "UiProgressBarColor": "not a colour"}]})";
}

// Each extra level adds one to both numbers. LevelsText(6, 3, "GulvaneRun", 2) gives flocks of 6,
// 7 and 8 with capacities of 3, 4 and 5. The scene argument applies to the first level alone.
inline std::string LevelsText(int flock, int capacity, const std::string& scene = "Gulvane", int extraLevels = 0) {
    std::string text = R"({"Levels": [{"DebugName": "First", "Scene": ")" + scene + R"(", "ChickenSpawnCount": )" + std::to_string(flock) +
                       R"(, "ChickensAmountInHole": )" + std::to_string(capacity) + "}";
    for (int i = 0; i < extraLevels; ++i)
        text += R"(, {"DebugName": "More", "Scene": "GulvaneRun", "ChickenSpawnCount": )" + std::to_string(flock + i + 1) +
                R"(, "ChickensAmountInHole": )" + std::to_string(capacity + i + 1) + "}";
    return text + "]}";
}

// Chickens that stand still (a long first pause) unless scared.
inline std::string CalmChickensText(double radiusMin = 1.0, double radiusMax = 4.0) {
    // Equal minimum and maximum delays leave the random draw nothing to vary, and the flat curve
    // holds a run at one constant value.
    return R"({"WanderingDelayMin": 100, "WanderingDelayMax": 100, "WanderingNextPointRadiusMin": )" + std::to_string(radiusMin) +
           R"(, "WanderingNextPointRadiusMax": )" + std::to_string(radiusMax) +
           R"(, "WanderingSpeed": 1.0, "SafeDistanceFromHoleAfterRun": 5.0, "RunSpeedMax": 3.0,
               "RunCurve": {"Keyframes": [{"Time": 0, "Value": 1}, {"Time": 10, "Value": 1}]}})";
}

inline ShellOptions Options(std::map<std::string, std::string> resources = {}, bool analytics = false, bool console = true) {
    ShellOptions options;
    options.SendAnalytics = analytics;
    options.ConsoleAvailable = console;
    options.Resources = std::move(resources);
    return options;
}

class GulvaneTest : public ::testing::Test {
protected:
    using Entry = Gv::EntryPoint::GameEntry;
    using Controller = Gv::UserState::Controller::UserStateController;
    using Executor = Gv::UserState::CommandExecutor;
    using Dialog = Gv::Ui::Dialogs::DialogGulvanePrivacyPolicy;
    using Screen = Gv::Ui::Screen::ScreenGulvane;
    using Results = Gv::Ui::Dialogs::DialogGulvaneResults;

    static constexpr int FramesPerSecond = 60;

    // The fixed seed makes random choices repeat from run to run. A derived constructor's body
    // runs after this one, so it can still fill the store before Launch.
    explicit GulvaneTest(ShellOptions options = {}, std::uint32_t seed = 20261227) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Gv::Content::RegisterContent(Shell.Catalogue);
    }

    ~GulvaneTest() override {
        // Stop clears the flag, and a Start that threw did not set it, so neither case terminates
        // the entry here.
        if (_entry && _started) _entry->Terminate();
        // The entry goes while Shell is still alive, because members are destroyed after this
        // body.
        _entry.reset();
    }

    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Gulvane");
        Shell.Load(*_entry, userId);
        return _entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        Start();
        return _entry;
    }
    void Start() {
        _entry->Initialize();
        // Set after Initialize returns; if that throws, the flag stays false and the destructor
        // skips Terminate.
        _started = true;
    }
    void Stop() {
        _entry->Terminate();
        _started = false;
    }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    // The temporary shared pointer is gone on return, so the reference is good only while another
    // owner keeps the object alive. The same holds for the accessors below.
    Gv::Logic::HolesLogic& Holes() { return *Get<Gv::Logic::HolesLogic>(); }
    Gv::Logic::ChickensLogic& Chickens() { return *Get<Gv::Logic::ChickensLogic>(); }
    Gv::Logic::TimerLogic& Timer() { return *Get<Gv::Logic::TimerLogic>(); }
    Gv::Logic::PlayerInputLogic& Input() { return *Get<Gv::Logic::PlayerInputLogic>(); }
    Gv::SceneProvider::GulvaneSceneProvider& Provider() { return *Get<Gv::SceneProvider::GulvaneSceneProvider>(); }
    // Group 0 is the player's and the computer holes follow from 1. A bad group number throws from
    // at() instead of reading past the end.
    Gv::Behaviours::HoleBehaviour& Hole(int group) { return *Provider().Groups.at(static_cast<std::size_t>(group)).HoleBehaviour.Get(); }
    Gv::Behaviours::HenhouseFacilityBehaviour& Henhouse(int group) {
        return *Provider().Groups.at(static_cast<std::size_t>(group)).HenhouseFacilityBehaviour.Get();
    }
    Gv::Logic::HoleSuckingLogic& Sucking(int group) { return *Holes().SuckingLogics().at(static_cast<std::size_t>(group)); }
    std::int32_t Counted(int group) { return Holes().Facilities().at(static_cast<std::size_t>(group))->ChickenAmount(); }

    void Frames(int count) { Shell.World.Tick(count); }
    // Rounds to whole frames: 1.2 s is 72 frames and 0.9 s is 54.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }
    template <class Condition>
    int FramesUntil(Condition&& condition, int limit = 3000) {
        for (int frame = 0; frame < limit; ++frame) {
            if (condition()) return frame;
            Frames(1);
        }
        return condition() ? limit : -1;
    }

    Screen* OpenScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Dialog* OpenDialog() { return Shell.View<Dialog>(App::Runtime::Ui::UiLayers::Dialog); }
    // Shares the dialog layer with OpenDialog; the requested type tells which of the two is open,
    // and the result is null when that one is not.
    Results* OpenResults() { return Shell.View<Results>(App::Runtime::Ui::UiLayers::Dialog); }
    // The first tap on the screen's tap area starts the match.
    void TapToStart() {
        Shell.Click(OpenScreen()->TapArea()->GetSceneObject());
        // The click needs a frame to take effect. The screen has to be open, as its pointer is
        // used unchecked.
        Frames(1);
    }
    static std::string Key(const std::string& userId = "player-1") { return "UserState_Gulvane_" + userId; }

    // Puts a free chicken of the flock at the point, with nothing moving it on its own.
    Gv::Behaviours::ChickenBehaviour* PlaceChicken(std::size_t index, glm::vec3 point) {
        // The index counts within the present flock, so it shifts once a chicken has been
        // swallowed.
        auto* chicken = Chickens().Chickens().at(index)->Behaviour();
        chicken->GetTransform().SetPosition(point);
        return chicken;
    }

    // Declared before _entry, so it is also destroyed after it.
    ShellWorld Shell;

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace GulvaneTesting
