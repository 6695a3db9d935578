/*
 * Connects the game to the skeleton: it registers the module, names the assets to preload,
 * generates and repairs levels, offers console commands and opens the first views. Generated
 * levels are built from the definitions and kept in the virtual level state, where the repair
 * checks them against the same definitions and asks the generator for another if they no longer
 * fit. Console commands and views fetch what they need from the game's dependency scope when they
 * run, so that scope must be able to resolve those types by then.
 */
#include "games/Jorrin/JorrinModule.h"

#include <algorithm>

#include "core/helpers/EnumerableExtensions.h"
#include "core/helpers/ListExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Random.h"
#include "engine/log/Logger.h"
#include "engine/modules/CodeModules.h"

// A free function outside the module's namespace. It hands the skeleton the traits as a type and
// the content registration as a function pointer.
void GamehostRegisterCodeModules_game_jorrin(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Jorrin::ModuleTraits>(registry, &Games::Jorrin::Content::RegisterContent);
}

namespace Games::Jorrin {

using App::Runtime::DependencyInjection::DependencyScope;

std::vector<Skeleton::Preload> ModuleTraits::Preloads() {
    using Generated::ResourceMap;
    using Skeleton::AssetKind;
    // Each entry pairs an asset label with the kind of asset to load under it, so a label of
    // another kind needs its own entry.
    return {{ResourceMap::Jorrin_Ui_ObjectsLabel, AssetKind::ObjectTemplates}, {ResourceMap::Jorrin_ObjectsLabel, AssetKind::ObjectTemplates},
            {ResourceMap::Jorrin_SoundsLabel, AssetKind::AudioClips},          {ResourceMap::Jorrin_MusicLabel, AssetKind::AudioClips},
            {ResourceMap::Jorrin_SpritesLabel, AssetKind::Sprites},            {ResourceMap::Jorrin_MaterialsLabel, AssetKind::Materials}};
}

namespace UserState::Controller {

// Builds the level in a local record and stores it as the last step, so an exception on the way
// leaves the previous level in place.
void VirtualLevelController::GenerateVirtualLevel() {
    // The maps iterate in key order, so the lists start out the same for the same definitions, and
    // the result depends on the random draws alone.
    std::vector<std::string> forms;
    for (const auto& [key, form] : _defs->Forms.Forms) forms.push_back(key);
    std::vector<std::string> colors;
    for (const auto& [key, color] : _defs->Colors.Colors) colors.push_back(key);
    if (forms.empty() || colors.empty()) {
        throw Engine::InvalidOperationException("A level can't be generated from " + std::to_string(forms.size()) + " forms and " +
                                                std::to_string(colors.size()) + " colours");
    }
    auto level = std::make_shared<Definitions::LevelDef>();
    level->Form = Core::Runtime::Helpers::GetRandomElement(forms);
    // Shuffling first makes the leading entries a random choice of distinct colours. With eight
    // colours, min(8, 5) makes the first five the candidates; with three, all three are.
    Core::Runtime::Helpers::Shuffle(colors);
    // With fewer colours than candidates, all of them are candidates.
    const auto candidates = static_cast<std::int32_t>(std::min(colors.size(), CandidateCount));
    // The key was taken from this same map, so the checked lookup finds it.
    const auto sectors = _defs->Form(level->Form).Sectors.size();
    // Each sector draws independently and nothing is removed from the candidates, so several
    // sectors can get the same colour. One colour is added per sector, which meets the count
    // WhyUnplayable asks for.
    for (std::size_t i = 0; i < sectors; ++i)
        level->Colors.push_back(colors[static_cast<std::size_t>(Engine::Random::Range(0, candidates))]);
    _virtualLevelState->Level = std::move(level);
}

// Returns true if either the skeleton's repair or the replacement here changed something.
bool ProgressController::RepairStoredLevel(VirtualLevelController& generator) {
    // The skeleton's repair runs first, so the checks below see the state it leaves. Its result
    // has to survive each early return, or a change it made would go unreported.
    bool changed = Skeleton::UserState::ProgressController<ModuleTraits>::RepairStoredLevel(generator);
    if (!InVirtualMode() || !_virtualLevelState->Level) return changed;
    const auto& level = *_virtualLevelState->Level;
    // WhyUnplayable accepts an empty colour list when the form has no sectors, so that case is
    // caught here beforehand. The reason is a string of its own and does not refer to the stored
    // level.
    std::string why = level.Colors.empty() ? "has no colour" : _defs->WhyUnplayable(level);
    if (why.empty()) return changed;
    Engine::Logging::Log::ForContext<ProgressController>().Warning(
        "The stored generated level of {GameId} {Why}; a new one is generated", ModuleTraits::Id, why);
    // This can release the record that the local reference points to, so the level must not be
    // read after this call.
    generator.GenerateVirtualLevel();
    return true;
}

} // namespace UserState::Controller

namespace Cheats {

namespace {
// Resolved anew for each command, so no executor is held between calls.
std::shared_ptr<UserState::CommandExecutor> Executor() { return DependencyScope::Game().Resolve<UserState::CommandExecutor>(); }
// Wraps the plain function pointer for the console. The owner is the handle by which Unregister
// later removes the commands together, so both calls must pass the same one.
void Add(Engine::Console::DebugConsole& console, const void* owner, const char* name, void (*command)(), const char* description) {
    std::function<void()> function = command;
    console.Register(owner, name, function, {}, description);
}
} // namespace

// Goes through the level logic, unlike ChangeLevelCommand below, which runs the stored-state
// command directly through the executor.
void CheatConsoleCommands::ChangeLevel() { DependencyScope::Game().Resolve<Logic::LevelChangingLogic>()->ChangeLevel(); }
void CheatConsoleCommands::SendTestAnalytics() { DependencyScope::Game().Resolve<Analytics::AnalyticsEventManager>()->SendTest(); }
void CheatConsoleCommands::PrintSectorsInfo() { DependencyScope::Game().Resolve<Logic::LevelCompletionCheckLogic>()->PrintSectorsInfo(); }
void CheatConsoleCommands::ChangeLevelCommand() { Executor()->ExecuteChangeLevelCommand(); }
void CheatConsoleCommands::CompleteTutorialCommand() { Executor()->ExecuteCompleteTutorialCommand(); }
void CheatConsoleCommands::ConfirmPrivacyPolicyCommand() { Executor()->ExecuteConfirmPrivacyPolicyCommand(); }

void CheatConsoleCommands::Register(Engine::Console::DebugConsole& console, const void* owner) {
    Add(console, owner, "ChangeLevel", &ChangeLevel, "Completes the level as the Complete button does");
    Add(console, owner, "SendTestAnalytics", &SendTestAnalytics, "Sends the analytics event Test");
    Add(console, owner, "PrintSectorsInfo", &PrintSectorsInfo, "Writes the pieces counted in each sector to the log");
    Add(console, owner, "ChangeLevelCommand", &ChangeLevelCommand, "Completes the current level in the stored state only");
    Add(console, owner, "CompleteTutorialCommand", &CompleteTutorialCommand, "Marks the tutorial completed");
    Add(console, owner, "ConfirmPrivacyPolicyCommand", &ConfirmPrivacyPolicyCommand, "Stores the privacy-policy confirmation");
}

} // namespace Cheats

namespace Load {

// The screen is created and built before the confirmation is looked up, so it is there whether or
// not the dialog follows.
void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenJorrin>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    // With the policy already confirmed, neither the privacy dialog nor the soft tutorial is
    // opened from here.
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogJorrinPrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                     App::Runtime::Ui::Options::PopupNotCloseable);
    // However the gate closes (Play, or back without the confirmation), the soft tutorial opens.
    std::weak_ptr<Core::Runtime::Ui::UiManager> uiManager = _uiManager;
    // The callback runs after this method has returned, so it captures a weak pointer: it does not
    // keep the UI manager alive, and if the manager is gone by then, closing the dialog opens
    // nothing.
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView([uiManager] {
        auto alive = uiManager.lock();
        if (!alive) return;
        auto* tutorial = alive->CreateDialog<Ui::Dialogs::DialogJorrinSoftTutorial>(SoftTutorialName, App::Runtime::Ui::Options::SoftTutorial);
        Engine::Deref(tutorial, "The soft tutorial was not created").BuildView();
    });
}

} // namespace Load

} // namespace Games::Jorrin
