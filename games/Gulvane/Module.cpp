/*
 * Brings the arena up and gives the debug console its commands. One task loads the scene and binds
 * the scene's provider into the game scope; another opens the main screen and, while the privacy
 * policy is unconfirmed, a dialog for it. The console commands keep no state: each looks up a
 * logic object or the command executor in the game scope when it is called. That scope must
 * therefore already hold the definitions, user state and logic that the code asks for.
 */
#include "games/Gulvane/GulvaneModule.h"

#include <functional>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Scene.h"
#include "shell/load/UniversalLocalizationManager.h"
#include "shell/ui/UiLayers.h"

namespace Games::Gulvane {

using App::Runtime::DependencyInjection::DependencyScope;
using App::Runtime::Localizations::UniversalLocalizationManager;

namespace Load {

LoadSceneTask::LoadSceneTask() : BaseLoadManagerTask(UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadScene) {
    // Injection happens inside the constructor, so the resource manager from the application scope
    // is in place before LoadAsync uses it.
    DependencyScope::Application().Inject(*this);
}

void LoadSceneTask::Inject(Engine::Di::Injector& injector) {
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

Engine::Tasks::Task LoadSceneTask::LoadAsync(Engine::Tasks::CancellationToken cancellationToken) {
    auto defs = DependencyScope::Game().Resolve<Definitions::DefinitionsHolder>();
    // The scene address is read from the first level alone, so an empty level list leaves nothing
    // to load and ends the task with an exception.
    if (defs->Levels.Levels.empty()) throw Engine::InvalidOperationException("Levels of Gulvane has no level to name the scene");
    const std::string address = defs->Levels.Levels.front().Scene;
    // Before the scene's frame, which then only places the colliders.
    Engine::PhysicsWorld::Current();
    Engine::Tasks::Task load = _resourceManager->LoadSceneAsync(address, cancellationToken);
    co_await load;
    // The provider is a component of the loaded scene, so the search has to come after the awaited
    // load.
    auto* provider = Engine::SceneManager::Current().FindComponent<SceneProvider::GulvaneSceneProvider>(true);
    if (!provider) throw Engine::InvalidOperationException("The scene " + address + " has no GulvaneSceneProvider");
    // From here on the game scope can resolve the provider; code that needs it must run after this
    // task.
    DependencyScope::Game().BindInstance<SceneProvider::GulvaneSceneProvider>(provider);
}

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenGulvane>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    // The screen is already built here, so a confirmed policy leaves the screen alone and skips
    // only the dialog.
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogGulvanePrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                     App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView(ModuleTraits::PrivacyDialogCloseAction());
}

} // namespace Load

namespace Cheats {

namespace {
// Resolved anew at each call, so no executor is kept between commands.
std::shared_ptr<UserState::CommandExecutor> Executor() { return DependencyScope::Game().Resolve<UserState::CommandExecutor>(); }

// Serves the commands without parameters. The function pointer is turned into a std::function
// before registration, and the empty braces stand where the other registrations list their
// parameter names.
void Add(Engine::Console::DebugConsole& console, const void* owner, const char* name, void (*command)(), const char* description) {
    std::function<void()> function = command;
    console.Register(owner, name, function, {}, description);
}
} // namespace

void CheatConsoleCommands::SendTestAnalytics() { DependencyScope::Game().Resolve<Analytics::AnalyticsEventManager>()->SendTest(); }
void CheatConsoleCommands::SkipTimeToTheEnd() { DependencyScope::Game().Resolve<Logic::TimerLogic>()->Cheat_SkipTimeToTheEnd(); }
void CheatConsoleCommands::SetAiStealOnlyFromPlayer(std::int32_t aiCount) {
    DependencyScope::Game().Resolve<Logic::HolesLogic>()->Cheat_SetAiStealOnlyFromPlayer(aiCount);
}
void CheatConsoleCommands::ChangeLevelCommand() { Executor()->ExecuteChangeLevelCommand(); }
void CheatConsoleCommands::CompleteTutorialCommand() { Executor()->ExecuteCompleteTutorialCommand(); }
void CheatConsoleCommands::ConfirmPrivacyPolicyCommand() { Executor()->ExecuteConfirmPrivacyPolicyCommand(); }
void CheatConsoleCommands::SetLevelCommand(std::int32_t level) { Executor()->ExecuteSetLevelCommand(level); }

void CheatConsoleCommands::Register(Engine::Console::DebugConsole& console, const void* owner) {
    Add(console, owner, "SendTestAnalytics", &SendTestAnalytics, "Sends the analytics event Test");
    Add(console, owner, "SkipTimeToTheEnd", &SkipTimeToTheEnd, "Leaves a tenth of a second of the match");
    // Commands with an argument bypass Add, whose signature takes only functions without
    // parameters. The name list passed to Register has one entry for the one std::int32_t.
    std::function<void(std::int32_t)> steal = [](std::int32_t aiCount) { SetAiStealOnlyFromPlayer(aiCount); };
    console.Register(owner, "SetAiStealOnlyFromPlayer", steal, {"aiCount"}, "Sends the first computer holes to the player's henhouse");
    Add(console, owner, "ChangeLevelCommand", &ChangeLevelCommand, "Completes the current level");
    Add(console, owner, "CompleteTutorialCommand", &CompleteTutorialCommand, "Marks the tutorial completed");
    Add(console, owner, "ConfirmPrivacyPolicyCommand", &ConfirmPrivacyPolicyCommand, "Stores the privacy-policy confirmation");
    std::function<void(std::int32_t)> setLevel = [](std::int32_t level) { SetLevelCommand(level); };
    console.Register(owner, "SetLevelCommand", setLevel, {"level"}, "Goes to the authored level of that index");
}

} // namespace Cheats

} // namespace Games::Gulvane
