#pragma once
// Brathwin's views: the screen (its smiles only), the privacy-policy gate, the soft tutorial that
// shows a hint hand the first time the player may pour, and the win dialog with a face and a
// picture drawn at random.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Graphics.h"
#include "games/skeleton/Skeleton/Views.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "shell/ui/widgets/smiles/WidgetSmiles.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Brathwin::Ui::Screen {

// Carries no controls and takes no rays, so every touch reaches the pack.
class ScreenBrathwin : public App::Runtime::Ui::ScreenBase {
public:
    void SetTemplateFields(App::Runtime::Ui::Widgets::Smiles::WidgetSmiles* widgetSmiles) { _widgetSmiles = widgetSmiles; }
    void BuildView();

private:
    Engine::Ref<App::Runtime::Ui::Widgets::Smiles::WidgetSmiles> _widgetSmiles;
};

} // namespace Games::Brathwin::Ui::Screen

namespace Games::Brathwin::Ui::Dialogs {

class DialogBrathwinPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};

class DialogBrathwinSoftTutorial : public App::Runtime::Ui::DialogBase {
public:
    static constexpr double ShowDelaySeconds = 0.5;

    void SetTemplateFields(Engine::Ui::Image* imageHand) { _imageHand = imageHand; }

    // Hides the hand; while the tutorial is not completed, waits for the first pouring to show it.
    void BuildView();
    void ShowTutorial();
    void HideTutorial();
    bool IsHandShown() const;
    Engine::Ui::Image* ImageHand() const { return _imageHand.Get(); }

    Engine::Tasks::Task ShowTutorialAsync(Engine::Tasks::CancellationToken token);

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Analytics::AnalyticsEventManager> _analyticsEventManager;
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::shared_ptr<UserState::CommandExecutor> _commandExecutor;
    std::shared_ptr<Logic::SwitchingLogic> _switchingLogic;
    Engine::Ref<Engine::Ui::Image> _imageHand;
};

class DialogBrathwinWin : public App::Runtime::Ui::DialogBase {
public:
    using WidgetButton = App::Runtime::Ui::Widgets::Button::WidgetButton;
    static constexpr const char* ShowSequence = "Show";

    void SetTemplateFields(NodwickAnimations::NodwickAnimator* animator, Engine::SceneObject* pivotFace, Engine::Ui::Image* imageWin,
                           WidgetButton* widgetButtonContinue) {
        _animator = animator;
        _pivotFace = pivotFace;
        _imageWin = imageWin;
        _widgetButtonContinue = widgetButtonContinue;
    }

    // Continue sends "ClickContinue" with the level values given here, clicks, runs onContinue and
    // closes the dialog, once however often it is pressed. A face and a picture of one pair of
    // DialogWins are shown; no pairs fail with InvalidOperationException.
    void BuildView(std::function<void()> onContinue, std::int32_t level, std::int32_t virtualLevel);
    // Consumed without closing: the dialog is left through Continue only.
    bool NotifyBackPressed() override { return true; }

    WidgetButton* ButtonContinue() const { return _widgetButtonContinue.Get(); }
    Engine::Ui::Image* ImageWin() const { return _imageWin.Get(); }
    Engine::SceneObject* PivotFace() const { return _pivotFace.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleContinue();

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Analytics::AnalyticsEventManager> _analyticsEventManager;
    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _animator;
    Engine::Ref<Engine::SceneObject> _pivotFace;
    Engine::Ref<Engine::Ui::Image> _imageWin;
    Engine::Ref<WidgetButton> _widgetButtonContinue;
    std::function<void()> _onContinue;
    std::int32_t _level = 0;
    std::int32_t _virtualLevel = 0;
    bool _continued = false;
};

} // namespace Games::Brathwin::Ui::Dialogs

GAMEHOST_TYPE_NAME(Games::Brathwin::Ui::Screen::ScreenBrathwin, "Games.Brathwin.Ui.Screen.ScreenBrathwin", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Ui::Dialogs::DialogBrathwinPrivacyPolicy, "Games.Brathwin.Ui.Dialogs.DialogBrathwinPrivacyPolicy",
                   "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Ui::Dialogs::DialogBrathwinSoftTutorial, "Games.Brathwin.Ui.Dialogs.DialogBrathwinSoftTutorial",
                   "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Ui::Dialogs::DialogBrathwinWin, "Games.Brathwin.Ui.Dialogs.DialogBrathwinWin", "Brathwin");
