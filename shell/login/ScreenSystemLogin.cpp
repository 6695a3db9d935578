#include "shell/login/ScreenSystemLogin.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "core/ui/UiManager.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/ui/RectTransform.h"
#include "shell/settings/ResourceMapSystem.h"
#include "support/modules/CompanyAssembliesHelper.h"

namespace App::Runtime::Ui::Screens::System {

using Core::Runtime::PrefsUtil::PrefsWrapper;
using Widgets::Button::ButtonConfig;
using Widgets::Button::WidgetButton;

namespace {
// The module list, in reference pixels of the portrait screen. The list fits the viewport while
// the buttons keep a tappable height; a longer list scrolls.
constexpr float SingleColumnWidth = 900.0f;
constexpr float TwoColumnWidth = 440.0f;
constexpr float ColumnOffset = 235.0f;
constexpr float MaxButtonHeight = 150.0f;
constexpr float MinButtonHeight = 96.0f;
constexpr float ButtonSpacing = 20.0f;
// The list's height on the reference screen, for a view measured before it is on a canvas.
constexpr float ReferenceListHeight = 1286.0f;
constexpr std::size_t MaxSingleColumnButtons = 7;

struct GridLayout {
    int Columns = 1;
    float Width = SingleColumnWidth;
    float Height = MaxButtonHeight;

    GridLayout(std::size_t count, float viewportHeight) {
        if (count > MaxSingleColumnButtons) {
            Columns = 2;
            Width = TwoColumnWidth;
        }
        std::size_t rows = (count + static_cast<std::size_t>(Columns) - 1) / static_cast<std::size_t>(Columns);
        if (rows > 0) {
            float fitting = (viewportHeight - ButtonSpacing) / static_cast<float>(rows) - ButtonSpacing;
            Height = std::clamp(fitting, MinButtonHeight, MaxButtonHeight);
        }
    }
    glm::vec2 Position(std::size_t index) const {
        std::size_t row = index / static_cast<std::size_t>(Columns);
        std::size_t column = index % static_cast<std::size_t>(Columns);
        float x = Columns == 1 ? 0.0f : (column == 0 ? -ColumnOffset : ColumnOffset);
        return {x, -(ButtonSpacing + static_cast<float>(row) * (Height + ButtonSpacing))};
    }
    float ContentHeight(std::size_t count) const {
        std::size_t rows = (count + static_cast<std::size_t>(Columns) - 1) / static_cast<std::size_t>(Columns);
        return ButtonSpacing + static_cast<float>(rows) * (Height + ButtonSpacing);
    }
};
} // namespace

void ScreenSystemLogin::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _localizationManager = injector.Resolve<::Localizations::Runtime::LocalizationManager>();
    _prefsWrapper = injector.Resolve<PrefsWrapper>();
}

void ScreenSystemLogin::BuildView(StartHandler onStart) {
    _onStart = std::move(onStart);
    _startRequested = false;
    _startSettings = Engine::Deref(_prefsWrapper.get(), "ScreenSystemLogin has no PrefsWrapper")
                         .LoadPrefsFromJson<Login::StartSettings>(PrefsKey, PrefsWrapper::NotFoundPolitics::Instantiate,
                                                                  PrefsWrapper::DeserializationExceptionPolitics::Ignore);
    // A stored JSON null reads as no record; it is a missing entry like any other.
    if (!_startSettings) _startSettings = std::make_shared<Login::StartSettings>();

    auto& subscriptions = Engine::Deref(GetSubscribeAggregator(), "ScreenSystemLogin has no SubscribeAggregator");
    subscriptions.ListenTextInputField(_inputUserId.Get(), Engine::Delegate<void(const std::string&)>(
                                                               this, &ScreenSystemLogin::HandleUserIdInputChanged));

    auto& uiManager = Engine::Deref(GetUiManager(), "ScreenSystemLogin is not initialized");
    uiManager.AddInnerView(this, _buttonGenerateUserId.Get());
    _buttonGenerateUserId->BuildView(
        ButtonConfig::Create().SetLabel(GenerateUserIdLabel).SetActiveClick([this] { HandleGenerateTestId(); }));
    uiManager.AddInnerView(this, _buttonUseRealUserId.Get());
    _buttonUseRealUserId->BuildView(
        ButtonConfig::Create().SetLabel(UseRealUserIdLabel).SetActiveClick([this] { HandleUseRealTestId(); }));

    CreateGameButtons();

    if (!_startSettings->UserId || _startSettings->UserId->empty()) HandleUseRealTestId();
    else ShowUserId();
}

void ScreenSystemLogin::CreateGameButtons() {
    auto games = AssemblyHelper::Runtime::CompanyAssembliesHelper::GetCompanyGames().ToVector();
    std::stable_sort(games.begin(), games.end(), [](const auto& a, const auto& b) { return a.Id() < b.Id(); });

    auto& uiManager = Engine::Deref(GetUiManager(), "ScreenSystemLogin is not initialized");
    auto& container = *_containerGamesButtons;
    float viewportHeight = 0.0f;
    if (auto* scroll = _scrollGamesButtons.Get()) viewportHeight = scroll->ViewportSize().y;
    GridLayout layout(games.size(), viewportHeight > 0.0f ? viewportHeight : ReferenceListHeight);

    for (std::size_t i = 0; i < games.size(); ++i) {
        std::string id = games[i].Id();
        auto* button = uiManager.CreateInnerView<WidgetButton>(this, Generated::ResourceMapSystem::WidgetButton,
                                                               container.GetTransform());
        if (auto* rect = dynamic_cast<Engine::Ui::RectTransform*>(&button->GetTransform())) {
            rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
            rect->SetPivot({0.5f, 1.0f});
            rect->SetSizeDelta({layout.Width, layout.Height});
            rect->SetAnchoredPosition(layout.Position(i));
        }
        button->BuildView(ButtonConfig::Create()
                              .SetLabel(games[i].Name() + "\n(" + id + ")")
                              .SetActiveClick([this, id] { HandleStart(id); }));
    }

    // The content grows with the list, so the scroll view can reach its last button.
    if (auto* content = dynamic_cast<Engine::Ui::RectTransform*>(&container.GetTransform())) {
        content->SetSizeDelta({content->SizeDelta().x, layout.ContentHeight(games.size())});
    }
    if (auto* scroll = _scrollGamesButtons.Get()) {
        scroll->SetVerticalNormalizedPosition(1.0f);
        scroll->UpdateContentPosition();
    }
}

void ScreenSystemLogin::HandleUserIdInputChanged(const std::string& text) {
    if (_startSettings) _startSettings->UserId = text;
}

void ScreenSystemLogin::HandleGenerateTestId() {
    if (!_startSettings) return;
    _startSettings->UserId = "Test_" + Engine::NewGuidText();
    ShowUserId();
}

void ScreenSystemLogin::HandleUseRealTestId() {
    if (!_startSettings) return;
    _startSettings->UserId = Engine::Platform::Device::UniqueIdentifier();
    ShowUserId();
}

void ScreenSystemLogin::ShowUserId() {
    // The input's change event writes the same text back into the record.
    _inputUserId->SetText(_startSettings->UserId.value_or(""));
}

void ScreenSystemLogin::HandleStart(const std::string& gameId) {
    if (_startRequested || !_startSettings) return;
    _startRequested = true;
    _prefsWrapper->SavePrefsAsJson(PrefsKey, *_startSettings, false);
    // Copies: the handler closes this screen, which drops the record and the handler itself.
    StartHandler onStart = _onStart;
    Login::StartSettings startSettings = *_startSettings;
    if (onStart) onStart(gameId, startSettings);
}

void ScreenSystemLogin::CustomTerminate() {
    _startSettings.reset();
    _onStart = nullptr;
    ScreenBase::CustomTerminate();
}

} // namespace App::Runtime::Ui::Screens::System
