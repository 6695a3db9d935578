/*
 * Gives a test a shell of its own with the Jorrin module inside, and a way to play it without a
 * device. The constructor seeds the random source and registers the content; a test then stores a
 * record if it wants one, launches, and steps the frame loop. Finger positions go into the world's
 * touch state and are picked up as frames run. Results are read back through the Game scope, the
 * stored record, the view history and the logged events.
 */
#pragma once
// Jorrin in the shell's world: its content in the test's catalogue, a seeded random source,
// and helpers that step the frame loop, hold a finger over a sector and read the state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>

#include "core/ui/Interfaces.h"
#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "games/GameModuleFixture.h"
#include "games/Jorrin/JorrinModule.h"
#include "shell/ui/UiLayers.h"

namespace JorrinTesting {

using namespace GameTesting;
namespace Jr = Games::Jorrin;

class JorrinTest : public ::testing::Test {
protected:
    using Entry = Jr::EntryPoint::GameEntry;
    using Controller = Jr::UserState::Controller::UserStateController;
    using Executor = Jr::UserState::CommandExecutor;
    using Screen = Jr::Ui::Screen::ScreenJorrin;
    using PrivacyDialog = Jr::Ui::Dialogs::DialogJorrinPrivacyPolicy;
    using SoftTutorial = Jr::Ui::Dialogs::DialogJorrinSoftTutorial;
    using WinDialog = Jr::Ui::Dialogs::DialogJorrinWin;

    static constexpr int FramesPerSecond = 60;

    explicit JorrinTest(ShellOptions options = ShellOptions::WithAnalytics(), std::uint32_t seed = 20261227)
        : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Jr::Content::RegisterContent(Shell.Catalogue);
    }

    // Terminate is called just for an entry that was initialized; one that was merely loaded is
    // released. This body runs before the members are destroyed, so Shell still exists while the
    // module ends.
    ~JorrinTest() override {
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    // A second launch in one test ends the first module as the shell would.
    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        if (_entry) {
            if (_started) Stop();
            for (const char* layer : {App::Runtime::Ui::UiLayers::Dialog, App::Runtime::Ui::UiLayers::Screen})
                Shell.Ui->CloseAllInLayer(layer, false);
            Shell.Texts->Terminate();
            Shell.Texts->Initialize();
            Shell.Texts->LoadDictionary("Localizations/Universal");
            // The old bindings go before the new entry loads, so a lookup after the relaunch
            // cannot find an object of the ended module. References taken before a relaunch must
            // be fetched again.
            DependencyScope::Game().UnbindAll();
            DependencyScope::UserState().UnbindAll();
            Frames(1);
        }
        _entry = std::make_shared<Entry>("Jorrin");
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
        // The entry itself is kept, so the next Launch still clears the layers, texts and scopes.
        _entry->Terminate();
        _started = false;
    }
    // A stored record with the privacy policy confirmed (and the tutorial when asked).
    void StoreConfirmed(bool tutorialCompleted = true, const std::string& userId = "player-1") {
        std::string record = R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Tutorial": {"IsTutorialCompleted": )" +
                             std::string(tutorialCompleted ? "true" : "false") + "}}";
        // This replaces the whole stored record, progress included, so call it before the launch
        // that should read it.
        Shell.Store->SetString(Key(userId), record);
    }

    // The accessors below return references out of a temporary shared pointer, so they rely on the
    // scope keeping the object alive.
    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    Jr::Logic::SceneBuildLogic& SceneBuild() { return *Get<Jr::Logic::SceneBuildLogic>(); }
    Jr::Logic::BallThrowingLogic& Throwing() { return *Get<Jr::Logic::BallThrowingLogic>(); }
    Jr::Logic::LevelCompletionCheckLogic& Completion() { return *Get<Jr::Logic::LevelCompletionCheckLogic>(); }
    Jr::Logic::LevelChangingLogic& LevelChanging() { return *Get<Jr::Logic::LevelChangingLogic>(); }
    Jr::SceneProvider::JorrinSceneProvider& Provider() { return *Get<Jr::SceneProvider::JorrinSceneProvider>(); }
    std::shared_ptr<Controller> State() { return Get<Controller>(); }
    Jr::Definitions::DefinitionsHolder& Defs() { return *Get<Jr::Definitions::DefinitionsHolder>(); }
    Screen* TheScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    // With nothing stored this parses the text null and gives a JSON null instead of a parse
    // error.
    nlohmann::json Record() { return nlohmann::json::parse(Shell.Stored(Key()).value_or("null")); }

    void Frames(int count) { Shell.World.Tick(count); }
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }
    // The condition is tested before each tick, so one that already holds returns 0 and moves no
    // frame. It is tested once more after the last tick, and -1 means that no test found it true.
    template <class Condition>
    int FramesUntil(Condition&& condition, int limit = 3000) {
        for (int frame = 0; frame < limit; ++frame) {
            if (condition()) return frame;
            Frames(1);
        }
        return condition() ? limit : -1;
    }

    void FingerDown(glm::vec2 point, int index = 0) { Shell.World.World->Touch().SetPointer(index, true, point); }
    void FingerUp(glm::vec2 point, int index = 0) { Shell.World.World->Touch().SetPointer(index, false, point); }
    // The screen point over the middle of a sector of the form now built.
    glm::vec2 OverSector(std::size_t sector) {
        auto* form = SceneBuild().GoForm();
        auto* trigger = form->FindChild("Sector" + std::to_string(sector));
        glm::vec3 world = trigger->GetTransform().Position();
        // The trigger's x and z are kept but its height becomes that of the drop plane, so the
        // projected point meets the plane in line with the sector. Projecting the trigger's own
        // position would shift the point under a tilted camera.
        world.y = Provider().PlaneForDrop()->Origin().y;
        return glm::vec2(Provider().Camera()->WorldToScreenPoint(world, Engine::Ui::CanvasScreen::Size()));
    }
    // Holds a finger over the sector until it holds `count` more pieces, the colour selected
    // first; then lifts it and lets the pieces settle.
    void FillSector(std::size_t sector, const std::string& colorId, int seconds = 4) {
        Throwing().NotifyBasketClicked(colorId);
        const glm::vec2 point = OverSector(sector);
        FingerDown(point);
        // The hold is bounded by time and not by a piece count: 4 s is 240 frames, and the 1.5 s
        // after lifting adds 90 for the pieces to land.
        Seconds(seconds);
        FingerUp(point);
        Seconds(1.5);
    }
    WinDialog* OpenWinDialog() { return dynamic_cast<WinDialog*>(Shell.History.GetTopView(App::Runtime::Ui::UiLayers::Dialog)); }
    SoftTutorial* OpenSoftTutorial() {
        for (auto* view : Shell.History.GetAllViews(App::Runtime::Ui::UiLayers::Dialog))
            if (auto* tutorial = dynamic_cast<SoftTutorial*>(view)) return tutorial;
        return nullptr;
    }
    std::vector<LoggedEvent> SentOf(const std::string& name) {
        std::vector<LoggedEvent> events;
        for (const auto& logged : Shell.LoggedEvents())
            if (logged.Name == name) events.push_back(logged);
        return events;
    }
    // Layers are asked from Error down to Screen and, within a layer, from the last history
    // element back to the first. The first view that accepts the press ends the search; false
    // means that none did.
    bool PressBack() {
        using App::Runtime::Ui::UiLayers;
        for (const char* layer : {UiLayers::Error, UiLayers::Loader, UiLayers::Dialog, UiLayers::Screen}) {
            auto history = Shell.History.GetLayerHistory(layer);
            for (auto element = history.rbegin(); element != history.rend(); ++element) {
                auto* processor = dynamic_cast<Core::Runtime::Ui::Interfaces::IBackPressedProcessor*>((*element)->View());
                if (processor && processor->NotifyBackPressed()) return true;
            }
        }
        return false;
    }
    static std::string Key(const std::string& userId = "player-1") { return "UserState_Jorrin_" + userId; }

    ShellWorld Shell;

private:
    std::shared_ptr<Entry> _entry;
    // True from Initialize until Terminate; a bare Launch leaves it false.
    bool _started = false;
};

} // namespace JorrinTesting
