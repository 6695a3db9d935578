#pragma once
// The login screen of a "Universal" build: a user-id input with two helpers (a generated test id,
// the device's own id) and one button per game module, ordered by module id. A module button
// stores the launch settings under "StartSettings" and hands the module id and the settings to
// the start handler; the user id shown first is the one stored by the previous launch.
#include <functional>
#include <memory>
#include <string>

#include "core/prefs/PrefsWrapper.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Controls.h"
#include "shell/login/StartSettings.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "support/localization/LocalizationManager.h"

namespace App::Runtime::Ui::Screens::System {

class ScreenSystemLogin : public ScreenBase {
public:
    using StartHandler = std::function<void(const std::string& gameId, const Login::StartSettings& startSettings)>;

    static constexpr const char* PrefsKey = "StartSettings";
    static constexpr const char* GenerateUserIdLabel = "Generate User Id";
    static constexpr const char* UseRealUserIdLabel = "Use Real User Id";

    // Template set-up: the input, the two helper buttons (kept in the template) and the parent of
    // the module buttons (the content of a scroll view, which may be none).
    void SetTemplateFields(Engine::Ui::InputField* inputUserId, Widgets::Button::WidgetButton* buttonGenerateUserId,
                           Widgets::Button::WidgetButton* buttonUseRealUserId, Engine::SceneObject* containerGamesButtons,
                           Engine::Ui::ScrollView* scrollGamesButtons) {
        _inputUserId = inputUserId;
        _buttonGenerateUserId = buttonGenerateUserId;
        _buttonUseRealUserId = buttonUseRealUserId;
        _containerGamesButtons = containerGamesButtons;
        _scrollGamesButtons = scrollGamesButtons;
    }

    // Reads the stored settings, wires the input and the helper buttons, creates one button per
    // game module and shows the user id (the device's id when none is stored).
    void BuildView(StartHandler onStart);

    // What the controls do, public for the templates and tests that drive them.
    void HandleUserIdInputChanged(const std::string& text);
    void HandleGenerateTestId();
    void HandleUseRealTestId();
    // Stores the settings and calls the start handler, once: later calls (a second quick tap,
    // a tap after the screen closed) do nothing.
    void HandleStart(const std::string& gameId);

    void CustomTerminate() override;

    Engine::Ui::InputField* InputUserId() const { return _inputUserId.Get(); }
    Widgets::Button::WidgetButton* ButtonGenerateUserId() const { return _buttonGenerateUserId.Get(); }
    Widgets::Button::WidgetButton* ButtonUseRealUserId() const { return _buttonUseRealUserId.Get(); }
    Engine::SceneObject* ContainerGamesButtons() const { return _containerGamesButtons.Get(); }
    const std::shared_ptr<Login::StartSettings>& EditedStartSettings() const { return _startSettings; }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void CreateGameButtons();
    void ShowUserId();

    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<Core::Runtime::PrefsUtil::PrefsWrapper> _prefsWrapper;
    Engine::Ref<Engine::Ui::InputField> _inputUserId;
    Engine::Ref<Widgets::Button::WidgetButton> _buttonGenerateUserId;
    Engine::Ref<Widgets::Button::WidgetButton> _buttonUseRealUserId;
    Engine::Ref<Engine::SceneObject> _containerGamesButtons;
    Engine::Ref<Engine::Ui::ScrollView> _scrollGamesButtons;

    std::shared_ptr<Login::StartSettings> _startSettings;
    StartHandler _onStart;
    bool _startRequested = false;
};

} // namespace App::Runtime::Ui::Screens::System

GAMEHOST_TYPE_NAME(App::Runtime::Ui::Screens::System::ScreenSystemLogin, "App.Runtime.Ui.Screens.System.ScreenSystemLogin",
                   "App");
