#pragma once
// The module's screen and its privacy-policy gate.
//
// The dialog shows the policy text, a toggle that unlocks the Play button, the policy link (the
// toggle's text) and Play. The toggle starts off and Play is shown exactly while the toggle is
// on, from the moment the dialog opens, so the confirmation can't be stored before the player
// turned the toggle on. Play plays the click, sends "ConfirmPrivacyPolicy", stores the
// confirmation and closes the dialog; back closes it without any of that. The close action runs
// once, whichever way the dialog closes.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"
#include "games/skeleton/Skeleton/ModuleTraits.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "shell/ui/widgets/toggle/WidgetToggle.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Skeleton::Ui {

// The skeleton's screen has nothing to build.
template <class M>
class ModuleScreen : public App::Runtime::Ui::ScreenBase {
public:
    void BuildView() {}
};

class PrivacyPolicyDialogBase : public App::Runtime::Ui::DialogBase {
public:
    using WidgetToggle = App::Runtime::Ui::Widgets::Toggle::WidgetToggle;
    using WidgetButton = App::Runtime::Ui::Widgets::Button::WidgetButton;

    // Template set-up: the looping animation, the toggle widget and the Play button.
    void SetTemplateFields(NodwickAnimations::NodwickAnimator* nodwickAnimator, WidgetToggle* widgetTogglePrivacyPolicy,
                           WidgetButton* widgetButtonPlay);

    // Adds the toggle and Play as inner views and builds them with the shell's texts, then loops
    // the first animation. A text missing from the dictionary fails here.
    void BuildView(std::function<void()> onClose);

    // Runs the close action once, then the base clean-up (tweens, tasks, subscriptions).
    void CustomTerminate() override;

    WidgetToggle* TogglePrivacyPolicy() const { return _widgetTogglePrivacyPolicy.Get(); }
    WidgetButton* ButtonPlay() const { return _widgetButtonPlay.Get(); }
    // The toggle control inside the toggle widget.
    Engine::Ui::Toggle* ToggleControl() const;
    bool IsPlayUnlocked() const;

    // Only http and https addresses with a host are opened as the policy link.
    static bool IsWebAddress(std::string_view address);

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

    virtual void PlayClickFeedback() = 0;
    virtual void SendConfirmPrivacyPolicy() = 0;
    virtual void StoreConfirmation() = 0;

private:
    void HandleToggle(bool isOn);
    void HandleTextClick();
    void HandlePlay();
    void SetPlayVisible(bool visible);

    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _nodwickAnimator;
    Engine::Ref<WidgetToggle> _widgetTogglePrivacyPolicy;
    Engine::Ref<WidgetButton> _widgetButtonPlay;
    std::function<void()> _onClose;
    bool _closed = false;
};

template <class M>
class PrivacyPolicyDialog : public PrivacyPolicyDialogBase {
protected:
    void InjectMembers(Engine::Di::Injector& injector) override {
        PrivacyPolicyDialogBase::InjectMembers(injector);
        _analyticsEventManager = injector.Resolve<typename M::AnalyticsEventManager>();
        _commandExecutor = injector.Resolve<typename M::CommandExecutor>();
        _feedbackLogic = injector.Resolve<typename M::FeedbackLogic>();
    }

    void PlayClickFeedback() override { _feedbackLogic->NotifyButtonClicked(); }
    void SendConfirmPrivacyPolicy() override { _analyticsEventManager->SendConfirmPrivacyPolicy(); }
    void StoreConfirmation() override { _commandExecutor->ExecuteConfirmPrivacyPolicyCommand(); }

private:
    std::shared_ptr<typename M::AnalyticsEventManager> _analyticsEventManager;
    std::shared_ptr<typename M::CommandExecutor> _commandExecutor;
    std::shared_ptr<typename M::FeedbackLogic> _feedbackLogic;
};

} // namespace Games::Skeleton::Ui
