/*
 * Lets the player match pictures across two columns by touch and shows how it went. ScreenZintra
 * is the hub: its finger handlers take the touches, FindWidgetCandidate picks a picture out of the
 * raycast hits, a column can turn that picture into an index, and TryMatch has the last index of
 * each side to work from. The tracker, the score bar and the win dialog hold the user state
 * controller themselves instead of being fed by the screen. Where a view declares
 * SetTemplateFields or InjectMembers, these supply the parts and services that BuildView relies
 * on, so they have to come first.
 */
#pragma once
// Zintra's views: the pictures and their columns, the answer lines, the level tracker and the
// score bar, the matching screen, the win dialog, the soft tutorial and the privacy gate. Part
// of ZintraModule.h.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/resources/ResourceManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/UiLine.h"
#include "games/skeleton/Skeleton/Views.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Zintra::Ui::Widgets {

// One picture of a pair. Both pictures of a pair are built from the same id and differ only in the
// `left` flag, so the id alone says which pair this is, not which side it stands on.
class WidgetCandidate : public App::Runtime::Ui::WidgetGameBase {
public:
    // Only stores the three images; a null is accepted here and comes back from the matching
    // accessor, so a caller of ImageFace, ImageSelected or ImageWrongSelected has to reckon with
    // it.
    void SetTemplateFields(Engine::Ui::Image* imageFace, Engine::Ui::Image* imageSelected, Engine::Ui::Image* imageWrongSelected) {
        _imageFace = imageFace;
        _imageSelected = imageSelected;
        _imageWrongSelected = imageWrongSelected;
    }

    // The pair's first picture in the left column, its second in the right one.
    void BuildView(const std::string& pairId, bool left);
    void SetCompleted();
    // The wrong overlay shown opaque and faded out in 1 s; the tween carries `owner` as its id.
    Engine::Tweening::Tween ShowAndHideCompletedWrong(const Engine::Object* owner);

    // Kept as a flag of its own, so whether a picture is matched can be asked without reading the
    // state of its overlays.
    bool IsCompleted() const { return _isCompleted; }
    const std::string& PairId() const { return _pairId; }
    Engine::Ui::Image* ImageFace() const { return _imageFace.Get(); }
    Engine::Ui::Image* ImageSelected() const { return _imageSelected.Get(); }
    Engine::Ui::Image* ImageWrongSelected() const { return _imageWrongSelected.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    // Both shared pointers are empty until they are injected, so nothing that needs the
    // definitions or the pictures may run before InjectMembers.
    std::shared_ptr<Definitions::DefinitionsHolder> _definitionsHolder;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    Engine::Ref<Engine::Ui::Image> _imageFace;
    Engine::Ref<Engine::Ui::Image> _imageSelected;
    Engine::Ref<Engine::Ui::Image> _imageWrongSelected;
    std::string _pairId;
    // A new picture starts unmatched. The class declares SetCompleted but no opposite, so a caller
    // has no call that opens a matched picture again.
    bool _isCompleted = false;
};

// A column of pictures: its template arranges the children.
class WidgetCandidates : public App::Runtime::Ui::WidgetGameBase {
public:
    static constexpr const char* WidgetCandidateName = "WidgetCandidate";

    // The ids in an order of the column's own, one picture each.
    void BuildView(const std::vector<std::string>& pairs, bool left);
    // -1 when the picture is not in this column.
    std::int32_t GetWidgetIndex(const WidgetCandidate* widget) const;
    // Hands out a reference, not a copy: a caller that needs the id beyond the next rebuild of the
    // column has to copy it. The -1 of GetWidgetIndex means no position at all, so test for it
    // before passing an index on to this method or the next.
    const std::string& GetWidgetIdByIndex(std::int32_t index) const;
    WidgetCandidate* GetWidgetByIndex(std::int32_t index) const;
    // Counts the pictures of this side only. With one picture for each id, a level of five pairs
    // gives 5 in each column, not 10, and the positions run from 0 to 4. The cast gives it the
    // signed type of the indices, so that comparing it with a -1 works as expected.
    std::int32_t Count() const { return static_cast<std::int32_t>(_widgetCandidates.size()); }
    void CustomTerminate() override;

private:
    // Each column has its own order, so equal indices do not mean equal pairs. With a, b, c on the
    // left and c, a, b on the right, left index 0 belongs with right index 1, since both stand for
    // a. Compare ids, never positions.
    std::vector<std::string> _candidates;
    std::vector<Engine::Ref<WidgetCandidate>> _widgetCandidates;
};

// One drawn connection between two points. It keeps the line part alone and not the points, so
// whoever needs to know which pictures it joins has to remember that elsewhere.
class WidgetLine : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::Ui::UiLine* line) { _line = line; }

    // From the start to the finish, two world points of which x and y count.
    void BuildView(glm::vec3 start, glm::vec3 finish);
    // The line's alpha to 0 in 1 s; the tween carries `owner` as its id.
    Engine::Tweening::Tween Hide(const Engine::Object* owner);

    Engine::Ui::UiLine* Line() const { return _line.Get(); }

private:
    Engine::Ref<Engine::Ui::UiLine> _line;
};

// The common base of the three kinds of cell. It owns the number label, so code that fills in a
// level number can work through this type and need not know the state of the cell.
class WidgetProgressTrackerItem : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::Ui::Text* labelNumber) { _labelNumber = labelNumber; }
    void SetNumber(std::int32_t number);
    Engine::Ui::Text* LabelNumber() const { return _labelNumber.Get(); }

private:
    Engine::Ref<Engine::Ui::Text> _labelNumber;
};
// The three subclasses add no members. They exist to be distinct types, each with its own
// registered name at the end of the header, so a cell's state can be told from its type.
class WidgetProgressTrackerItemCompleted : public WidgetProgressTrackerItem {};
class WidgetProgressTrackerItemInProgress : public WidgetProgressTrackerItem {};
class WidgetProgressTrackerItemNotStarted : public WidgetProgressTrackerItem {};

// A strip of level cells with the current level at its origin.
class WidgetProgressTracker : public App::Runtime::Ui::WidgetGameBase {
public:
    // The values do not follow the course of play: NotStarted is 1 and InProgress is 2. Compare
    // states for equality only, as a test with less-than would put a level in progress after one
    // not yet started.
    enum class State { Completed = 0, NotStarted = 1, InProgress = 2 };
    static constexpr int CellsAhead = 20;

    void SetTemplateFields(Engine::Transform* containerItems, float itemSpace) {
        // The container arrives as a transform but is kept as its scene object. The test is needed
        // because GetSceneObject is called through the pointer; a null transform is stored as a
        // null container.
        _containerItems = containerItems ? &containerItems->GetSceneObject() : nullptr;
        _itemSpace = itemSpace;
    }

    void BuildView();
    // Returns the base type whatever the state, which is enough to set the number and to store the
    // item in a Cell.
    WidgetProgressTrackerItem* BuildItem(State state, std::int32_t levelNumber);

    // Keeps state and number beside the widget, so the strip can be read without asking its items.
    // Neither has an initialiser: a plain local Cell leaves both indeterminate, while empty braces
    // give Completed with number 0. Fill in all three members when adding one.
    struct Cell {
        State CellState;
        std::int32_t Number;
        Engine::Ref<WidgetProgressTrackerItem> Item;
    };
    const std::vector<Cell>& Cells() const { return _cells; }
    // An index into Cells, not a level number. It is also 0 while there are no cells, so check
    // that the list is not empty before using it. It is unsigned: for cell 2 with the current one
    // at 5, a plain subtraction wraps round to a huge value instead of giving -3, so convert to a
    // signed type first.
    std::size_t CurrentCell() const { return _current; }
    float ItemSpace() const { return _itemSpace; }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::shared_ptr<Definitions::DefinitionsHolder> _definitionsHolder;
    Engine::Ref<Engine::SceneObject> _containerItems;
    // Stays zero until SetTemplateFields has run, so a strip laid out earlier would have no
    // distance to work with.
    float _itemSpace = 0.0f;
    std::vector<Cell> _cells;
    std::size_t _current = 0;
};

// The score bar: filled in proportion to the score, with its text.
class WidgetLevelIq : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::Ui::Slider* slider, Engine::Ui::Text* labelRequired) {
        _slider = slider;
        _labelRequired = labelRequired;
    }

    // Follows the score until the widget ends.
    void BuildView();
    // Takes no score, so the injected members and the template parts must be in place before the
    // first call.
    void UpdateIq();

    Engine::Ui::Slider* Slider() const { return _slider.Get(); }
    Engine::Ui::Text* LabelRequired() const { return _labelRequired.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    // The leading colons start the lookup at the global namespace. Without them, a namespace
    // called Localizations inside one of the enclosing ones would be found first and change the
    // type.
    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<Definitions::DefinitionsHolder> _definitionsHolder;
    Engine::Ref<Engine::Ui::Slider> _slider;
    Engine::Ref<Engine::Ui::Text> _labelRequired;
};

} // namespace Games::Zintra::Ui::Widgets

namespace Games::Zintra::Ui::Dialogs {

using App::Runtime::Ui::Widgets::Button::WidgetButton;

class DialogZintraWin : public App::Runtime::Ui::DialogBase {
public:
    static constexpr const char* ShowSequence = "Show";

    void SetTemplateFields(NodwickAnimations::NodwickAnimator* animator, Engine::Ui::Image* imageFace, Engine::Ui::Text* labelCurrentIq,
                           Engine::Ui::Text* labelBestIq, WidgetButton* widgetButtonContinue) {
        _animator = animator;
        _imageFace = imageFace;
        _labelCurrentIq = labelCurrentIq;
        _labelBestIq = labelBestIq;
        _widgetButtonContinue = widgetButtonContinue;
    }

    // The callback is taken by value, so a caller may pass a temporary lambda. Whatever the lambda
    // captures by reference or pointer must still live when the player continues, which can be
    // long after this call returns.
    void BuildView(std::function<void()> onContinue);
    // Consumed without closing, also for a tap beside the dialog: only Continue goes on.
    bool NotifyBackPressed() override { return true; }

    WidgetButton* ButtonContinue() const { return _widgetButtonContinue.Get(); }
    Engine::Ui::Image* ImageFace() const { return _imageFace.Get(); }
    Engine::Ui::Text* LabelCurrentIq() const { return _labelCurrentIq.Get(); }
    Engine::Ui::Text* LabelBestIq() const { return _labelBestIq.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleContinue();

    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Analytics::AnalyticsEventManager> _analytics;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _animator;
    Engine::Ref<Engine::Ui::Image> _imageFace;
    Engine::Ref<Engine::Ui::Text> _labelCurrentIq;
    Engine::Ref<Engine::Ui::Text> _labelBestIq;
    Engine::Ref<WidgetButton> _widgetButtonContinue;
    // Empty until a callback is assigned, and calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> _onContinue;
    bool _continued = false;
};

// A hint over the screen that blocks nothing and closes at the first completion of the tutorial.
class DialogZintraSoftTutorial : public App::Runtime::Ui::DialogBase {
public:
    void SetTemplateFields(Engine::Ui::Text* labelTutorial) { _labelTutorial = labelTutorial; }

    // Unlike the win dialog's BuildView it takes no callback, so whoever opens the hint is not
    // told through it when the hint goes away.
    void BuildView();
    void HandleTutorialCompleted();

    Engine::Ui::Text* LabelTutorial() const { return _labelTutorial.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<Analytics::AnalyticsEventManager> _analytics;
    Engine::Ref<Engine::Ui::Text> _labelTutorial;
};

// All behaviour comes from the shared template, with ModuleTraits as the argument that ties it to
// this game. A class of its own, and not an alias, gives the dialog a distinct type that can carry
// its own registered name below.
class DialogZintraPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};

} // namespace Games::Zintra::Ui::Dialogs

namespace Games::Zintra::Ui::Screen {

class ScreenZintra : public App::Runtime::Ui::ScreenBase {
public:
    static constexpr const char* WidgetLineCorrectName = "WidgetLineCorrect";
    static constexpr const char* WidgetLineIncorrectName = "WidgetLineIncorrect";
    static constexpr const char* DialogWinName = "DialogZintraWin";

    void SetTemplateFields(Widgets::WidgetProgressTracker* widgetProgressTracker, Engine::Transform* pivotLineContainer,
                           Widgets::WidgetCandidates* widgetCandidatesLeft, Widgets::WidgetCandidates* widgetCandidatesRight,
                           Widgets::WidgetLevelIq* widgetLevelIq) {
        _widgetProgressTracker = widgetProgressTracker;
        // Only the container needs a null test, since it alone is dereferenced here; the other
        // parts are stored as they come, null or not.
        _pivotLineContainer = pivotLineContainer ? &pivotLineContainer->GetSceneObject() : nullptr;
        _widgetCandidatesLeft = widgetCandidatesLeft;
        _widgetCandidatesRight = widgetCandidatesRight;
        _widgetLevelIq = widgetLevelIq;
    }

    void BuildView();
    void BuildLevel();
    void ClearLevel();
    // Without parameters, it has the two last indices to judge by. A pair needs a choice on both
    // sides, so an index of -1 on either one means there is nothing to compare yet.
    void TryMatch();
    // A gesture is spread over the three handlers, so what one learns must be kept in members for
    // the next. The two last indices are held once for the whole screen, not once for each finger.
    void HandleFingerDown(const Engine::Input::Finger& finger);
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleFingerUp(const Engine::Input::Finger& finger);
    // The first hit that is an unmatched picture; the walk stops at a view that blocks the
    // background, so no answer is given through a dialog.
    Widgets::WidgetCandidate* FindWidgetCandidate(const std::vector<Engine::Ui::RaycastResult>& hits) const;

    std::int32_t LastLeftIndex() const { return _lastLeftIndex; }
    std::int32_t LastRightIndex() const { return _lastRightIndex; }
    std::int32_t Matches() const { return _matches; }
    // A reference to the live list, not a snapshot: adding or removing lines can invalidate
    // iterators a caller still holds.
    const std::vector<Engine::Ref<Widgets::WidgetLine>>& Lines() const { return _widgetLines; }
    Widgets::WidgetCandidates* CandidatesLeft() const { return _widgetCandidatesLeft.Get(); }
    Widgets::WidgetCandidates* CandidatesRight() const { return _widgetCandidatesRight.Get(); }
    Widgets::WidgetProgressTracker* ProgressTracker() const { return _widgetProgressTracker.Get(); }
    Widgets::WidgetLevelIq* LevelIq() const { return _widgetLevelIq.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    // The dialog is passed in because the screen has no member that remembers it.
    void Continue(Dialogs::DialogZintraWin* dialog);

    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::shared_ptr<UserState::CommandExecutor> _commandExecutor;
    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;
    Engine::Ref<Widgets::WidgetProgressTracker> _widgetProgressTracker;
    Engine::Ref<Engine::SceneObject> _pivotLineContainer;
    Engine::Ref<Widgets::WidgetCandidates> _widgetCandidatesLeft;
    Engine::Ref<Widgets::WidgetCandidates> _widgetCandidatesRight;
    Engine::Ref<Widgets::WidgetLevelIq> _widgetLevelIq;
    std::vector<Engine::Ref<Widgets::WidgetLine>> _widgetLines;
    // -1 stands for no choice, since 0 is already the first picture of a column. The two sides are
    // kept apart, so either can be chosen while the other is still open.
    std::int32_t _lastLeftIndex = -1;
    std::int32_t _lastRightIndex = -1;
    std::int32_t _matches = 0;
};

} // namespace Games::Zintra::Ui::Screen

// One entry for each view class above, placed after the namespaces have closed, which is why the
// class names are written out in full. The string repeats the class path with dots, and the
// compiler does not compare the two: after renaming or moving a class, check its string by hand.
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Widgets::WidgetCandidate, "Games.Zintra.Ui.Widgets.WidgetCandidate", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Widgets::WidgetCandidates, "Games.Zintra.Ui.Widgets.WidgetCandidates", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Widgets::WidgetLine, "Games.Zintra.Ui.Widgets.WidgetLine", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Widgets::WidgetProgressTracker, "Games.Zintra.Ui.Widgets.WidgetProgressTracker", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Widgets::WidgetProgressTrackerItem, "Games.Zintra.Ui.Widgets.WidgetProgressTrackerItem", "Zintra");
// The three cell kinds are registered separately from their base, which keeps them distinguishable
// by name although their code is the same.
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Widgets::WidgetProgressTrackerItemCompleted,
                   "Games.Zintra.Ui.Widgets.WidgetProgressTrackerItemCompleted", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Widgets::WidgetProgressTrackerItemInProgress,
                   "Games.Zintra.Ui.Widgets.WidgetProgressTrackerItemInProgress", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Widgets::WidgetProgressTrackerItemNotStarted,
                   "Games.Zintra.Ui.Widgets.WidgetProgressTrackerItemNotStarted", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Widgets::WidgetLevelIq, "Games.Zintra.Ui.Widgets.WidgetLevelIq", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Dialogs::DialogZintraWin, "Games.Zintra.Ui.Dialogs.DialogZintraWin", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Dialogs::DialogZintraSoftTutorial, "Games.Zintra.Ui.Dialogs.DialogZintraSoftTutorial", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Dialogs::DialogZintraPrivacyPolicy, "Games.Zintra.Ui.Dialogs.DialogZintraPrivacyPolicy", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Ui::Screen::ScreenZintra, "Games.Zintra.Ui.Screen.ScreenZintra", "Zintra");
