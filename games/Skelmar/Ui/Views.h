#pragma once
// Skelmar's views: the expression card, the two answers beside it, the screen that deals and
// judges the deck, the win dialog and the privacy gate.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/resources/ResourceManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"
#include "games/Skelmar/Definitions/Definitions.h"
#include "games/Skelmar/Logic/Logic.h"
#include "games/skeleton/Skeleton/Views.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/widgets/button/WidgetButton.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Skelmar {
struct ModuleTraits;
}

namespace Games::Skelmar::Ui::Widgets {

enum class CardStatus { Stay = 0, SwipeLeft = 1, SwipeRight = 2 };

// The card's root alone takes rays; it rests at its parent's origin.
class WidgetCard : public App::Runtime::Ui::WidgetGameBase {
public:
    // Called every frame once activated with the confirm powers of the left and right side.
    using ConfirmAction = std::function<void(float, float)>;

    void SetTemplateFields(Engine::Ui::Text* labelExpression) { _labelExpression = labelExpression; }

    // "A+B" without spaces; an operator outside the three fails with ArgumentOutOfRangeException.
    void BuildView(const Definitions::LevelOperationDef& levelOperationDef, ConfirmAction updateLeftRightButton);
    // From now on the card can be grabbed and reads its position every frame, until its view ends.
    void Activate();
    // The per-frame reading: tilt toward the side, status, and the confirm powers.
    void UpdateYesNoTransparency();

    bool IsActivated() const { return _isActivated; }
    CardStatus Status() const { return _status; }
    Engine::Ui::Text* LabelExpression() const { return _labelExpression.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _definitionsHolder;
    Engine::Ref<Engine::Ui::Text> _labelExpression;
    ConfirmAction _updateLeftRightButton;
    bool _isActivated = false;
    CardStatus _status = CardStatus::Stay;
};

class WidgetAnswer : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::Ui::Image* imageConfirm, Engine::Ui::Text* labelAnswer) {
        _imageConfirm = imageConfirm;
        _labelAnswer = labelAnswer;
    }

    // The number, with the confirm light off.
    void BuildView(std::int32_t answer);
    // The confirm light at alpha `power`.
    void UpdateConfirmPower(float power);

    Engine::Ui::Image* ImageConfirm() const { return _imageConfirm.Get(); }
    Engine::Ui::Text* LabelAnswer() const { return _labelAnswer.Get(); }

private:
    Engine::Ref<Engine::Ui::Image> _imageConfirm;
    Engine::Ref<Engine::Ui::Text> _labelAnswer;
};

} // namespace Games::Skelmar::Ui::Widgets

namespace Games::Skelmar::Ui::Dialogs {

using App::Runtime::Ui::Widgets::Button::WidgetButton;

class DialogSkelmarWin : public App::Runtime::Ui::DialogBase {
public:
    static constexpr const char* ShowSequence = "Show";

    void SetTemplateFields(NodwickAnimations::NodwickAnimator* animator, Engine::Ui::Image* imageFace, Engine::Ui::Text* labelRightAnswers,
                           WidgetButton* widgetButtonContinue) {
        _animator = animator;
        _imageFace = imageFace;
        _labelRightAnswers = labelRightAnswers;
        _widgetButtonContinue = widgetButtonContinue;
    }

    // Plays its sound and sends "CompleteLevel" at once; Continue plays the click, sends
    // "ClickContinue" and runs the continue action.
    void BuildView(std::int32_t rightAnswers, std::function<void()> onContinue);
    // Consumed without closing, also for a tap beside the dialog: the deck is done, and only
    // Continue deals the next one.
    bool NotifyBackPressed() override { return true; }

    WidgetButton* ButtonContinue() const { return _widgetButtonContinue.Get(); }
    Engine::Ui::Text* LabelRightAnswers() const { return _labelRightAnswers.Get(); }
    Engine::Ui::Image* ImageFace() const { return _imageFace.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleContinue();

    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<Skeleton::UserState::UserStateController<ModuleTraits>> _userStateController;
    std::shared_ptr<Definitions::DefinitionsHolder> _definitionsHolder;
    std::shared_ptr<Skeleton::Analytics::AnalyticsEventManager<ModuleTraits>> _analytics;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _animator;
    Engine::Ref<Engine::Ui::Image> _imageFace;
    Engine::Ref<Engine::Ui::Text> _labelRightAnswers;
    Engine::Ref<WidgetButton> _widgetButtonContinue;
    std::function<void()> _onContinue;
    bool _continued = false;
};

class DialogSkelmarPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};

} // namespace Games::Skelmar::Ui::Dialogs

namespace Games::Skelmar::Ui::Screen {

struct LevelData {
    Definitions::LevelOperationDef Operation;
    Engine::Ref<Widgets::WidgetCard> Card;
};

class ScreenSkelmar : public App::Runtime::Ui::ScreenBase {
public:
    static constexpr const char* WidgetCardName = "WidgetCard";
    static constexpr const char* DialogWinName = "DialogSkelmarWin";

    void SetTemplateFields(Engine::Ui::Text* labelCount, Engine::Transform* pivotCard, Widgets::WidgetAnswer* widgetAnswerLeft,
                           Widgets::WidgetAnswer* widgetAnswerRight) {
        _labelCount = labelCount;
        _pivotCard = pivotCard ? &pivotCard->GetSceneObject() : nullptr;
        _widgetAnswerLeft = widgetAnswerLeft;
        _widgetAnswerRight = widgetAnswerRight;
    }

    // Listens to the swipes, deals the current level and shows its first card.
    void BuildView();
    void HandleSwipeLeft();
    void HandleSwipeRight();
    // The action every card calls each frame.
    void UpdateLeftRightButton(float leftPower, float rightPower);

    std::int32_t CorrectAnswers() const { return _correctAnswers; }
    std::int32_t CardNumber() const { return _cardNumber; }
    const std::vector<LevelData>& LevelsData() const { return _levelsData; }
    // The card that can be grabbed now, if any.
    Widgets::WidgetCard* CurrentCard() const;
    Engine::Ui::Text* LabelCount() const { return _labelCount.Get(); }
    Widgets::WidgetAnswer* AnswerLeft() const { return _widgetAnswerLeft.Get(); }
    Widgets::WidgetAnswer* AnswerRight() const { return _widgetAnswerRight.Get(); }
    Engine::SceneObject* PivotCard() const { return _pivotCard.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void GenerateCards();
    void GetNextCard();
    void CheckAndContinue(bool left);
    void ContinueToNextLevel(Dialogs::DialogSkelmarWin* dialog);

    std::shared_ptr<Skeleton::UserState::UserStateController<ModuleTraits>> _userStateController;
    std::shared_ptr<Definitions::DefinitionsHolder> _definitionsHolder;
    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<Skeleton::UserState::CommandExecutor<ModuleTraits>> _commandExecutor;
    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;
    std::shared_ptr<Logic::RoffleMoveLogic> _roffleMoveLogic;
    Engine::Ref<Engine::Ui::Text> _labelCount;
    Engine::Ref<Engine::SceneObject> _pivotCard;
    Engine::Ref<Widgets::WidgetAnswer> _widgetAnswerLeft;
    Engine::Ref<Widgets::WidgetAnswer> _widgetAnswerRight;
    std::int32_t _correctAnswers = 0;
    std::int32_t _cardNumber = -1;
    std::vector<LevelData> _levelsData;
};

} // namespace Games::Skelmar::Ui::Screen

GAMEHOST_TYPE_NAME(Games::Skelmar::Ui::Widgets::WidgetCard, "Games.Skelmar.Ui.Widgets.WidgetCard", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Ui::Widgets::WidgetAnswer, "Games.Skelmar.Ui.Widgets.WidgetAnswer", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Ui::Dialogs::DialogSkelmarWin, "Games.Skelmar.Ui.Dialogs.DialogSkelmarWin", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Ui::Dialogs::DialogSkelmarPrivacyPolicy, "Games.Skelmar.Ui.Dialogs.DialogSkelmarPrivacyPolicy",
                   "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Ui::Screen::ScreenSkelmar, "Games.Skelmar.Ui.Screen.ScreenSkelmar", "Skelmar");
