/*
 * Supplies the game's two load steps, its debug commands and the function that enters the module
 * in the host's registry. The scene step finds the provider in the loaded scene and binds it in
 * the game scope, while the view step opens the screen and, if needed, the privacy dialog. The
 * debug commands keep no state: they look up their target in the game scope when they run. The
 * definitions and the user state therefore have to be bound in that scope before the steps that
 * resolve them.
 */
#include "games/Mossquil/MossquilModule.h"

#include "engine/modules/CodeModules.h"

#include <functional>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/scene/Scene.h"
#include "shell/load/UniversalLocalizationManager.h"
#include "shell/ui/UiLayers.h"

namespace Games::Mossquil {

using App::Runtime::DependencyInjection::DependencyScope;
using App::Runtime::Localizations::UniversalLocalizationManager;

namespace Load {

// The task takes its dependencies from the application scope as soon as it is built; the game
// scope is first asked in LoadAsync.
LoadSceneTask::LoadSceneTask() : BaseLoadManagerTask(UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadScene) {
    DependencyScope::Application().Inject(*this);
}

void LoadSceneTask::Inject(Engine::Di::Injector& injector) {
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

Engine::Tasks::Task LoadSceneTask::LoadAsync(Engine::Tasks::CancellationToken cancellationToken) {
    // The definitions must already be bound in the game scope when this step starts.
    auto defs = DependencyScope::Game().Resolve<Definitions::DefinitionsHolder>();
    // This test has to precede front(), which is undefined on an empty vector.
    if (defs->Levels.Levels.empty()) throw Engine::InvalidOperationException("Levels of Mossquil has no level to name the scene");
    const auto& scene = defs->Levels.Levels.front().Scene;
    if (!scene || scene->empty()) throw Engine::InvalidOperationException("Levels[0] of Mossquil names no Scene");
    // The address is copied because the error message after the wait still needs it.
    const std::string address = *scene;
    Engine::Tasks::Task load = _resourceManager->LoadSceneAsync(address, cancellationToken);
    // The provider search has to follow the wait, since it looks in the scene that this load
    // brings in.
    co_await load;
    auto* provider = Engine::SceneManager::Current().FindComponent<SceneProvider::MossquilSceneProvider>(true);
    if (!provider) throw Engine::InvalidOperationException("The scene " + address + " has no MossquilSceneProvider");
    // Binding comes last, so a scene without a provider leaves this step with nothing bound.
    DependencyScope::Game().BindInstance<SceneProvider::MossquilSceneProvider>(provider);
}

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenMossquil>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    // The screen is already built here, so a player who has confirmed the policy gets the screen
    // alone, and the dialog is created only after it.
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogMossquilPrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                     App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView(ModuleTraits::PrivacyDialogCloseAction());
}

} // namespace Load

namespace Cheats {

namespace {
// Resolves the executor anew for each command instead of keeping a pointer between calls.
std::shared_ptr<UserState::CommandExecutor> Executor() { return DependencyScope::Game().Resolve<UserState::CommandExecutor>(); }

// Wraps a command without arguments for the console. The empty braces mean that it has no
// parameter names, where SetLevelCommand passes "level".
void Add(Engine::Console::DebugConsole& console, const void* owner, const char* name, void (*command)(), const char* description) {
    std::function<void()> function = command;
    console.Register(owner, name, function, {}, description);
}
} // namespace

void CheatConsoleCommands::SendTestAnalytics() { DependencyScope::Game().Resolve<Analytics::AnalyticsEventManager>()->SendTest(); }
void CheatConsoleCommands::ChangeLevelCommand() { Executor()->ExecuteChangeLevelCommand(); }
void CheatConsoleCommands::CompleteTutorialCommand() { Executor()->ExecuteCompleteTutorialCommand(); }
void CheatConsoleCommands::ConfirmPrivacyPolicyCommand() { Executor()->ExecuteConfirmPrivacyPolicyCommand(); }
void CheatConsoleCommands::SetLevelCommand(std::int32_t level) { Executor()->ExecuteSetLevelCommand(level); }
// Calls the upgrade logic directly; the four commands above go through the executor.
void CheatConsoleCommands::UpgradeToLastLevel() {
    DependencyScope::Game().Resolve<Logic::CharacterUpgradeLogic>()->Cheat_UpgradeToLastLevel();
}

// All commands are registered under the owner pointer. Unregister hands its owner to
// UnregisterAll, so both calls must be given the same pointer.
void CheatConsoleCommands::Register(Engine::Console::DebugConsole& console, const void* owner) {
    Add(console, owner, "SendTestAnalytics", &SendTestAnalytics, "Sends the analytics event Test");
    Add(console, owner, "ChangeLevelCommand", &ChangeLevelCommand, "Completes the current level");
    Add(console, owner, "CompleteTutorialCommand", &CompleteTutorialCommand, "Marks the tutorial completed");
    Add(console, owner, "ConfirmPrivacyPolicyCommand", &ConfirmPrivacyPolicyCommand, "Stores the privacy-policy confirmation");
    // Add accepts only functions without arguments, so this command is wrapped and registered by
    // hand. The typed number is passed on without a range check here.
    std::function<void(std::int32_t)> setLevel = [](std::int32_t level) { SetLevelCommand(level); };
    console.Register(owner, "SetLevelCommand", setLevel, {"level"}, "Goes to the authored level of that index");
    Add(console, owner, "UpgradeToLastLevel", &UpgradeToLastLevel, "Upgrades to the last vehicle of the chain");
}

} // namespace Cheats

} // namespace Games::Mossquil

void GamehostRegisterCodeModules_game_mossquil(Engine::Modules::CodeModuleRegistry& registry) {
    using Games::Mossquil::ModuleTraits;
    using Games::Mossquil::Generated::ResourceMap;
    // The scene is addressed by its own name, not the module id, so the content is looked up
    // by that name.
    registry.Register(Games::Skeleton::CodeModuleOf<ModuleTraits>());
    auto& catalogue = Engine::Assets::AssetCatalogue::Current();
    // The park scene stands for the whole content: if the catalogue already has its address,
    // nothing is registered again, so a repeated call does not add the content twice.
    if (!catalogue.Contains(Games::Skeleton::Names::SceneAddress(ResourceMap::MossquilPark)))
        Games::Mossquil::Content::RegisterContent(catalogue);
}
