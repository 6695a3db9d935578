/*
 * Runs the privacy-policy gate: the toggle's callback shows or hides Play, a click on the policy
 * text opens the link, and Play reports, stores and closes. SetTemplateFields and InjectMembers
 * have to supply the widgets and the localization manager before BuildView, which wires the
 * callbacks and keeps the close action for CustomTerminate. Whether Play is unlocked is read from
 * the toggle control itself, so no second flag has to be kept in step with it.
 */
#include "games/skeleton/Skeleton/Views.h"

#include <cctype>
#include <string>
#include <utility>

#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "engine/log/Logger.h"
#include "engine/platform/Url.h"
#include "shell/load/UniversalLocalizationManager.h"

namespace Games::Skeleton::Ui {

using App::Runtime::Localizations::UniversalLocalizationManager;
using App::Runtime::Ui::Widgets::Button::ButtonConfig;

void PrivacyPolicyDialogBase::SetTemplateFields(NodwickAnimations::NodwickAnimator* nodwickAnimator,
                                                WidgetToggle* widgetTogglePrivacyPolicy, WidgetButton* widgetButtonPlay) {
    _nodwickAnimator = nodwickAnimator;
    _widgetTogglePrivacyPolicy = widgetTogglePrivacyPolicy;
    _widgetButtonPlay = widgetButtonPlay;
}

void PrivacyPolicyDialogBase::InjectMembers(Engine::Di::Injector& injector) {
    DialogBase::InjectMembers(injector);
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
}

// Looks the control up on each call instead of caching it. The result is null when the widget
// reference is empty or its object holds no toggle, and IsPlayUnlocked treats that as locked.
Engine::Ui::Toggle* PrivacyPolicyDialogBase::ToggleControl() const {
    auto* widget = _widgetTogglePrivacyPolicy.Get();
    return widget ? widget->GetSceneObject().GetComponentInChildren<Engine::Ui::Toggle>(true) : nullptr;
}

bool PrivacyPolicyDialogBase::IsPlayUnlocked() const {
    auto* toggle = ToggleControl();
    return toggle && toggle->IsOn();
}

void PrivacyPolicyDialogBase::BuildView(std::function<void()> onClose) {
    // The required parts and both texts are fetched before anything is changed, so a failure among
    // them leaves the close action unset and no inner view added.
    auto& localization = Engine::Deref(_localizationManager.get(), "The privacy dialog has no localization manager");
    auto& toggleWidget = Engine::Deref(_widgetTogglePrivacyPolicy.Get(), "The privacy dialog has no toggle");
    auto& play = Engine::Deref(_widgetButtonPlay.Get(), "The privacy dialog has no Play button");
    auto& toggle = Engine::Deref(ToggleControl(), "The privacy dialog's toggle widget has no toggle");
    auto& uiManager = Engine::Deref(GetUiManager(), "The privacy dialog is not initialized");
    std::string toggleText = UniversalLocalizationManager::GetUniversalPrivacyPolicyToggle(localization);
    std::string playLabel = UniversalLocalizationManager::GetUniversalButtonPlay(localization);

    _onClose = std::move(onClose);
    // Switched off without a notification, so that opening the dialog doesn't play the click that
    // HandleToggle plays for the player.
    toggle.SetIsOnWithoutNotify(false);

    uiManager.AddInnerView(this, &toggleWidget);
    toggleWidget.BuildView(toggleText, [this](bool isOn) { HandleToggle(isOn); }, [this] { HandleTextClick(); });

    uiManager.AddInnerView(this, &play);
    play.BuildView(ButtonConfig::Create().SetLabel(playLabel).SetActiveClick([this] { HandlePlay(); }));
    // Set after Play is built, from the toggle's real state, since HandleToggle only runs on later
    // changes.
    SetPlayVisible(IsPlayUnlocked());

    auto& animator = Engine::Deref(_nodwickAnimator.Get(), "The privacy dialog has no animator");
    auto sequence = animator.BuildSequence(static_cast<const Engine::Object*>(this));
    sequence.SetLoops(-1);
}

void PrivacyPolicyDialogBase::CustomTerminate() {
    _closed = true;
    // The member is emptied before the call, so a close action that leads back here, or a second
    // termination, finds nothing to run.
    auto onClose = std::exchange(_onClose, nullptr);
    try {
        if (onClose) onClose();
    } catch (...) {
        // The base clean-up must also run when the close action throws; the exception then goes on
        // to the caller.
        DialogBase::CustomTerminate();
        throw;
    }
    DialogBase::CustomTerminate();
}

void PrivacyPolicyDialogBase::HandleToggle(bool isOn) {
    PlayClickFeedback();
    SetPlayVisible(isOn);
}

void PrivacyPolicyDialogBase::HandleTextClick() {
    std::string link = UniversalLocalizationManager::GetUniversalPrivacyPolicyLink(*_localizationManager);
    // The link comes from the localization texts, so its form is tested first and the platform's
    // own rule second; failing either one only logs a warning.
    if (!IsWebAddress(link) || !Engine::Platform::Url::IsAllowed(link)) {
        Engine::Logging::Log::ForContext("Games.Skeleton.Ui.PrivacyPolicyDialog")
            .Warning("The privacy-policy link {Link} is no web address; it is not opened", link);
        return;
    }
    Engine::Platform::Url::Open(link);
}

void PrivacyPolicyDialogBase::HandlePlay() {
    // Closing, or still locked: a late click (a second one in the frame of the first, or one
    // that reaches a hidden button) stores nothing.
    if (_closed || !IsPlayUnlocked()) return;
    PlayClickFeedback();
    // Closing comes last: an exception from the report or the store leaves the dialog open.
    SendConfirmPrivacyPolicy();
    StoreConfirmation();
    HandleCloseClicked();
}

void PrivacyPolicyDialogBase::SetPlayVisible(bool visible) {
    if (auto* play = _widgetButtonPlay.Get()) play->GetSceneObject().SetActive(visible);
}

bool PrivacyPolicyDialogBase::IsWebAddress(std::string_view address) {
    auto lower = [](std::string_view text) {
        std::string result(text);
        // std::tolower is undefined for negative values other than EOF, hence the cast through
        // unsigned char.
        for (auto& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return result;
    };
    std::string_view rest;
    if (address.size() > 7 && lower(address.substr(0, 7)) == "http://") rest = address.substr(7);
    else if (address.size() > 8 && lower(address.substr(0, 8)) == "https://") rest = address.substr(8);
    else return false;
    if (rest.empty() || rest.front() == '/') return false;
    for (char c : address) {
        // Refuses spaces, control characters and DEL anywhere in the address. Without the cast,
        // bytes from 0x80 up would be negative where char is signed and would be refused too.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    return true;
}

} // namespace Games::Skeleton::Ui
