/*
 * Runs the views of the matching game, from the pictures and lines up to the screen and the task
 * that opens it. LoadUiTask creates ScreenZintra, which fills both columns from the current level
 * and follows the finger: updates remember the last picture touched in each column and the release
 * compares the two. The answer goes out as a command, and the score bar redraws when the stored
 * score reports a change. After the last pair the win dialog calls back into the screen, which
 * clears the level, moves on and builds the next. InjectMembers has to run before BuildView, which
 * uses what it resolved.
 */
#include <string>
#include <utility>

#include "core/helpers/EnumerableExtensions.h"
#include "core/helpers/ListExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "core/ui/canvas/CanvasLayerCollection.h"
#include "engine/base/Exceptions.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "games/Zintra/ZintraModule.h"
#include "shell/ui/UiLayers.h"

namespace Games::Zintra {

using App::Runtime::DependencyInjection::DependencyScope;
using App::Runtime::Ui::Widgets::Button::ButtonConfig;
using Localizations::GameLocalizationManager;
namespace Tw = Engine::Tweening;

namespace Ui::Widgets {

void WidgetCandidate::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _definitionsHolder = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

// The id is looked up first, so an unknown one fails before anything on the picture has changed.
// Left picks the pair's first sprite, otherwise the second; both overlays are switched off because
// the template does not do it.
void WidgetCandidate::BuildView(const std::string& pairId, bool left) {
    const auto& pair = _definitionsHolder->PairOf(pairId);
    _pairId = pairId;
    if (auto* face = _imageFace.Get())
        face->SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(left ? pair.FirstSprite : pair.SecondSprite));
    if (auto* selected = _imageSelected.Get()) selected->GetSceneObject().SetActive(false);
    if (auto* wrong = _imageWrongSelected.Get()) wrong->GetSceneObject().SetActive(false);
}

void WidgetCandidate::SetCompleted() {
    if (auto* selected = _imageSelected.Get()) selected->GetSceneObject().SetActive(true);
    // FindWidgetCandidate passes over a completed picture from now on. BuildView does not set the
    // flag back; the next level gets new pictures.
    _isCompleted = true;
}

// Starts a one-second fade to nothing, tagged with the owner so that TryMatch can end it early.
// The overlay stays active at alpha 0 afterwards, which is why the colour is set again at each
// start.
Tw::Tween WidgetCandidate::ShowAndHideCompletedWrong(const Engine::Object* owner) {
    auto& wrong = Engine::Deref(_imageWrongSelected.Get(), "The picture has no wrong-answer overlay");
    wrong.SetColor(Engine::Color::White());
    wrong.GetSceneObject().SetActive(true);
    return Tw::DoFade(wrong, 0.0f, 1.0f).SetEase(Tw::Ease::OutQuad).SetId(owner);
}

void WidgetCandidates::BuildView(const std::vector<std::string>& pairs, bool left) {
    auto& uiManager = Engine::Deref(GetUiManager(), "The column is not initialized");
    // Shuffles a copy, so the level's own list keeps its order and the two columns are mixed
    // independently. The ids and the widgets share one index from here on.
    _candidates = pairs;
    Core::Runtime::Helpers::Shuffle(_candidates);
    _widgetCandidates.clear();
    for (const auto& id : _candidates) {
        auto* candidate = uiManager.CreateInnerView<WidgetCandidate>(this, WidgetCandidateName, GetTransform());
        auto& made = Engine::Deref(candidate, "The picture template has no picture");
        made.BuildView(id, left);
        _widgetCandidates.emplace_back(&made);
    }
}

// Compares addresses, not ids, and returns -1 for a picture of the other column; the screen tells
// the columns apart that way. The argument must not be null, because a reference to a destroyed
// picture would compare equal.
std::int32_t WidgetCandidates::GetWidgetIndex(const WidgetCandidate* widget) const {
    for (std::size_t i = 0; i < _widgetCandidates.size(); ++i)
        if (_widgetCandidates[i].Get() == widget) return static_cast<std::int32_t>(i);
    return -1;
}

// The index has to come from GetWidgetIndex and not be -1: cast to size_t that is a huge number,
// and at throws std::out_of_range.
const std::string& WidgetCandidates::GetWidgetIdByIndex(std::int32_t index) const {
    return _candidates.at(static_cast<std::size_t>(index));
}

WidgetCandidate* WidgetCandidates::GetWidgetByIndex(std::int32_t index) const {
    return _widgetCandidates.at(static_cast<std::size_t>(index)).Get();
}

void WidgetCandidates::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    _widgetCandidates.clear();
}

void WidgetLine::BuildView(glm::vec3 start, glm::vec3 finish) {
    auto& transform = GetTransform();
    // The object has to move before finish is converted, since the points are relative to it. With
    // a start of (100, 200), a finish of (400, 50) and no scaling or rotation the second point is
    // (300, -150); under a canvas scaled by 2 it is (150, -75).
    transform.SetPosition({start.x, start.y, 0.0f});
    glm::vec3 local = transform.InverseTransformPoint({finish.x, finish.y, 0.0f});
    if (auto* line = _line.Get()) line->SetPoints({{0.0f, 0.0f}, {local.x, local.y}});
}

Tw::Tween WidgetLine::Hide(const Engine::Object* owner) {
    auto& line = Engine::Deref(_line.Get(), "The line widget has no line");
    return Tw::DoFade(line, 0.0f, 1.0f).SetEase(Tw::Ease::OutQuad).SetId(owner);
}

void WidgetProgressTrackerItem::SetNumber(std::int32_t number) {
    if (auto* label = _labelNumber.Get()) label->SetText(std::to_string(number));
}

void WidgetProgressTracker::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _definitionsHolder = injector.Resolve<Definitions::DefinitionsHolder>();
}

// The state picks both the class and the template name, and the two must belong together.
// Completed cells get no number because their template has a tick in place of the label.
WidgetProgressTrackerItem* WidgetProgressTracker::BuildItem(State state, std::int32_t levelNumber) {
    auto& uiManager = Engine::Deref(GetUiManager(), "The tracker is not initialized");
    auto& container = Engine::Deref(_containerItems.Get(), "The tracker has no cell container");
    WidgetProgressTrackerItem* item = nullptr;
    switch (state) {
    case State::Completed:
        item = uiManager.CreateInnerView<WidgetProgressTrackerItemCompleted>(this, "WidgetProgressTrackerItemCompleted", container.GetTransform());
        break;
    case State::InProgress:
        item = uiManager.CreateInnerView<WidgetProgressTrackerItemInProgress>(this, "WidgetProgressTrackerItemInProgress",
                                                                              container.GetTransform());
        break;
    case State::NotStarted:
        item = uiManager.CreateInnerView<WidgetProgressTrackerItemNotStarted>(this, "WidgetProgressTrackerItemNotStarted",
                                                                              container.GetTransform());
        break;
    }
    auto& made = Engine::Deref(item, "The cell template has no cell");
    // Cells count from 1 for the player.
    if (state != State::Completed) made.SetNumber(levelNumber + 1);
    return &made;
}

// Makes the cells up to the current level and beyond it, then spreads them around the current one.
// In virtual mode all stored levels count as completed and the virtual ones follow: with 10 levels
// and virtual level 2, cells 0 to 11 are completed, cell 12 is in progress and shows 13, and
// _current is 12.
void WidgetProgressTracker::BuildView() {
    auto& progress = *_userStateController->Progress();
    const auto count = static_cast<std::int32_t>(_definitionsHolder->Levels.Levels.size());
    _cells.clear();
    auto add = [this](State state, std::int32_t number) { _cells.push_back({state, number, BuildItem(state, number)}); };
    if (!progress.InVirtualMode()) {
        for (std::int32_t i = 0; i < count; ++i) {
            add(i < progress.Level() ? State::Completed : i == progress.Level() ? State::InProgress : State::NotStarted, i);
            if (i == progress.Level()) _current = _cells.size() - 1;
        }
    } else {
        for (std::int32_t i = 0; i < count; ++i) add(State::Completed, i);
        for (std::int32_t j = 0; j <= progress.VirtualLevel(); ++j) {
            add(j < progress.VirtualLevel() ? State::Completed : State::InProgress, count + j);
            if (j == progress.VirtualLevel()) _current = _cells.size() - 1;
        }
    }
    const auto start = static_cast<std::int32_t>(_cells.size());
    for (std::int32_t i = 0; i < CellsAhead; ++i) add(State::NotStarted, start + i);

    auto half = [](const Cell& cell) { return Engine::Ui::RectOf(cell.Item->GetSceneObject()).Rect().Width() / 2.0f; };
    const float g = _itemSpace;
    // The current cell keeps its place and x walks outwards from its edge. With a gap of 14, a
    // current width of 120 and completed cells of 70, x starts at -74, the first cell's centre
    // lies at -109 and the next one's at -193.
    float x = -(half(_cells[_current]) + g);
    for (std::size_t i = _current; i-- > 0;) {
        x -= half(_cells[i]);
        Engine::Ui::RectOf(_cells[i].Item->GetSceneObject()).SetAnchoredPosition({x, 0.0f});
        x -= half(_cells[i]) + g;
    }
    x = half(_cells[_current]) + g;
    for (std::size_t i = _current + 1; i < _cells.size(); ++i) {
        x += half(_cells[i]);
        Engine::Ui::RectOf(_cells[i].Item->GetSceneObject()).SetAnchoredPosition({x, 0.0f});
        x += half(_cells[i]) + g;
    }
}

void WidgetLevelIq::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _definitionsHolder = injector.Resolve<Definitions::DefinitionsHolder>();
}

void WidgetLevelIq::BuildView() {
    // The event only reports later changes, so the first value is drawn by hand below. The screen
    // builds the bar once and keeps it across levels.
    Engine::Deref(GetSubscribeAggregator(), "The score bar is not initialized")
        .ListenGameEvent(_userStateController->Iq()->OnIqStateChanged(), Core::Runtime::Events::GameEvent<>::Handler(this, &WidgetLevelIq::UpdateIq));
    UpdateIq();
}

void WidgetLevelIq::UpdateIq() {
    const std::int32_t iq = _userStateController->Iq()->CurrentIq();
    // Dividing as doubles keeps the fraction: 30 of 120 fills a quarter of the bar, where whole
    // numbers would give 0.
    const std::int32_t maximum = _definitionsHolder->Iq.Maximum;
    // A maximum of 0 has no proportion; the bar stays empty.
    const float value = maximum == 0 ? 0.0f : static_cast<float>(static_cast<double>(iq) / static_cast<double>(maximum));
    if (auto* slider = _slider.Get()) slider->SetValue(value);
    if (auto* label = _labelRequired.Get()) label->SetText(GameLocalizationManager::GetCurrentIq(*_localizationManager, iq));
}

} // namespace Ui::Widgets

namespace Ui::Dialogs {

void DialogZintraWin::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _analytics = injector.Resolve<Analytics::AnalyticsEventManager>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
}

void DialogZintraWin::BuildView(std::function<void()> onContinue) {
    auto& uiManager = Engine::Deref(GetUiManager(), "The win dialog is not initialized");
    auto& progress = *_userStateController->Progress();
    _onContinue = std::move(onContinue);
    _feedbackLogic->NotifyDialogWinShow();
    // The progress still points at the level just finished; the change comes only in
    // ScreenZintra::Continue.
    _analytics->SendCompleteLevel(progress.Level(), progress.VirtualLevel());
    auto& button = Engine::Deref(_widgetButtonContinue.Get(), "The win dialog has no Continue button");
    // The button is part of the template and has to be added as an inner view before it is built;
    // the same goes for the screen's score bar, tracker and columns.
    uiManager.AddInnerView(this, &button);
    button.BuildView(ButtonConfig::Create()
                         .SetLabel(GameLocalizationManager::GetDialogWinButtonContinue(*_localizationManager))
                         .SetActiveClick([this] { HandleContinue(); }));
    // Without any win picture the dialog shows none.
    auto dialogWin = Core::Runtime::Helpers::GetRandomElement(_defs->Dialogs.Dialogs);
    if (auto* face = _imageFace.Get()) {
        if (dialogWin.Image.empty()) face->GetSceneObject().SetActive(false);
        else face->SetSprite(_resourceManager->LoadResourcePreloaded<Engine::Ui::Sprite>(dialogWin.Image));
    }
    if (auto* label = _labelCurrentIq.Get())
        label->SetText(GameLocalizationManager::GetCurrentIq(*_localizationManager, _userStateController->Iq()->CurrentIq()));
    // Best is a fixed number from the definitions, not a record of what the player has reached.
    if (auto* label = _labelBestIq.Get()) label->SetText(GameLocalizationManager::GetBestIq(*_localizationManager, _defs->Iq.Best));
    if (auto* animator = _animator.Get()) animator->BuildSequence(static_cast<const Engine::Object*>(this), std::string(ShowSequence));
}

void DialogZintraWin::HandleContinue() {
    // Once: the dialog closes inside the action, and a second press must not change level twice.
    if (_continued) return;
    _continued = true;
    _feedbackLogic->NotifyButtonClicked();
    auto& progress = *_userStateController->Progress();
    _analytics->SendClickContinue(progress.Level(), progress.VirtualLevel());
    // Comes last, because the action closes this dialog and changes the level, which the event
    // above still has to report as it was.
    if (_onContinue) _onContinue();
}

void DialogZintraSoftTutorial::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _analytics = injector.Resolve<Analytics::AnalyticsEventManager>();
}

void DialogZintraSoftTutorial::BuildView() {
    if (auto* label = _labelTutorial.Get()) label->SetText(GameLocalizationManager::GetTutorial(*_localizationManager));
    Engine::Deref(GetSubscribeAggregator(), "The soft tutorial is not initialized")
        .ListenGameEvent(_userStateController->Tutorial()->OnTutorialCompleted(),
                         Core::Runtime::Events::GameEvent<>::Handler(this, &DialogZintraSoftTutorial::HandleTutorialCompleted));
}

void DialogZintraSoftTutorial::HandleTutorialCompleted() {
    _analytics->SendCompleteTutorial();
    HandleCloseClicked();
}

} // namespace Ui::Dialogs

namespace Ui::Screen {

void ScreenZintra::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _userStateController = injector.Resolve<UserState::Controller::UserStateController>();
    _commandExecutor = injector.Resolve<UserState::CommandExecutor>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
}

// Sets up what outlasts a single level, the score bar and the finger handlers, and leaves the rest
// to BuildLevel. The handlers are hooked up last, when the columns they search are in place.
void ScreenZintra::BuildView() {
    using Handler = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator::FingerHandler;
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& levelIq = Engine::Deref(_widgetLevelIq.Get(), "The screen has no score bar");
    uiManager.AddInnerView(this, &levelIq);
    levelIq.BuildView();
    BuildLevel();
    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "The screen is not initialized");
    subscriptions.ListenFingerDown(Handler(this, &ScreenZintra::HandleFingerDown));
    subscriptions.ListenFingerUpdate(Handler(this, &ScreenZintra::HandleFingerUpdate));
    subscriptions.ListenFingerUp(Handler(this, &ScreenZintra::HandleFingerUp));
}

// Serves the first level and each later one. ClearLevel has to run before it is called again,
// since it adds the same three views once more, and it takes the level from the stored progress.
void ScreenZintra::BuildLevel() {
    auto& uiManager = *GetUiManager();
    auto& tracker = Engine::Deref(_widgetProgressTracker.Get(), "The screen has no level tracker");
    auto& left = Engine::Deref(_widgetCandidatesLeft.Get(), "The screen has no left column");
    auto& right = Engine::Deref(_widgetCandidatesRight.Get(), "The screen has no right column");
    uiManager.AddInnerView(this, &tracker);
    tracker.BuildView();
    auto level = _userStateController->Progress()->LevelDef();
    uiManager.AddInnerView(this, &left);
    left.BuildView(level->Pairs, true);
    uiManager.AddInnerView(this, &right);
    right.BuildView(level->Pairs, false);
}

// Takes the tracker and the columns out as inner views but keeps the pointers, since BuildLevel
// adds the same objects again. Lines are different: they were created for one attempt, so their
// references are dropped too. The score bar is left alone.
void ScreenZintra::ClearLevel() {
    _matches = 0;
    for (auto* view : std::initializer_list<WidgetBase*>{_widgetProgressTracker.Get(), _widgetCandidatesLeft.Get(), _widgetCandidatesRight.Get()})
        if (view && view->IsInitialized()) RemoveInnerView(view);
    for (auto& line : _widgetLines)
        if (auto* alive = line.Get()) RemoveInnerView(alive);
    _widgetLines.clear();
}

void ScreenZintra::HandleFingerDown(const Engine::Input::Finger&) {}

// Goes through the hits in order. An input blocker met before an open picture ends the search with
// null, so pictures behind it do not react; completed pictures are passed over.
Widgets::WidgetCandidate* ScreenZintra::FindWidgetCandidate(const std::vector<Engine::Ui::RaycastResult>& hits) const {
    for (const auto& hit : hits) {
        if (!hit.Object) continue;
        if (hit.Object->GetComponent<Core::Runtime::Ui::CanvasVisualizer::InputBlocker>()) return nullptr;
        auto* candidate = hit.Object->GetComponent<Widgets::WidgetCandidate>();
        if (candidate && !candidate->IsCompleted()) return candidate;
    }
    return nullptr;
}

void ScreenZintra::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    // Each column remembers its own last picture and a finger over empty space changes neither, so
    // a drag works in both directions. Touching left 2, right 0, empty space and then right 3
    // leaves the pair 2 and 3.
    auto* candidate = FindWidgetCandidate(Engine::Ui::GraphicRaycaster::RaycastAll(finger.ScreenPosition));
    if (!candidate) return;
    if (auto* left = _widgetCandidatesLeft.Get(); left && left->GetWidgetIndex(candidate) != -1) _lastLeftIndex = left->GetWidgetIndex(candidate);
    if (auto* right = _widgetCandidatesRight.Get(); right && right->GetWidgetIndex(candidate) != -1)
        _lastRightIndex = right->GetWidgetIndex(candidate);
}

void ScreenZintra::HandleFingerUp(const Engine::Input::Finger&) {
    // The match is tried before the indices are reset; the reset keeps a picture from this drag
    // out of the next one.
    TryMatch();
    _lastLeftIndex = -1;
    _lastRightIndex = -1;
}

void ScreenZintra::TryMatch() {
    if (_lastLeftIndex == -1 || _lastRightIndex == -1) return;
    const auto* self = static_cast<const Engine::Object*>(this);
    // The previous wrong answer's line and flashes end now.
    Tw::Kill(self, true);
    auto& leftColumn = *_widgetCandidatesLeft;
    auto& rightColumn = *_widgetCandidatesRight;
    auto* left = leftColumn.GetWidgetByIndex(_lastLeftIndex);
    auto* right = rightColumn.GetWidgetByIndex(_lastRightIndex);
    // Ids decide, not indices: the columns are shuffled apart, so left 2 may well belong to right
    // 0.
    const bool correct = leftColumn.GetWidgetIdByIndex(_lastLeftIndex) == rightColumn.GetWidgetIdByIndex(_lastRightIndex);
    auto& pivot = Engine::Deref(_pivotLineContainer.Get(), "The screen has no line container");
    auto* line = GetUiManager()->CreateInnerView<Widgets::WidgetLine>(this, correct ? WidgetLineCorrectName : WidgetLineIncorrectName,
                                                                       pivot.GetTransform());
    auto& made = Engine::Deref(line, "The line template has no line");
    made.BuildView(left->GetTransform().Position(), right->GetTransform().Position());
    _widgetLines.emplace_back(&made);

    if (!correct) {
        _feedbackLogic->NotifyMatchWrong();
        // A reference, not a plain pointer, because the line can be gone before the fade
        // completes.
        Engine::Ref<Widgets::WidgetLine> ref = &made;
        made.Hide(self).OnComplete([this, ref] {
            auto* alive = ref.Get();
            if (!alive) return;
            // Erased from the list while the line still exists; once it is removed the comparison
            // might no longer find it.
            std::erase_if(_widgetLines, [alive](const Engine::Ref<Widgets::WidgetLine>& entry) { return entry.Get() == alive; });
            RemoveInnerView(alive);
        });
        left->ShowAndHideCompletedWrong(self);
        right->ShowAndHideCompletedWrong(self);
        _commandExecutor->ExecuteAddIncorrectAnswerCommand();
        return;
    }
    _feedbackLogic->NotifyMatchSuccess();
    left->SetCompleted();
    right->SetCompleted();
    ++_matches;
    // The score is updated before the win dialog is built, because that dialog reads the current
    // score and has to include the last answer.
    _commandExecutor->ExecuteAddCorrectAnswerCommand();
    if (_matches == static_cast<std::int32_t>(_userStateController->Progress()->LevelDef()->Pairs.size())) {
        auto* dialog = GetUiManager()->CreateDialog<Dialogs::DialogZintraWin>(DialogWinName, App::Runtime::Ui::Options::Popup);
        // The callback passes null when the dialog is already gone, and Continue accepts that.
        Engine::Ref<Dialogs::DialogZintraWin> dialogRef(dialog);
        Engine::Deref(dialog, "The win dialog was not created").BuildView([this, dialogRef] { Continue(dialogRef.Get()); });
    }
}

// The order matters: the old views go first, the command moves the progress on, and BuildLevel
// then reads the new level from it. The dialog closes last because it owns the callback that is
// running.
void ScreenZintra::Continue(Dialogs::DialogZintraWin* dialog) {
    ClearLevel();
    _commandExecutor->ExecuteChangeLevelCommand();
    BuildLevel();
    if (dialog) GetUiManager()->CloseView(dialog);
}

} // namespace Ui::Screen

namespace Load {

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenZintra>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    // Copied so that the callbacks do not hold on to this task, which can be over when they run.
    auto uiManager = _uiManager;
    auto openSoftTutorial = [uiManager] {
        auto* tutorial = uiManager->CreateDialog<Ui::Dialogs::DialogZintraSoftTutorial>("DialogZintraSoftTutorial",
                                                                                       App::Runtime::Ui::Options::SoftTutorial);
        Engine::Deref(tutorial, "The soft tutorial was not created").BuildView();
    };
    // The gate's close action runs whenever the gate ends, also when the views are torn down at
    // the end of the run: the tutorial opens on the next frame through the screen's tasks, which
    // end with the screen, so no dialog is made while the view system is going away.
    Engine::Ref<Ui::Screen::ScreenZintra> screenRef(screen);
    auto openAfterGate = [screenRef, openSoftTutorial] {
        auto* alive = screenRef.Get();
        if (!alive || !alive->GetTaskAggregator()) return;
        alive->GetTaskAggregator()->LaunchOnNextFrame(openSoftTutorial);
    };
    if (!controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) {
        auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogZintraPrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                       App::Runtime::Ui::Options::PopupNotCloseable);
        Engine::Deref(dialog, "The privacy dialog was not created").BuildView(openAfterGate);
        // Returning here keeps the tutorial from opening while the privacy dialog is still up;
        // openAfterGate brings it later.
        return;
    }
    if (!controller->Tutorial()->IsTutorialCompleted()) openSoftTutorial();
}

} // namespace Load

} // namespace Games::Zintra
