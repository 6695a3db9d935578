/*
 * Edits one StartSettings record and passes it on with the chosen game. BuildView loads the record
 * from the preferences, and the input and the two helper buttons change the user id in it.
 * HandleStart saves the record and calls the start handler. CustomTerminate drops the record, and
 * the handlers take a null record as the sign that the screen is closed. Injection has to come
 * before BuildView, which needs the preferences and the view manager.
 */
#include "shell/login/ScreenSystemLogin.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "core/ui/UiManager.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/RectTransform.h"
#include "shell/settings/ResourceMapSystem.h"
#include "support/modules/CompanyAssembliesHelper.h"

namespace App::Runtime::Ui::Screens::System {

using Core::Runtime::PrefsUtil::PrefsWrapper;
using Widgets::Button::ButtonConfig;
using Widgets::Button::WidgetButton;

namespace {
// Every button keeps a finger's height however many modules there are; the list's column (a
// layout group in the template) scrolls when they do not fit.
constexpr float ButtonHeight = 150.0f;
} // namespace

void ScreenSystemLogin::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _prefsWrapper = injector.Resolve<PrefsWrapper>();
}

void ScreenSystemLogin::BuildView(StartHandler onStart) {
    _onStart = std::move(onStart);
    // HandleStart refuses to run while this is set, so building the view again makes the game
    // buttons work again.
    _startRequested = false;
    _startSettings = Engine::Deref(_prefsWrapper.get(), "ScreenSystemLogin has no PrefsWrapper")
                         .LoadPrefsFromJson<Login::StartSettings>(PrefsKey, PrefsWrapper::NotFoundPolitics::Instantiate,
                                                                  PrefsWrapper::DeserializationExceptionPolitics::Ignore);
    // A stored JSON null reads as no record; it is a missing entry like any other.
    if (!_startSettings) _startSettings = std::make_shared<Login::StartSettings>();

    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "ScreenSystemLogin has no SubscribeAggregator");
    // Each edit goes straight into the record, so HandleStart never has to read the input.
    subscriptions.ListenTextInputField(_inputUserId.Get(), Engine::Delegate<void(const std::string&)>(
                                                               this, &ScreenSystemLogin::HandleUserIdInputChanged));

    auto& uiManager = Engine::Deref(GetUiManager(), "ScreenSystemLogin is not initialized");
    // The two helper buttons already exist in the template, so they are only registered with this
    // screen; the game buttons are created through CreateInnerView instead.
    uiManager.AddInnerView(this, _buttonGenerateUserId.Get());
    _buttonGenerateUserId->BuildView(
        ButtonConfig::Create().SetLabel(GenerateUserIdLabel).SetActiveClick([this] { HandleGenerateTestId(); }));
    uiManager.AddInnerView(this, _buttonUseRealUserId.Get());
    _buttonUseRealUserId->BuildView(
        ButtonConfig::Create().SetLabel(UseRealUserIdLabel).SetActiveClick([this] { HandleUseRealTestId(); }));

    CreateGameButtons();

    // A missing id and an empty one are treated alike: a stored "" is replaced by the device's id,
    // while a stored "Test_1" is shown as it is. Both branches end in ShowUserId.
    if (!_startSettings->UserId || _startSettings->UserId->empty()) HandleUseRealTestId();
    else ShowUserId();
}

void ScreenSystemLogin::CreateGameButtons() {
    auto games = AssemblyHelper::Runtime::CompanyAssembliesHelper::GetCompanyGames().ToVector();
    // The ids are compared as text, so "10" comes before "9". The stable sort keeps games with
    // equal ids in the order the helper gave them.
    std::stable_sort(games.begin(), games.end(), [](const auto& a, const auto& b) { return a.Id() < b.Id(); });

    auto& uiManager = Engine::Deref(GetUiManager(), "ScreenSystemLogin is not initialized");
    auto& container = *_containerGamesButtons;
    for (const auto& game : games) {
        // A copy, because the click handler below outlives both the loop and the local list of
        // games.
        std::string id = game.Id();
        auto* button = uiManager.CreateInnerView<WidgetButton>(this, Generated::ResourceMapSystem::WidgetButton,
                                                               container.GetTransform());
        // Only the height is forced; the width stays as the template set it. With the pivot on the
        // top edge, the height extends downwards from there.
        if (auto* rect = dynamic_cast<Engine::Ui::RectTransform*>(&button->GetTransform())) {
            rect->SetPivot({0.5f, 1.0f});
            rect->SetSizeDelta({rect->SizeDelta().x, ButtonHeight});
        }
        // A game named "Chess" with the id "chess_1" gets "Chess" on the first line and
        // "(chess_1)" on the second.
        button->BuildView(ButtonConfig::Create()
                              .SetLabel(game.Name() + "\n(" + id + ")")
                              .SetActiveClick([this, id] { HandleStart(id); }));
    }

    // The column places the buttons and grows with them; the list starts at its top.
    Engine::Ui::LayoutGroup::SettleAll();
    // The scroll view is optional. Position 1 is the top of the list, and it is set only after the
    // layout has settled because it is relative to the content's final height.
    if (auto* scroll = _scrollGamesButtons.Get()) {
        scroll->SetVerticalNormalizedPosition(1.0f);
        scroll->UpdateContentPosition();
    }
}

void ScreenSystemLogin::HandleUserIdInputChanged(const std::string& text) {
    // The record is null before BuildView and after CustomTerminate, so a late change event is
    // ignored.
    if (_startSettings) _startSettings->UserId = text;
}

void ScreenSystemLogin::HandleGenerateTestId() {
    if (!_startSettings) return;
    // The new GUID gives a different id at each press, and the prefix tells such ids from the
    // device's own.
    _startSettings->UserId = "Test_" + Engine::NewGuidText();
    ShowUserId();
}

void ScreenSystemLogin::HandleUseRealTestId() {
    if (!_startSettings) return;
    // Replaces whatever was typed or generated; BuildView also comes here when no id is stored.
    _startSettings->UserId = Engine::Platform::Device::UniqueIdentifier();
    ShowUserId();
}

void ScreenSystemLogin::ShowUserId() {
    // The input's change event writes the same text back into the record.
    _inputUserId->SetText(_startSettings->UserId.value_or(""));
}

void ScreenSystemLogin::HandleStart(const std::string& gameId) {
    // The flag stops a second tap, and the null record stops a tap after the screen has closed.
    if (_startRequested || !_startSettings) return;
    // Set before the handler is called, so a tap that arrives while it runs is refused.
    _startRequested = true;
    // Has to come before the handler, which closes the screen and so drops the record.
    _prefsWrapper->SavePrefsAsJson(PrefsKey, *_startSettings, false);
    // Copies: the handler closes this screen, which drops the record and the handler itself.
    StartHandler onStart = _onStart;
    Login::StartSettings startSettings = *_startSettings;
    if (onStart) onStart(gameId, startSettings);
}

// Resetting the record turns the later calls of the other handlers into no-ops, and clearing the
// handler releases what it captured. This screen's own state goes before the base class cleans up.
void ScreenSystemLogin::CustomTerminate() {
    _startSettings.reset();
    _onStart = nullptr;
    ScreenBase::CustomTerminate();
}

} // namespace App::Runtime::Ui::Screens::System
