/*
 * Supplies the module's own parts of loading: the packs to preload, the managers to create, the
 * user state and the first views. The user state step reads the definitions from the Game scope
 * and binds its results into the Game and UserState scopes. The view step resolves the controller
 * from Game, so it has to run after the user state step.
 */
#include "games/Pendrix/Load/Load.h"

#include "core/lifecycle/DependencyScope.h"
#include "core/prefs/PrefsWrapper.h"
#include "games/Pendrix/Analytics/Analytics.h"
#include "games/Pendrix/Logic/FeedbackLogic.h"
#include "games/Pendrix/Logic/LevelChangingLogic.h"
#include "games/Pendrix/Logic/PlaceItem.h"
#include "games/Pendrix/Logic/SceneBuilding.h"
#include "games/Pendrix/Logic/StepBackLogic.h"
#include "games/Pendrix/Ui/Dialogs.h"
#include "games/Pendrix/Ui/Screen.h"
#include "games/Pendrix/UserState/UserState.h"
#include "shell/load/UniversalLocalizationManager.h"
#include "shell/ui/UiLayers.h"
#include "support/userstate/UserStatePrefsStorage.h"

namespace Games::Pendrix {

using App::Runtime::DependencyInjection::DependencyScope;

std::vector<Skeleton::Preload> ModuleTraits::Preloads() {
    using Skeleton::AssetKind;
    // Each pack is paired with the one kind of asset it is loaded as. Code that fetches with
    // LoadResourcePreloaded, as FeedbackLogic does for its clips, relies on this list.
    return {{"Pendrix_ObjectsPack", AssetKind::ObjectTemplates},
            {"Pendrix_Ui_Objects", AssetKind::ObjectTemplates},
            {"Pendrix_MaterialsPack", AssetKind::Materials},
            {"Pendrix_Music", AssetKind::AudioClips},
            {"Pendrix_Sounds", AssetKind::AudioClips}};
}

// Each manager is constructed only after the lines above it have bound theirs. A constructor that
// resolves another manager of this list therefore needs that one to stand earlier, so check the
// constructors before reordering.
void ModuleTraits::CreateManagers(Skeleton::Load::CreateManagersTask<ModuleTraits>& task) {
    task.BindAndRegisterInitializable(std::make_shared<Analytics::AnalyticsEventManager>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::SceneBuilding::MaterialBuildLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::FeedbackLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::SceneBuilding::SceneBuildLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::Basket::BasketsLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::LevelChangingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::StepBackLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::PlaceItem::ItemPlacingLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::SelectionBasketLogic>());
    task.BindAndRegisterInitializable(std::make_shared<Logic::MusicLogic>());
}

} // namespace Games::Pendrix

namespace Games::Pendrix::Load {

using App::Runtime::Localizations::UniversalLocalizationManager;

LoadUserStateTask::LoadUserStateTask(std::string gameId, std::string userId)
    : BaseLoadManagerTask(UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadUserState),
      _gameId(std::move(gameId)), _userId(std::move(userId)) {}

// The body awaits nothing and ignores the cancellation token, so once it starts it runs to its
// end. The co_return is what makes it a coroutine that yields a Task.
Engine::Tasks::Task LoadUserStateTask::LoadAsync(Engine::Tasks::CancellationToken) {
    LoadUserState();
    co_return;
}

void LoadUserStateTask::LoadUserState() {
    using RootState = UserState::State::RootState;
    // The definitions holder must already be bound in the Game scope, since it is resolved from
    // there and handed on to UserState.
    auto& game = DependencyScope::Game();
    auto& userState = DependencyScope::UserState();
    userState.BindInstance(game.Resolve<Definitions::DefinitionsHolder>());

    auto prefs = DependencyScope::Application().Resolve<Core::Runtime::PrefsUtil::PrefsWrapper>();
    // Game id and user id together select the saved state, and the same storage object later goes
    // to the command executor.
    auto storage = std::make_shared<UserStateCore::Runtime::UserStatePrefsStorage<RootState>>(prefs, _gameId, _userId);
    auto stored = storage->Load();
    // Taken before the move below, after which the pointer can no longer tell whether a save
    // existed.
    const bool wasStored = stored != nullptr;
    // Without a save the controller receives null here, and the repair further down is skipped.
    auto controller = std::make_shared<UserState::Controller::UserStateController>(std::move(stored));

    // The root controller goes into Game, where OpenViews finds it, while its five parts are bound
    // one by one into UserState for code that needs a single part.
    game.BindInstance(controller);
    userState.BindInstance(controller->PrivacyPolicy());
    userState.BindInstance(controller->Currency());
    userState.BindInstance(controller->Progress());
    userState.BindInstance(controller->Tutorial());
    userState.BindInstance(controller->VirtualStage());
    // A stored stage or level that can't be read must not fail every launch.
    if (wasStored) controller->Progress()->RepairStoredProgress(*controller->VirtualStage());
    // Comes after the repair, so whoever resolves the executor meets progress that has already
    // been through it. It shares the controller and storage used above, which keeps commands on
    // the same state.
    game.BindInstance(std::make_shared<UserState::CommandExecutor>(controller, storage));
}

// Each view is created first and then built. The screen and the soft tutorial are opened on every
// load, the privacy dialog only while the policy is unconfirmed.
void LoadUiTask::OpenViews() {
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenPendrix>(ScreenName, App::Runtime::Ui::Options::Screen);
    screen->BuildView();
    auto* tutorial = _uiManager->CreateDialog<Ui::Dialogs::DialogSoftTutorial>(SoftTutorialName, App::Runtime::Ui::Options::SoftTutorial);
    tutorial->BuildView();
    // A confirmed policy ends the method here, so the dialog below has to stay the last view
    // opened.
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogPrivacyPolicy>(PrivacyDialogName, App::Runtime::Ui::Options::PopupNotCloseable);
    dialog->BuildView();
}

} // namespace Games::Pendrix::Load
