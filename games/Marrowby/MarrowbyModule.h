/*
 * Binds the game's own types to the shared skeleton through one traits struct. The skeleton's
 * templates are filled in with ModuleTraits, and the alias namespaces publish the results under
 * the game's names. Views and loaders are declared first, so the traits can name them, and defined
 * further down. The logic headers are included only after the traits are complete, and
 * CreateManagers follows them because it constructs their classes. The order in which it does so
 * matters, as each manager fetches the ones it needs in its constructor.
 */
#pragma once
// The module Marrowby: the hex-field defence game on the game module skeleton. The skeleton's
// parts carry the module's names below; the module adds its level record, its managers (field,
// obstacles, enemies, taps, turns), its screen and its content.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "games/Marrowby/Behaviours/Behaviours.h"
#include "games/Marrowby/Definitions/Definitions.h"
#include "games/Marrowby/SceneProvider/MarrowbySceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Marrowby {

namespace Ui::Screen {
// A declaration is enough here, because the traits only give the class another name and need
// neither its size nor its members.
class ScreenMarrowby;
}
namespace Ui::Dialogs {
class DialogMarrowbyPrivacyPolicy;
class DialogMarrowbyWin;
} // namespace Ui::Dialogs
namespace EntryPoint {
class GameEntry;
}
namespace Load {
// Defined later in this header, since its base comes from the skeleton and its place is beside the
// other load tasks.
class LoadUiTask;
}

// The struct passes itself to its own base, so it is still incomplete while ModuleDefaults is
// instantiated. Code there can use the members below only where it is instantiated later, such as
// in member function bodies.
struct ModuleTraits : Skeleton::ModuleDefaults<ModuleTraits> {
    // The same text is the module argument of the type name macros below; keep the two equal.
    static constexpr const char* Id = "Marrowby";
    static constexpr const char* Name = "Marrowby Hex Defence";
    static constexpr bool HasSetLevel = false;
    using DefinitionsHolder = ::Games::Marrowby::Definitions::DefinitionsHolder;
    using LevelDef = ::Games::Marrowby::Definitions::LevelDef;
    using SceneProvider = ::Games::Marrowby::SceneProvider::MarrowbySceneProvider;
    using Screen = ::Games::Marrowby::Ui::Screen::ScreenMarrowby;
    using PrivacyDialog = ::Games::Marrowby::Ui::Dialogs::DialogMarrowbyPrivacyPolicy;
    using GameEntry = ::Games::Marrowby::EntryPoint::GameEntry;
    using LoadUiTask = ::Games::Marrowby::Load::LoadUiTask;

    // The skeleton's three managers, then the field, obstacles, enemies, taps and turns.
    template <class Task>
    static void CreateManagers(Task& task);
};

namespace UserState::State {
using RootState = ModuleTraits::RootState;
using ProgressState = Skeleton::UserState::ProgressState<ModuleTraits>;
using VirtualLevelState = Skeleton::UserState::VirtualLevelState<ModuleTraits>;
using TutorialState = Skeleton::UserState::TutorialState<ModuleTraits>;
} // namespace UserState::State
namespace UserState::Controller {
using UserStateController = ModuleTraits::UserStateController;
using ProgressController = ModuleTraits::ProgressController;
using VirtualLevelController = ModuleTraits::VirtualLevelController;
using TutorialController = ModuleTraits::TutorialController;
} // namespace UserState::Controller
namespace UserState::Commands {
using ChangeLevelCommand = ModuleTraits::ChangeLevelCommand;
using CompleteTutorialCommand = ModuleTraits::CompleteTutorialCommand;
using ConfirmPrivacyPolicyCommand = Skeleton::UserState::ConfirmPrivacyPolicyCommand;
} // namespace UserState::Commands
namespace UserState {
using CommandExecutor = ModuleTraits::CommandExecutor;
}
namespace Analytics {
// Derived and not aliased, so the game has a distinct type to which it can add ids of its own
// without touching the skeleton's.
struct EventIds : Skeleton::Analytics::EventIds {};
using AnalyticsEventManager = ModuleTraits::AnalyticsEventManager;
} // namespace Analytics
namespace Logic {
using MusicLogic = ModuleTraits::MusicLogic;
using FeedbackLogic = ModuleTraits::FeedbackLogic;
} // namespace Logic
namespace Cheats {
using CheatConsoleCommands = ModuleTraits::CheatConsoleCommands;
}
namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadUserStateTask = ModuleTraits::LoadUserStateTask;
using LoadSceneTask = ModuleTraits::LoadSceneTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;

// Opens the screen and builds it, then, while the policy is unconfirmed, the privacy dialog.
class LoadUiTask : public Skeleton::Load::UiTaskBase {
protected:
    void OpenViews() override;
};
} // namespace Load

// The module's own localization keys: none.
namespace Localizations {
class GameLocalizationManager {};
}

namespace Generated {

// Resource names as constants, so a misspelt one fails to compile instead of failing at load. In
// names ending in Label the suffix is not part of the value: Marrowby_MusicLabel holds
// "Marrowby_Music".
struct ResourceMap {
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* Marrowby_MusicLabel = "Marrowby_Music";
    static constexpr const char* DialogMarrowbyPrivacyPolicy = "DialogMarrowbyPrivacyPolicy";
    static constexpr const char* DialogMarrowbyWin = "DialogMarrowbyWin";
    static constexpr const char* Grass = "Grass";
    // The template's name, which differs from the view key "Indestructable"; for Grass, Sand and
    // Stone the key and the resource name are the same.
    static constexpr const char* IndestructableHex = "IndestructableHex";
    static constexpr const char* Monstro = "Monstro";
    // The character's resource is "MarrowbyChar", while its definition key is "Marrowby"; the
    // plain name is a separate resource entry below.
    static constexpr const char* MarrowbyChar = "MarrowbyChar";
    static constexpr const char* Sand = "Sand";
    static constexpr const char* ScreenMarrowby = "ScreenMarrowby";
    static constexpr const char* SnowBall = "SnowBall";
    static constexpr const char* Stone = "Stone";
    static constexpr const char* Marrowby_ObjectsLabel = "Marrowby_Objects";
    static constexpr const char* Marrowby = "Marrowby";
    static constexpr const char* Marrowby_ScenesLabel = "Marrowby_Scenes";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* Marrowby_SoundsLabel = "Marrowby_Sounds";
    static constexpr const char* Sprite = "Sprite";
    static constexpr const char* Marrowby_SpritesLabel = "Marrowby_Sprites";
};

struct Constants {
    struct HexViews {
        static constexpr const char* Grass = "Grass";
        // HexFieldLogic::IndestructableView repeats this text and looks the view up by it, so a
        // renamed key has to change in both places and in the definitions.
        static constexpr const char* Indestructable = "Indestructable";
        static constexpr const char* Sand = "Sand";
        static constexpr const char* Stone = "Stone";
        // An inline static gives the whole program one shared vector. It is filled during static
        // initialization, so other static initializers should not rely on it.
        static inline const std::vector<std::string> Keys{Grass, Indestructable, Sand, Stone};
    };
    struct Characters {
        static constexpr const char* Monstro = "Monstro";
        static constexpr const char* Marrowby = "Marrowby";
        static inline const std::vector<std::string> Keys{Monstro, Marrowby};
    };
};

struct AotAuto {
    // The body is empty, so a call has no effect.
    static void EnsureAot() {}
};

} // namespace Generated

namespace Content {
// The module's templates, clips, sprite and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Marrowby

// The macros stand outside the namespace and therefore take full names. The three classes named
// one by one below are only declared at this point, their definitions coming later in the header.
GAMEHOST_SKELETON_TYPE_NAMES(Games::Marrowby, "Marrowby");
GAMEHOST_SKELETON_PROGRESS_TYPE_NAMES(Games::Marrowby, "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::EntryPoint::GameEntry, "Games.Marrowby.EntryPoint.GameEntry", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Ui::Dialogs::DialogMarrowbyPrivacyPolicy,
                   "Games.Marrowby.Ui.Dialogs.DialogMarrowbyPrivacyPolicy", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Ui::Dialogs::DialogMarrowbyWin, "Games.Marrowby.Ui.Dialogs.DialogMarrowbyWin", "Marrowby");

#include "games/Marrowby/Logic/Characters.h"
#include "games/Marrowby/Logic/HexField.h"
#include "games/Marrowby/Logic/WavesLogic.h"
#include "games/Marrowby/Ui/Views.h"

namespace Games::Marrowby {

// A template, so its body has to be visible wherever the skeleton instantiates it, and make_shared
// needs the logic classes to be complete.
template <class Task>
void ModuleTraits::CreateManagers(Task& task) {
    // The skeleton's managers come first, so they are already bound when the game's own managers
    // are constructed.
    task.CreateSkeletonManagers();
    // Must precede HexFieldLogic, whose constructor resolves this helper and whose Initialize
    // places tiles with the field definition that the helper copies in its own Initialize.
    task.BindAndRegisterInitializable(std::make_shared<Logic::PositionsHelperLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::HexFieldLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::ObstaclesLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::CharactersLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::HexClickLogic>());
    // Comes last because its constructor resolves the field, obstacle, character and click logic,
    // and its Initialize subscribes to clicks and launches the opening.
    task.BindAndRegisterInitializable(std::make_shared<Logic::WavesLogic>());
}

namespace Ui::Dialogs {

// Adds nothing to the skeleton's dialog. It has to be a real class, because an alias could not
// complete the class declared above.
class DialogMarrowbyPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};

// The module's view for the end of play. Play has no end yet, so nothing opens it.
class DialogMarrowbyWin final : public App::Runtime::Ui::DialogBase {
public:
    using WidgetButton = App::Runtime::Ui::Widgets::Button::WidgetButton;
    static constexpr const char* ShowAnimation = "Show";

    // Template set-up.
    void SetTemplateFields(NodwickAnimations::NodwickAnimator* animator, Engine::Ui::Text* labelMarrowbysLeft,
                           WidgetButton* widgetButtonContinue) {
        // The widgets are kept as Refs, not as bare pointers, so the dialog can notice when the
        // scene has destroyed one.
        _animator = animator;
        _labelMarrowbysLeft = labelMarrowbysLeft;
        _widgetButtonContinue = widgetButtonContinue;
    }

    // Sends "CompleteLevel" at once; Continue plays the click, sends "ClickContinue" and runs the
    // continue action.
    void BuildView(std::int32_t marrowbysLeft, std::function<void()> onContinue);

    // Can return null: before SetTemplateFields has run, and once the label is gone. Callers have
    // to check.
    Engine::Ui::Text* LabelMarrowbysLeft() const { return _labelMarrowbysLeft.Get(); }
    WidgetButton* ButtonContinue() const { return _widgetButtonContinue.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void HandleContinue();

    std::shared_ptr<::Localizations::Runtime::LocalizationManager> _localizationManager;
    std::shared_ptr<UserState::Controller::UserStateController> _userStateController;
    std::shared_ptr<Analytics::AnalyticsEventManager> _analytics;
    std::shared_ptr<Logic::FeedbackLogic> _feedbackLogic;
    // The three Refs are filled by SetTemplateFields and do not own their targets, unlike the
    // shared services above them.
    Engine::Ref<NodwickAnimations::NodwickAnimator> _animator;
    Engine::Ref<Engine::Ui::Text> _labelMarrowbysLeft;
    Engine::Ref<WidgetButton> _widgetButtonContinue;
    // Stored because the continue action is run by a later click, after BuildView has returned.
    std::function<void()> _onContinue;
};

} // namespace Ui::Dialogs

namespace EntryPoint {
// Inherits the base's constructors, so it is built with the same arguments. Like the privacy
// dialog it must be a class of its own to match the declaration the traits use.
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};
} // namespace EntryPoint

} // namespace Games::Marrowby
