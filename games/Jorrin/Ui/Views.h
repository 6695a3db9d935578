#pragma once
// Jorrin's views: the screen (the completion, the colour buttons, Restart and Complete), the row
// of colour buttons and each button, the privacy-policy gate, the soft tutorial that shows a hint
// hand until the first touch, and the win dialog with a face and a picture drawn at random.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Sprite.h"
#include "games/skeleton/Skeleton/Views.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/views/WidgetGameBase.h"
#include "shell/ui/widgets/WidgetTutorialHand.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Jorrin::Ui::Widgets {

// One colour's button: its picture, grown while it is the selected colour.
class WidgetColor : public App::Runtime::Ui::WidgetGameBase, public Engine::Ui::IPointerClickHandler {
public:
    static constexpr float SelectedScale = 1.5f;

    void SetTemplateFields(Engine::SceneObject* container, Engine::Ui::Image* imageColor) {
        _container = container;
        _imageColor = imageColor;
    }

    void BuildView(std::shared_ptr<const Engine::Ui::Sprite> sprite, std::function<void()> onItemClicked);
    void SetSelected(bool selected);
    bool IsSelected() const;
    void OnPointerClick(const Engine::Ui::PointerEventData& eventData) override;
    void CustomTerminate() override;

    Engine::Ui::Image* ImageColor() const { return _imageColor.Get(); }

private:
    Engine::Ref<Engine::SceneObject> _container;
    Engine::Ref<Engine::Ui::Image> _imageColor;
    std::function<void()> _onItemClicked;
};

// The buttons of the current level's colours, one per colour key, rebuilt at every level change.
class WidgetColorsRotator : public App::Runtime::Ui::WidgetGameBase {
public:
    static constexpr const char* WidgetColorName = "WidgetColor";

    void SetTemplateFields(Engine::SceneObject* containerBaskets) { _containerBaskets = containerBaskets; }

    void BuildView();
    void HandleBuildColors();
    // Selects the button of the key and no other.
    void Select(const std::string& colorId);
    void CustomTerminate() override;

    // In the order the level names them.
    const std::vector<std::pair<std::string, Engine::Ref<WidgetColor>>>& WidgetColors() const { return _widgetColors; }
    WidgetColor* Find(const std::string& colorId) const;

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleColorClicked(const std::string& colorId);

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Logic::BallThrowingLogic> _ballThrowingLogic;
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Logic::LevelChangingLogic> _levelChangingLogic;
    Engine::Ref<Engine::SceneObject> _containerBaskets;
    std::vector<std::pair<std::string, Engine::Ref<WidgetColor>>> _widgetColors;
};

} // namespace Games::Jorrin::Ui::Widgets

namespace Games::Jorrin::Ui::Screen {

class ScreenJorrin : public App::Runtime::Ui::ScreenBase {
public:
    struct Parts {
        Engine::Ui::CanvasGroup* CanvasGroup = nullptr;
        Widgets::WidgetColorsRotator* WidgetColorsRotator = nullptr;
        Engine::Ui::Text* LabelPercentCompletion = nullptr;
        Engine::Ui::Button* ButtonRestart = nullptr;
        Engine::Ui::Button* ButtonComplete = nullptr;
    };
    void SetTemplateFields(const Parts& parts);

    void BuildView();
    // The completion label and the two buttons follow the play, then the keys A and Z.
    void HandleUpdateCompletionEachFrame();
    void HandleButtonRestartClick();
    void HandleButtonCompleteClick();
    void Hide();
    void Show();

    Engine::Ui::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }
    Widgets::WidgetColorsRotator* ColorsRotator() const { return _widgetColorsRotator.Get(); }
    Engine::Ui::Text* LabelPercentCompletion() const { return _labelPercentCompletion.Get(); }
    Engine::Ui::Button* ButtonRestart() const { return _buttonRestart.Get(); }
    Engine::Ui::Button* ButtonComplete() const { return _buttonComplete.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    static bool IsShown(const Engine::Ui::Button* button);
    static void SetShown(Engine::Ui::Button* button, bool shown);

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Logic::LevelChangingLogic> _levelChangingLogic;
    std::shared_ptr<Logic::LevelCompletionCheckLogic> _levelCompletionCheckLogic;
    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;
    std::shared_ptr<Logic::BallThrowingLogic> _ballThrowingLogic;
    Engine::Ref<Engine::Ui::CanvasGroup> _canvasGroup;
    Engine::Ref<Widgets::WidgetColorsRotator> _widgetColorsRotator;
    Engine::Ref<Engine::Ui::Text> _labelPercentCompletion;
    Engine::Ref<Engine::Ui::Button> _buttonRestart;
    Engine::Ref<Engine::Ui::Button> _buttonComplete;
};

} // namespace Games::Jorrin::Ui::Screen

namespace Games::Jorrin::Ui::Dialogs {

class DialogJorrinPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};

class DialogJorrinSoftTutorial : public App::Runtime::Ui::DialogBase {
public:
    using WidgetTutorialHand = App::Runtime::Ui::Widgets::WidgetTutorialHand;
    static constexpr double ShowDelaySeconds = 1.0;

    void SetTemplateFields(WidgetTutorialHand* widgetTutorialHand) { _widgetTutorialHand = widgetTutorialHand; }

    // Hides the hand; while the tutorial is not completed, shows it a second later until the
    // first touch.
    void BuildView();
    void ShowTutorial();
    void HideTutorial();
    bool IsHandShown() const;
    WidgetTutorialHand* Hand() const { return _widgetTutorialHand.Get(); }

    Engine::Tasks::Task ShowTutorialAsync(Engine::Tasks::CancellationToken token);

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Analytics::AnalyticsEventManager> _analyticsEventManager;
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::shared_ptr<UserState::CommandExecutor> _commandExecutor;
    Engine::Ref<WidgetTutorialHand> _widgetTutorialHand;
};

class DialogJorrinWin : public App::Runtime::Ui::DialogBase {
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

} // namespace Games::Jorrin::Ui::Dialogs

GAMEHOST_TYPE_NAME(Games::Jorrin::Ui::Widgets::WidgetColor, "Games.Jorrin.Ui.Widgets.WidgetColor", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Ui::Widgets::WidgetColorsRotator, "Games.Jorrin.Ui.Widgets.WidgetColorsRotator", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Ui::Screen::ScreenJorrin, "Games.Jorrin.Ui.Screen.ScreenJorrin", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Ui::Dialogs::DialogJorrinPrivacyPolicy, "Games.Jorrin.Ui.Dialogs.DialogJorrinPrivacyPolicy", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Ui::Dialogs::DialogJorrinSoftTutorial, "Games.Jorrin.Ui.Dialogs.DialogJorrinSoftTutorial", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Ui::Dialogs::DialogJorrinWin, "Games.Jorrin.Ui.Dialogs.DialogJorrinWin", "Jorrin");
