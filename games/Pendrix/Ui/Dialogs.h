/*
 * Declares the dialogs together with what each keeps between being built and being closed. Scene
 * parts arrive through SetTemplateFields and are held as Ref, services arrive through
 * InjectMembers and are held as shared_ptr, and BuildView comes after both. The accessors hand out
 * the current parts and can return null. Type names are registered at the end, outside the
 * namespaces.
 */
#pragma once
// The win dialog that ends a stage, the soft tutorial that points a hand at a basket or a slot
// while a new player hesitates, the module's privacy-policy gate and the shared notice behind the
// features that do not exist.
#include <cstdint>
#include <functional>
#include <memory>

#include "core/ui/UiManager.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Graphics.h"
#include "games/Pendrix/Analytics/Analytics.h"
#include "games/Pendrix/Logic/FeedbackLogic.h"
#include "games/Pendrix/Logic/PlaceItem.h"
#include "games/Pendrix/Ui/Widgets.h"
#include "games/skeleton/Skeleton/Views.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/widgets/WidgetTutorialHand.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Pendrix::Ui {

// Serves the multiply button of the win dialog as well as the skip-level and no-ads buttons of the
// screen, so they all show the same notice.
struct MiniDialogsRouter {
    // The system notice "Coming soon" with a Continue button that closes exactly this notice.
    static void ShowFunctionalityNotReady(Core::Runtime::Ui::UiManager& uiManager,
                                          ::Localizations::Runtime::LocalizationManager& localizationManager);
};

} // namespace Games::Pendrix::Ui

namespace Games::Pendrix::Ui::Dialogs {

using App::Runtime::Ui::Widgets::Button::WidgetButton;

// One instance serves one win: after Continue was pressed it does not react to Continue again,
// even if BuildView is called a second time.
class DialogWin : public App::Runtime::Ui::DialogBase {
public:
    // Both names are passed to the animator's BuildSequence, so they have to match the sequences
    // set up in the dialog's template.
    static constexpr const char* ShowSequence = "Show";
    static constexpr const char* HideSequence = "Hide";

    // Call before BuildView. The animator, the title and the multiply button may be null; the
    // counter and the Continue button may not.
    void SetTemplateFields(NodwickAnimations::NodwickAnimator* animator, Engine::Ui::Text* labelTitle,
                           Widgets::Currency::WidgetCurrency* widgetCurrency, WidgetButton* widgetButtonRewardMultiply,
                           WidgetButton* widgetButtonContinue) {
        _animator = animator;
        _labelTitle = labelTitle;
        _widgetCurrency = widgetCurrency;
        _widgetButtonRewardMultiply = widgetButtonRewardMultiply;
        _widgetButtonContinue = widgetButtonContinue;
    }

    // The reward is only displayed here, not granted. The two stage numbers are kept for the
    // analytics event of the Continue press. An empty onContinue is allowed and skipped.
    void BuildView(std::function<void()> onContinue, std::int32_t reward, std::int32_t stage, std::int32_t virtualStage);
    // Consumed without closing: the dialog is left through Continue only.
    bool NotifyBackPressed() override { return true; }

    // The accessors ask the Ref on each call, so a result can be null and should not be stored for
    // later frames.
    WidgetButton* ButtonContinue() const { return _widgetButtonContinue.Get(); }
    WidgetButton* ButtonRewardMultiply() const { return _widgetButtonRewardMultiply.Get(); }
    Widgets::Currency::WidgetCurrency* Currency() const { return _widgetCurrency.Get(); }
    Engine::Ui::Text* LabelTitle() const { return _labelTitle.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleContinue();
    // Plays the hide sequence, if there is an animator, and then closes this view.
    Engine::Tasks::Task HideAsync(Engine::Tasks::CancellationToken token);

    std::shared_ptr<Analytics::AnalyticsEventManager> _analyticsEventManager;
    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _animator;
    Engine::Ref<Engine::Ui::Text> _labelTitle;
    Engine::Ref<Widgets::Currency::WidgetCurrency> _widgetCurrency;
    Engine::Ref<WidgetButton> _widgetButtonRewardMultiply;
    Engine::Ref<WidgetButton> _widgetButtonContinue;
    // Runs at the press, while the dialog is still on screen.
    std::function<void()> _onContinue;
    std::int32_t _stage = 0;
    std::int32_t _virtualStage = 0;
    // Set by the first Continue press and never reset.
    bool _continued = false;
};

// After BuildView it runs by itself: a task decides when the hand appears, a finger resets the
// idle time, and the first placed item ends it all.
class DialogSoftTutorial : public App::Runtime::Ui::DialogBase {
public:
    // Compared with a strict "greater than" against the time since the last touch. The task also
    // sleeps a second at the start of each round, so raising this value lengthens the delay while
    // lowering it cannot bring it under that second.
    static constexpr float IdleSeconds = 1.0f;

    void SetTemplateFields(App::Runtime::Ui::Widgets::WidgetTutorialHand* widgetTutorialHand) { _widgetTutorialHand = widgetTutorialHand; }

    void BuildView();
    // Points at the basket target of the screen on top; shows nothing when that view is not this
    // module's screen or has no target.
    void ShowTutorialForBasket();
    // Nothing is shown when there is no slot to point at.
    void ShowTutorialForSlot();
    void HideTutorial();
    // Index -1 means that no basket is chosen; 0 is the first basket and counts as selected.
    bool IsItemSelected() const { return _itemPlacingLogic->BasketIndex() != -1; }

    App::Runtime::Ui::Widgets::WidgetTutorialHand* Hand() const { return _widgetTutorialHand.Get(); }
    // Reads the hand's own active flag, which says nothing about its parents.
    bool IsHandShown() const;

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleItemPlaced();
    // Loops until its token is cancelled; BuildView launches it once.
    Engine::Tasks::Task TryToShowAsync(Engine::Tasks::CancellationToken token);

    std::shared_ptr<Analytics::AnalyticsEventManager> _analyticsEventManager;
    std::shared_ptr<Logic::PlaceItem::ItemPlacingLogic> _itemPlacingLogic;
    std::shared_ptr<UserState::Controller::UserStateController> _userState;
    std::shared_ptr<SceneProvider::PendrixSceneProvider> _sceneProvider;
    Engine::Ref<App::Runtime::Ui::Widgets::WidgetTutorialHand> _widgetTutorialHand;
    // Seconds on the Time::TimeSinceStart clock, written by BuildView and the finger handler and
    // read by the task.
    float _lastTouch = 0.0f;
};

// The skeleton's gate without a click sound and without a close action.
class DialogPrivacyPolicy : public Skeleton::Ui::PrivacyPolicyDialogBase {
public:
    // Hides the base class's BuildView for callers of this type, so they cannot pass a close
    // action by accident; the null stands for having none.
    void BuildView() { PrivacyPolicyDialogBase::BuildView(nullptr); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;
    void PlayClickFeedback() override {}
    // This and the next override need the services from InjectMembers; one reports the consent,
    // the other stores it through a user-state command.
    void SendConfirmPrivacyPolicy() override { _analyticsEventManager->SendConfirmPrivacyPolicy(); }
    void StoreConfirmation() override { _commandExecutor->ExecuteConfirmPrivacyPolicyCommand(); }

private:
    std::shared_ptr<Analytics::AnalyticsEventManager> _analyticsEventManager;
    std::shared_ptr<UserState::CommandExecutor> _commandExecutor;
};

} // namespace Games::Pendrix::Ui::Dialogs

// The macros stand at global scope, so the types are written in full. Each string is the C++ path
// with dots for the double colons and has to be changed along with a rename or move.
GAMEHOST_TYPE_NAME(Games::Pendrix::Ui::Dialogs::DialogWin, "Games.Pendrix.Ui.Dialogs.DialogWin", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Ui::Dialogs::DialogSoftTutorial, "Games.Pendrix.Ui.Dialogs.DialogSoftTutorial", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Ui::Dialogs::DialogPrivacyPolicy, "Games.Pendrix.Ui.Dialogs.DialogPrivacyPolicy", "Pendrix");
