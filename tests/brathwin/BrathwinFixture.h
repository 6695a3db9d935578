/*
 * Runs the module inside a simulated shell, from launch to termination. A test may store a record
 * first, then launches the module, which fills the game scope that the accessors resolve from.
 * Time passes only when a helper ticks the world, so input takes effect through the frames stepped
 * after it. The dialog and event helpers read what the shell has shown and logged.
 */
#pragma once
// Brathwin in the shell's world: its content in the test's catalogue, a seeded random source,
// and helpers that step the frame loop by game seconds and hold a finger the way a player does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/base/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/ui/Canvas.h"
#include "games/Brathwin/BrathwinModule.h"
#include "games/GameModuleFixture.h"
#include "core/ui/Interfaces.h"
#include "shell/ui/UiLayers.h"

namespace BrathwinTesting {

using namespace GameTesting;
namespace Bw = Games::Brathwin;
using Bw::Logic::Mode;

// Holds one module at a time and tracks whether it has been started, so that termination is paired
// with initialization. The accessors need a launched module.
class BrathwinTest : public ::testing::Test {
protected:
    using Entry = Bw::EntryPoint::GameEntry;
    using Controller = Bw::UserState::Controller::UserStateController;
    using Executor = Bw::UserState::CommandExecutor;
    using PrivacyDialog = Bw::Ui::Dialogs::DialogBrathwinPrivacyPolicy;
    using SoftTutorial = Bw::Ui::Dialogs::DialogBrathwinSoftTutorial;
    using WinDialog = Bw::Ui::Dialogs::DialogBrathwinWin;

    static constexpr int FramesPerSecond = 60;

    explicit BrathwinTest(ShellOptions options = ShellOptions::WithAnalytics(), std::uint32_t seed = 20261227)
        : Shell(std::move(options)) {
        // The shell is already built at this point, so the seed governs only the draws made from
        // here on.
        Engine::Random::SeedForTests(seed);
        Bw::Content::RegisterContent(Shell.Catalogue);
    }

    ~BrathwinTest() override {
        // Only a started module is terminated; one that was merely launched is just released. Both
        // happen while Shell still exists, since members are destroyed after this body.
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    // A second launch in one test ends the first module as the shell would: its views close and
    // the shared dictionary starts afresh.
    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        if (_entry) {
            // The old module is terminated while its views, texts and bindings are still there;
            // they are cleared only afterwards.
            if (_started) Stop();
            for (const char* layer : {App::Runtime::Ui::UiLayers::Dialog, App::Runtime::Ui::UiLayers::Screen})
                Shell.Ui->CloseAllInLayer(layer, false);
            Shell.Texts->Terminate();
            Shell.Texts->Initialize();
            Shell.Texts->LoadDictionary("Localizations/Universal");
            // Get resolves from the game scope, so a binding left here would belong to the module
            // that has ended.
            DependencyScope::Game().UnbindAll();
            DependencyScope::UserState().UnbindAll();
            Frames(1);
        }
        _entry = std::make_shared<Entry>("Brathwin");
        // Loads without initializing, so a test can look at or change things between the two;
        // LaunchAndStart does both.
        Shell.Load(*_entry, userId);
        return _entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        _entry->Initialize();
        _started = true;
        return _entry;
    }
    // Needs a launched module. The entry is kept, and clearing the flag stops the destructor or a
    // later Launch from terminating it a second time.
    void Stop() {
        _entry->Terminate();
        _started = false;
    }
    // A stored record with the privacy policy confirmed (and the tutorial when asked), as an
    // earlier run leaves it.
    void StoreConfirmed(bool tutorialCompleted = false, const std::string& userId = "player-1") {
        std::string record = R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Tutorial": {"IsTutorialCompleted": )" +
                             std::string(tutorialCompleted ? "true" : "false") + "}}";
        // The record is found by user id, so the launch must use the same id as given here.
        Shell.Store->SetString(Key(userId), record);
    }

    template <class T>
    std::shared_ptr<T> Get() {
        // Resolved afresh on each call, so after a second launch it gives the new module's object.
        // The accessors below return references without keeping ownership; don't hold one across a
        // relaunch.
        return DependencyScope::Game().Resolve<T>();
    }
    Bw::Logic::SwitchingLogic& Switching() { return *Get<Bw::Logic::SwitchingLogic>(); }
    Bw::Logic::SceneBuildLogic& SceneBuild() { return *Get<Bw::Logic::SceneBuildLogic>(); }
    Bw::Logic::PackRotatingMovingLogic& PackControl() { return *Get<Bw::Logic::PackRotatingMovingLogic>(); }
    Bw::Logic::ItemReleasingLogic& Release() { return *Get<Bw::Logic::ItemReleasingLogic>(); }
    Bw::SceneProvider::BrathwinSceneProvider& Provider() { return *Get<Bw::SceneProvider::BrathwinSceneProvider>(); }
    std::shared_ptr<Controller> State() { return Get<Controller>(); }
    Bw::Definitions::DefinitionsHolder& Defs() { return *Get<Bw::Definitions::DefinitionsHolder>(); }

    void Frames(int count) { Shell.World.Tick(count); }
    // Rounds to the nearest whole frame: 0.5 seconds is 30 frames, while 0.005 seconds is 0.3 of a
    // frame and steps nothing.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }
    template <class Condition>
    int FramesUntil(Condition&& condition, int limit = 3000) {
        // The condition is tested before each frame, so one that already holds returns 0 without
        // stepping. It gets a last test after the final frame; -1 means it never held, which is
        // why callers check for at least 0.
        for (int frame = 0; frame < limit; ++frame) {
            if (condition()) return frame;
            Frames(1);
        }
        return condition() ? limit : -1;
    }

    glm::vec2 ScreenCentre() const { return Engine::Ui::CanvasScreen::Size() * 0.5f; }
    void FingerDown(glm::vec2 point, int index = 0) { Shell.World.World->Touch().SetPointer(index, true, point); }
    void FingerUp(glm::vec2 point, int index = 0) { Shell.World.World->Touch().SetPointer(index, false, point); }
    // Holds a finger still in the middle of the screen until the step machine leaves Spilling.
    void PourStep(int limit = 1200) {
        // A failed assertion here leaves only this helper, not the test that called it. The same
        // goes for ConfirmPrivacy.
        ASSERT_GE(FramesUntil([this] { return Switching().CurrentMode() == Mode::Spilling; }), 0) << "no step reached the table";
        FingerDown(ScreenCentre());
        int frames = FramesUntil([this] { return Switching().CurrentMode() != Mode::Spilling; }, limit);
        // Lifted before the result is checked, so a pour that times out doesn't leave the finger
        // pressed for the rest of the test.
        FingerUp(ScreenCentre());
        Frames(1);
        ASSERT_GE(frames, 0) << "the pack never emptied";
    }
    void ConfirmPrivacy() {
        auto* dialog = Shell.View<PrivacyDialog>(App::Runtime::Ui::UiLayers::Dialog);
        ASSERT_NE(dialog, nullptr);
        // The policy is ticked before play is pressed, in the order a player would do it.
        Shell.Click(*dialog->TogglePrivacyPolicy()->GetSceneObject().FindChild("Toggle"));
        Shell.Click(dialog->ButtonPlay()->GetSceneObject());
        Frames(2);
    }
    // Looks at the top view only, so it gives null when the layer is empty or another dialog lies
    // above the win dialog.
    WinDialog* OpenWinDialog() { return dynamic_cast<WinDialog*>(Shell.History.GetTopView(App::Runtime::Ui::UiLayers::Dialog)); }
    SoftTutorial* OpenSoftTutorial() {
        // Searches the whole layer, so the tutorial is found even beneath another dialog.
        for (auto* view : Shell.History.GetAllViews(App::Runtime::Ui::UiLayers::Dialog))
            if (auto* tutorial = dynamic_cast<SoftTutorial*>(view)) return tutorial;
        return nullptr;
    }
    int Sent(const std::string& name) {
        int count = 0;
        // The comparison adds 1 for each event of that name and 0 for the others.
        for (const auto& logged : Shell.LoggedEvents()) count += logged.Name == name;
        return count;
    }
    std::vector<LoggedEvent> SentOf(const std::string& name) {
        std::vector<LoggedEvent> events;
        for (const auto& logged : Shell.LoggedEvents())
            if (logged.Name == name) events.push_back(logged);
        return events;
    }
    // The back key as the shell's back handling offers it: layer by layer, newest view first.
    bool PressBack() {
        using App::Runtime::Ui::UiLayers;
        for (const char* layer : {UiLayers::Error, UiLayers::Loader, UiLayers::Dialog, UiLayers::Screen}) {
            auto history = Shell.History.GetLayerHistory(layer);
            for (auto element = history.rbegin(); element != history.rend(); ++element) {
                auto* processor = dynamic_cast<Core::Runtime::Ui::Interfaces::IBackPressedProcessor*>((*element)->View());
                // The first view that reports the press as handled ends the search; a view that
                // can't process it, or declines, passes it on to the next.
                if (processor && processor->NotifyBackPressed()) return true;
            }
        }
        return false;
    }
    // The default user gives "UserState_Brathwin_player-1".
    static std::string Key(const std::string& userId = "player-1") { return "UserState_Brathwin_" + userId; }

    ShellWorld Shell;

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace BrathwinTesting
