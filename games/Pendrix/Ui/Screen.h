/*
 * Declares the screen that joins the widgets with the level, placing and undo logic. The template
 * hands its parts over as one Parts value, the injector supplies the services, and BuildView
 * subscribes the handlers declared here. After that the class reacts to clicks, item events and
 * the system back press, and other views reach its parts through the accessors.
 */
#pragma once
// The module's only screen: the coin counter, the basket strip, restart, skip-level and no-ads,
// and either undo (back) or continue; a short impression when the box is full.
#include <memory>
#include <vector>

#include "core/ui/Interfaces.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Sprite.h"
#include "games/Pendrix/Logic/PlaceItem.h"
#include "games/Pendrix/Ui/Widgets.h"
#include "shell/ui/views/ScreenBase.h"
#include "support/localization/LocalizationManager.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Pendrix::Ui::Screen {

// The second base lets the screen take part in back-press handling through NotifyBackPressed.
class ScreenPendrix : public App::Runtime::Ui::ScreenBase, public Core::Runtime::Ui::Interfaces::IBackPressedProcessor {
public:
    // Plain pointers that the screen does not own; they are turned into Refs when stored. Of
    // these, only the currency widget and the baskets strip are demanded by BuildView.
    struct Parts {
        NodwickAnimations::NodwickAnimator* Animations = nullptr;
        Widgets::Currency::WidgetCurrency* WidgetCurrency = nullptr;
        Engine::Ui::Button* ButtonRestart = nullptr;
        Engine::Ui::Button* ButtonSkipLevel = nullptr;
        Engine::Ui::Button* ButtonNoAds = nullptr;
        Engine::Ui::Button* ButtonOk = nullptr;
        Engine::Ui::Button* ButtonBack = nullptr;
        Widgets::WidgetBasketsRotator* WidgetBasketsRotator = nullptr;
        Engine::Ui::Image* ImageImpression = nullptr;
        // One is picked at random for each completed level; the sprites are shared and read-only.
        std::vector<std::shared_ptr<const Engine::Ui::Sprite>> ImpressionSprites;
    };
    void SetTemplateFields(const Parts& parts);

    void BuildView();
    // Does nothing unless the OK button is active, so a direct call has an effect only after a
    // completed level.
    void HandleContinueToNextLevel();
    // Asks the logic and not the button whether an undo is possible, so it may be called at any
    // time after injection.
    void HandleStepBack();
    // Undoes while the back button shows.
    bool NotifyBackPressed() override;
    void HandleItemPlaced();
    // Derives both buttons from the logic's present state, so calling it again is harmless.
    void UpdateButtons();
    // The transform belongs to a basket widget, which the strip removes on a level change; use it
    // at once and do not keep it.
    Engine::Transform* GetTargetForTutorialSelectBasket() const;

    // These accessors return null when the part was not set or no longer exists.
    Engine::Ui::Button* ButtonOk() const { return _buttonOk.Get(); }
    Engine::Ui::Button* ButtonBack() const { return _buttonBack.Get(); }
    Engine::Ui::Button* ButtonRestart() const { return _buttonRestart.Get(); }
    Engine::Ui::Button* ButtonSkipLevel() const { return _buttonSkipLevel.Get(); }
    Engine::Ui::Button* ButtonNoAds() const { return _buttonNoAds.Get(); }
    Engine::Ui::Image* ImageImpression() const { return _imageImpression.Get(); }
    Widgets::Currency::WidgetCurrency* Currency() const { return _widgetCurrency.Get(); }
    Widgets::WidgetBasketsRotator* Strip() const { return _widgetBasketsRotator.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleRestart();
    void HandleNotReady();

    // Filled by InjectMembers; the handlers use them without null tests.
    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<Logic::LevelChangingLogic> _levelChangingLogic;
    std::shared_ptr<Logic::PlaceItem::ItemPlacingLogic> _itemPlacingLogic;
    std::shared_ptr<Logic::StepBackLogic> _stepBackLogic;
    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;

    // Refs and not owning pointers: the objects belong to the scene, so each use asks for the
    // present pointer.
    Engine::Ref<NodwickAnimations::NodwickAnimator> _animations;
    Engine::Ref<Widgets::Currency::WidgetCurrency> _widgetCurrency;
    Engine::Ref<Engine::Ui::Button> _buttonRestart;
    Engine::Ref<Engine::Ui::Button> _buttonSkipLevel;
    Engine::Ref<Engine::Ui::Button> _buttonNoAds;
    Engine::Ref<Engine::Ui::Button> _buttonOk;
    Engine::Ref<Engine::Ui::Button> _buttonBack;
    Engine::Ref<Widgets::WidgetBasketsRotator> _widgetBasketsRotator;
    Engine::Ref<Engine::Ui::Image> _imageImpression;
    std::vector<std::shared_ptr<const Engine::Ui::Sprite>> _impressionSprites;
};

} // namespace Games::Pendrix::Ui::Screen

// Stands outside the namespaces, hence the full type name; the string follows the same path with
// dots.
GAMEHOST_TYPE_NAME(Games::Pendrix::Ui::Screen::ScreenPendrix, "Games.Pendrix.Ui.Screen.ScreenPendrix", "Pendrix");
