/*
 * Declares views that are filled in stages: template fields first, then injected logic for the
 * screen, and last BuildView, which relies on both. The views hold scene parts through Ref and the
 * logic through shared pointers. The level list needs no injected members of its own, since its
 * definitions and callback arrive as arguments of BuildView.
 */
#pragma once
// The cleaning game's views: the screen (cash label, tank-full sign, upgrade button), the
// skeleton's privacy dialog and the debug list of levels that no code opens.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "games/Mossquil/MossquilTraits.h"
#include "shell/ui/views/DialogBase.h"
#include "shell/ui/views/ScreenBase.h"
#include "support/sequences/NodwickAnimator.h"

namespace Games::Mossquil::Logic {
// Forward declarations are enough for the shared pointers below; Views.cpp includes Logic/Logic.h,
// where the members are used.
class CharacterSuckerLogic;
class CharacterUpgradeLogic;
class CashLogic;
} // namespace Games::Mossquil::Logic

namespace Games::Mossquil::Ui::Screen {

// The logic drives this screen through events, and the private handlers only switch or repaint
// parts. Game state stays in the logic classes.
class ScreenMossquil : public App::Runtime::Ui::ScreenBase {
public:
    // Any part may be left null: the handlers and the cash label test for a null part and skip it.
    struct Fields {
        NodwickAnimations::NodwickAnimator* Animator = nullptr;
        Engine::Ui::RectTransform* RectCash = nullptr;
        Engine::Ui::Text* LabelCash = nullptr;
        Engine::Ui::Image* ImageTankAtMaxCapacity = nullptr;
        Engine::Ui::Button* ButtonUpgrade = nullptr;
        Engine::Ui::Image* ImageUpgrade = nullptr;
    };
    // Must run before BuildView, which hides the tank sign and listens to the upgrade button
    // stored here.
    void SetTemplateFields(const Fields& fields);

    void BuildView();
    void UpdateCashLabel();

    // Gives null when the screen has no cash rect, so callers have to test the result.
    Engine::Ui::RectTransform* RectCash() const;
    Engine::Ui::Text* LabelCash() const { return _labelCash.Get(); }
    Engine::Ui::Image* ImageTankAtMaxCapacity() const { return _imageTankAtMaxCapacity.Get(); }
    Engine::Ui::Button* ButtonUpgrade() const { return _buttonUpgrade.Get(); }
    Engine::Ui::Image* ImageUpgrade() const { return _imageUpgrade.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleTankOnMaxCapacity(bool full);
    // The argument is the vehicle on offer, not the one being driven; it is used only during the
    // call.
    void HandleUpgradePossibilityOpen(const Definitions::CharacterDef& next);
    void HandleUpgradePossibilityClosed();
    void HandleUpgradeClicked();

    // These pointers are empty until InjectMembers has run.
    std::shared_ptr<Logic::CharacterSuckerLogic> _characterSuckerLogic;
    std::shared_ptr<Logic::CharacterUpgradeLogic> _characterUpgradeLogic;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Logic::CashLogic> _cashLogic;
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    Engine::Ref<NodwickAnimations::NodwickAnimator> _nodwickAnimator;
    // Holds the scene object, not the rect itself, unlike the parts around it.
    Engine::Ref<Engine::SceneObject> _rectCash;
    Engine::Ref<Engine::Ui::Text> _labelCash;
    Engine::Ref<Engine::Ui::Image> _imageTankAtMaxCapacity;
    Engine::Ref<Engine::Ui::Button> _buttonUpgrade;
    Engine::Ref<Engine::Ui::Image> _imageUpgrade;
};

} // namespace Games::Mossquil::Ui::Screen

namespace Games::Mossquil::Ui::Dialogs {

// The behaviour comes entirely from the skeleton's template. It is a class of its own, not an
// alias, because MossquilTraits.h declares it ahead as a class and an alias would clash with that.
class DialogMossquilPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};

class DialogMossquilLevelSelector : public App::Runtime::Ui::DialogBase {
public:
    void SetTemplateFields(Engine::SceneObject* containerButtons) { _containerButtons = containerButtons; }
    // The definitions are read only while the buttons are built, but onClose is copied into every
    // button's handler, so whatever it captures must stay valid until the last click.
    void BuildView(const Definitions::DefinitionsHolder& defs, std::function<void(std::int32_t)> onClose);
    Engine::SceneObject* ContainerButtons() const { return _containerButtons.Get(); }

private:
    // Parent of the level buttons; BuildView requires it.
    Engine::Ref<Engine::SceneObject> _containerButtons;
};

} // namespace Games::Mossquil::Ui::Dialogs

// The text repeats the C++ name with dots, so a renamed or moved class needs its entry here
// changed as well.
GAMEHOST_TYPE_NAME(Games::Mossquil::Ui::Screen::ScreenMossquil, "Games.Mossquil.Ui.Screen.ScreenMossquil", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Ui::Dialogs::DialogMossquilPrivacyPolicy, "Games.Mossquil.Ui.Dialogs.DialogMossquilPrivacyPolicy",
                   "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Ui::Dialogs::DialogMossquilLevelSelector, "Games.Mossquil.Ui.Dialogs.DialogMossquilLevelSelector",
                   "Mossquil");
