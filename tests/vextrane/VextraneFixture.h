/*
 * Builds a running game inside a ShellWorld for one test and takes it down afterwards, so that
 * test bodies only launch, tick and read. A test that needs a saved record stores it first, then
 * launches, and from then on reaches the game's objects through the Game dependency scope. Nothing
 * in the game advances until frames are ticked, so touches and waits both go through the frame
 * helpers. The random seed and the time scale are set through statics rather than the shell, hence
 * the seeding in the constructor and the reset in the destructor.
 */
#pragma once
// Vextrane in the shell's world: its content in the test's catalogue, a seeded random source, and
// helpers that step the frame loop by seconds and hold the finger the way a player does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "core/ui/Interfaces.h"
#include "engine/base/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Time.h"
#include "engine/ui/Canvas.h"
#include "games/GameModuleFixture.h"
#include "games/Vextrane/VextraneModule.h"
#include "shell/ui/UiLayers.h"

namespace VextraneTesting {

using namespace GameTesting;
namespace Vx = Games::Vextrane;
using SwitchState = Vx::Logic::ControlSwitchLogic::ControlSwitchingState;

class VextraneTest : public ::testing::Test {
protected:
    using Entry = Vx::EntryPoint::GameEntry;
    using Controller = Vx::UserState::Controller::UserStateController;
    using Executor = Vx::UserState::CommandExecutor;
    using PrivacyDialog = Vx::Ui::Dialogs::DialogVextranePrivacyPolicy;
    using Screen = Vx::Ui::Screen::ScreenVextrane;

    static constexpr int FramesPerSecond = 60;

    explicit VextraneTest(ShellOptions options = ShellOptions::WithAnalytics(), std::uint32_t seed = 20261227)
        : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Vx::Content::RegisterContent(Shell.Catalogue);
    }

    ~VextraneTest() override {
        // Terminate pairs with Initialize: a game that was only launched, or was already stopped,
        // must not be terminated here.
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
        Engine::Time::SetTimeScale(1.0f);
    }

    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        if (_entry) {
            // A second launch in one test acts as a restart. The old game ends while its bindings
            // still exist, then its views, texts and scopes are cleared and a frame runs before
            // the new entry loads. The shell's store is left alone, which is how a level changed
            // before the restart counts after it.
            if (_started) Stop();
            for (const char* layer : {App::Runtime::Ui::UiLayers::Dialog, App::Runtime::Ui::UiLayers::Screen})
                Shell.Ui->CloseAllInLayer(layer, false);
            Shell.Texts->Terminate();
            Shell.Texts->Initialize();
            Shell.Texts->LoadDictionary("Localizations/Universal");
            DependencyScope::Game().UnbindAll();
            DependencyScope::UserState().UnbindAll();
            Frames(1);
        }
        _entry = std::make_shared<Entry>("Vextrane");
        Shell.Load(*_entry, userId);
        return _entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        _entry->Initialize();
        _started = true;
        // The map's icons and the ammo row come a frame after the managers start.
        Frames(2);
        return _entry;
    }
    void Stop() {
        _entry->Terminate();
        _started = false;
    }
    void StoreConfirmed(const std::string& extra = "", const std::string& userId = "player-1") {
        // The extra text lands inside the outer object, right after the PrivacyPolicy member, so a
        // non-empty one must begin with a comma.
        Shell.Store->SetString(Key(userId), R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true})" + extra + "}");
    }

    template <class T>
    std::shared_ptr<T> Get() {
        // Usable only after a launch. The accessors below return references after their temporary
        // pointer is gone, so the scope has to keep the object alive, and a relaunch means
        // fetching them again.
        return DependencyScope::Game().Resolve<T>();
    }
    Vx::Logic::ControlSwitchLogic& Switch() { return *Get<Vx::Logic::ControlSwitchLogic>(); }
    Vx::Logic::EnemiesCenterLogic& Enemies() { return *Get<Vx::Logic::EnemiesCenterLogic>(); }
    Vx::Logic::AmmoLogic& Ammo() { return *Get<Vx::Logic::AmmoLogic>(); }
    Vx::Logic::ControlBulletLogic& BulletLogic() { return *Get<Vx::Logic::ControlBulletLogic>(); }
    Vx::Logic::ControlSnipingLogic& Sniping() { return *Get<Vx::Logic::ControlSnipingLogic>(); }
    Vx::Logic::KillcamLogic& Killcam() { return *Get<Vx::Logic::KillcamLogic>(); }
    Vx::Logic::InputLogic& Input() { return *Get<Vx::Logic::InputLogic>(); }
    Vx::SceneProvider::VextraneSceneProvider& Provider() { return *Get<Vx::SceneProvider::VextraneSceneProvider>(); }
    Vx::Definitions::DefinitionsHolder& Defs() { return *Get<Vx::Definitions::DefinitionsHolder>(); }
    std::shared_ptr<Controller> State() { return Get<Controller>(); }
    Screen& GameScreen() { return *Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Vx::Behaviours::EnemyBehaviour& Enemy(const std::string& name) {
        // A killed enemy has left the list of logics, so the whole scene is searched next. An
        // unknown name throws, because a reference cannot say "not found".
        for (const auto& logic : Enemies().EnemyLogics())
            if (logic->Behaviour()->GetSceneObject().Name() == name) return *logic->Behaviour();
        for (auto* behaviour : Engine::SceneManager::Current().FindComponents<Vx::Behaviours::EnemyBehaviour>(true))
            if (behaviour->GetSceneObject().Name() == name) return *behaviour;
        throw std::runtime_error("no enemy " + name);
    }

    void Frames(int count) { Shell.World.Tick(count); }
    // Counts 60 frames to the second whatever the time scale is, so 0.6 gives 36 frames even in
    // slow motion.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }
    template <class Condition>
    int FramesUntil(Condition&& condition, int limit = 3000) {
        // The condition is tested before each tick, so one that already holds gives 0 and ticks
        // nothing. After the last tick it is tested once more, and -1 means it never held; callers
        // therefore compare the result with 0.
        for (int frame = 0; frame < limit; ++frame) {
            if (condition()) return frame;
            Frames(1);
        }
        return condition() ? limit : -1;
    }

    glm::vec2 ScreenCentre() const { return Engine::Ui::CanvasScreen::Size() * 0.5f; }
    void FingerDown(glm::vec2 point, int index = 0) { Shell.World.World->Touch().SetPointer(index, true, point); }
    void FingerUp(glm::vec2 point, int index = 0) { Shell.World.World->Touch().SetPointer(index, false, point); }
    // Holds the finger still in the middle until the aim lock takes an enemy, then lets go.
    void AimAndFire(int holdFrames = 30) {
        FingerDown(ScreenCentre());
        Frames(holdFrames);
        // The release fires only if an enemy is locked by now, and the frame after it lets the
        // game act on it.
        FingerUp(ScreenCentre());
        Frames(1);
    }
    int Sent(const std::string& name) {
        int count = 0;
        for (const auto& logged : Shell.LoggedEvents()) count += logged.Name == name;
        return count;
    }
    static std::string Key(const std::string& userId = "player-1") { return "UserState_Vextrane_" + userId; }

    ShellWorld Shell;

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace VextraneTesting
