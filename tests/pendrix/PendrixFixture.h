#pragma once
// Pendrix in the shell's world: its content in the test's catalogue, a seeded random source, and
// helpers that step the frame loop by game seconds and play the way a player does: tap a basket
// widget, tap a slot in the 3D scene, press the screen's buttons.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/errors/IExceptionProcessor.h"
#include "core/helpers/ScrollViewExtensions.h"
#include "core/resources/ResourceOwners.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/base/Random.h"
#include "engine/platform/Haptics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "games/GameModuleFixture.h"
#include "games/Pendrix/Content/Content.h"
#include "games/Pendrix/PendrixModule.h"
#include "shell/ui/UiLayers.h"

namespace PendrixTesting {

using namespace GameTesting;
namespace Pd = Games::Pendrix;
using Pd::Definitions::CellGrid;
using Pd::Logic::ArrayTools;
using Pd::Logic::ItemSizeTools;

struct Placement {
    int Basket = 0;
    glm::ivec2 Position{0};
};

// A sequence of placements, each at a position the game offers (the greedy free positions of the
// current grid), that covers every free cell with the baskets' items; none when there is none.
inline std::optional<std::vector<Placement>> SolveLevel(CellGrid grid, const std::vector<glm::ivec2>& sizes, std::vector<int> counts) {
    std::vector<Placement> steps;
    std::function<bool()> search = [&]() -> bool {
        if (ArrayTools::Is2DArrayZero(grid)) return true;
        for (std::size_t b = 0; b < sizes.size(); ++b) {
            if (counts[b] == 0) continue;
            for (auto position : ArrayTools::GetFreeSlots(grid, sizes[b]).ToVector()) {
                ArrayTools::SetValue(grid, sizes[b], position, false);
                --counts[b];
                steps.push_back({static_cast<int>(b), position});
                if (search()) return true;
                steps.pop_back();
                ++counts[b];
                ArrayTools::SetValue(grid, sizes[b], position, true);
            }
        }
        return false;
    };
    if (search()) return steps;
    return std::nullopt;
}

inline std::optional<std::vector<Placement>> SolveLevel(const Pd::Definitions::DefinitionsHolder& defs,
                                                        const Pd::Definitions::Stages::LevelDef& level) {
    std::vector<glm::ivec2> sizes;
    std::vector<int> counts;
    int cells = 0;
    for (const auto& basket : level.Baskets) {
        sizes.push_back(ItemSizeTools::GetSize(defs.Item(basket.ItemId).Size));
        counts.push_back(basket.Quantity);
        cells += sizes.back().x * sizes.back().y * basket.Quantity;
    }
    const auto& map = defs.LunchBox(level.LunchBox).Map;
    if (cells != ArrayTools::CountFree(map)) return std::nullopt;
    return SolveLevel(map, sizes, counts);
}

// Every failure that reaches the error pipeline, by message.
class RecordingProcessor : public Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor {
public:
    void ProcessException(std::exception_ptr exception, Core::Runtime::ErrorsHandling::ErrorHandler::CompletionHandler onComplete) override {
        Messages.push_back(Engine::Describe(exception).Message);
        onComplete(Core::Runtime::ErrorsHandling::ErrorHandler::ErrorHandlingEventArgs(false));
    }
    std::vector<std::string> Messages;
};

class PendrixTest : public ::testing::Test {
protected:
    using Entry = Pd::EntryPoint::GameEntry;
    using Controller = Pd::UserState::Controller::UserStateController;
    using Executor = Pd::UserState::CommandExecutor;
    using Screen = Pd::Ui::Screen::ScreenPendrix;
    using DialogWin = Pd::Ui::Dialogs::DialogWin;
    using SoftTutorial = Pd::Ui::Dialogs::DialogSoftTutorial;
    using PrivacyDialog = Pd::Ui::Dialogs::DialogPrivacyPolicy;

    static constexpr int FramesPerSecond = 60;

    explicit PendrixTest(ShellOptions options = {}, std::uint32_t seed = 20261227) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Engine::Platform::Haptics::ResetForTests();
        Core::Runtime::EngineTools::Aggregators::SubscribeAggregator::SetDefaultTouchInput(&Shell.World.World->Touch());
        Pd::Content::RegisterContent(Shell.Catalogue);
        Shell.Errors->RegisterProcessor(Failures, 1);
        // The shell's own views (the notice, the widgets), as the login flow preloads them.
        bool preloaded = false;
        Engine::Tasks::Forget(Shell.Resources->PreloadResourcesByLabelAsync<Engine::ObjectTemplate>(
                                  "SystemPack", Core::Runtime::ResourceStorage::ResourceOwners::UiOwner),
                              [](std::exception_ptr) {});
        for (int frame = 0; frame < 10 && !preloaded; ++frame) {
            Shell.World.Tick();
            preloaded = Shell.Resources->FindHandler("DialogSystemError") != nullptr;
        }
    }

    ~PendrixTest() override {
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
        Core::Runtime::EngineTools::Aggregators::SubscribeAggregator::SetDefaultTouchInput(nullptr);
        Engine::Platform::Haptics::ResetForTests();
    }

    // A second launch in one test ends the first module as the shell would: its views close and
    // the shared dictionary starts afresh.
    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        if (_launched) {
            Stop();
            for (const char* layer : {App::Runtime::Ui::UiLayers::Dialog, App::Runtime::Ui::UiLayers::Screen})
                Shell.Ui->CloseAllInLayer(layer, false);
            Shell.Texts->Terminate();
            Shell.Texts->Initialize();
            Shell.Texts->LoadDictionary("Localizations/Universal");
            DependencyScope::Game().UnbindAll();
            DependencyScope::UserState().UnbindAll();
        }
        _launched = true;
        _entry = std::make_shared<Entry>("Pendrix");
        Shell.Load(*_entry, userId);
        return _entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        _entry->Initialize();
        _started = true;
        return _entry;
    }
    // A started module for a user who confirmed the privacy policy and finished the tutorial.
    std::shared_ptr<Entry> StartPlaying(const std::string& userId = "player-1") {
        StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Tutorial": {"IsSelectAndPlaceTutorialCompleted": true}})",
                    userId);
        return LaunchAndStart(userId);
    }
    void Stop() {
        if (_entry && _started) _entry->Terminate();
        _started = false;
        _entry.reset();
    }

    static std::string Key(const std::string& userId = "player-1") { return "UserState_Pendrix_" + userId; }
    void StoreRecord(const std::string& json, const std::string& userId = "player-1") { Shell.Store->SetString(Key(userId), json); }
    std::string StoredRecord(const std::string& userId = "player-1") { return Shell.Stored(Key(userId)).value_or("<none>"); }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    std::shared_ptr<Controller> State() { return Get<Controller>(); }
    std::shared_ptr<Executor> Commands() { return Get<Executor>(); }
    Pd::Definitions::DefinitionsHolder& Defs() { return *Get<Pd::Definitions::DefinitionsHolder>(); }
    Pd::Logic::PlaceItem::ItemPlacingLogic& Placing() { return *Get<Pd::Logic::PlaceItem::ItemPlacingLogic>(); }
    Pd::Logic::SceneBuilding::SceneBuildLogic& Scene() { return *Get<Pd::Logic::SceneBuilding::SceneBuildLogic>(); }
    Pd::Logic::Basket::BasketsLogic& Counters() { return *Get<Pd::Logic::Basket::BasketsLogic>(); }
    Pd::Logic::LevelChangingLogic& Levels() { return *Get<Pd::Logic::LevelChangingLogic>(); }
    Pd::Logic::StepBackLogic& Steps() { return *Get<Pd::Logic::StepBackLogic>(); }
    Screen* GameScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    SoftTutorial* Tutorial() { return Shell.View<SoftTutorial>(App::Runtime::Ui::UiLayers::Dialog); }
    DialogWin* Win() { return Shell.View<DialogWin>(App::Runtime::Ui::UiLayers::Dialog); }
    PrivacyDialog* Privacy() { return Shell.View<PrivacyDialog>(App::Runtime::Ui::UiLayers::Dialog); }

    void RunFrames(int frames) { Shell.World.Tick(frames); }
    void RunSeconds(float seconds) { Shell.World.Tick(static_cast<int>(seconds * FramesPerSecond + 0.5f)); }

    // ---- touching ----

    glm::vec2 ScreenPointOf(glm::vec3 world) {
        auto* camera = Get<Pd::SceneProvider::PendrixSceneProvider>()->Camera();
        glm::vec3 point = camera->WorldToScreenPoint(world, Engine::Ui::CanvasScreen::Size());
        return {point.x, point.y};
    }
    // A finger down for one frame and up in the next.
    void Tap(glm::vec2 screenPoint) {
        auto& touch = Shell.World.World->Touch();
        touch.SetPointer(0, true, screenPoint);
        RunFrames(1);
        touch.SetPointer(0, false, screenPoint);
        RunFrames(1);
    }
    void TapWorld(glm::vec3 world) { Tap(ScreenPointOf(world)); }
    void ClickBasket(int index) {
        auto& widgets = GameScreen()->Strip()->Baskets();
        ASSERT_LT(static_cast<std::size_t>(index), widgets.size());
        // Scrolled into view first, as a player would.
        auto& rect = Engine::Ui::RectOf(widgets[static_cast<std::size_t>(index)]->GetSceneObject());
        auto* scroll = GameScreen()->Strip()->ScrollView();
        scroll->SetHorizontalNormalizedPosition(
            Core::Runtime::Helpers::PositionOfVisibilityHorizontally(*scroll, rect.LocalPosition().x, rect.Size().x));
        Shell.Click(widgets[static_cast<std::size_t>(index)]->GetSceneObject());
    }
    void Click(Engine::Ui::Button* button) {
        ASSERT_NE(button, nullptr);
        Shell.Click(button->GetSceneObject());
    }
    // Taps the offered slot at this first cell; fails the test when none is offered there.
    void TapSlotAt(glm::ivec2 position) {
        for (const auto& slot : Placing().Slots().Slots()) {
            if (slot.Start == position) {
                TapWorld(slot.SlotObject->GetTransform().Position());
                return;
            }
        }
        ADD_FAILURE() << "no slot at " << position.x << "," << position.y;
    }
    // Selects basket b (when it is not already) and taps the slot at the position.
    void Place(int basket, glm::ivec2 position) {
        if (Placing().BasketIndex() != basket) ClickBasket(basket);
        TapSlotAt(position);
    }
    // Fills the current box through baskets and slots, as a player would.
    void FillBox() {
        auto solution = SolveLevel(Defs(), State()->Progress()->GetCurrentLevel());
        ASSERT_TRUE(solution) << "the level can't be filled";
        for (const auto& step : *solution) Place(step.Basket, step.Position);
        ASSERT_TRUE(Placing().IsLevelCompleted());
    }
    // Fills the box, presses Continue and lets the transition run out; a stage's end also
    // presses Continue in the win dialog.
    void FinishLevel() {
        FillBox();
        bool lastOfStage = !State()->Progress()->CanChangeLevel();
        Click(GameScreen()->ButtonOk());
        if (!lastOfStage) {
            RunSeconds(3.0f);
            return;
        }
        RunFrames(3);
        ASSERT_NE(Win(), nullptr);
        Shell.Click(Win()->ButtonContinue()->GetSceneObject());
        RunSeconds(1.0f);
    }

    // The back key as the shell routes it: the views of the layers "Error", "Loader", "Dialog"
    // and "Screen", newest first; true when one consumed it.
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

    std::vector<LoggedEvent> Events(const std::string& name) const {
        std::vector<LoggedEvent> events;
        for (auto& logged : Shell.LoggedEvents())
            if (logged.Name == name) events.push_back(logged);
        return events;
    }

    ShellWorld Shell;
    std::shared_ptr<RecordingProcessor> Failures = std::make_shared<RecordingProcessor>();

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
    bool _launched = false;
};

} // namespace PendrixTesting
