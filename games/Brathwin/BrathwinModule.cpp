/*
 * Connects the module to the skeleton: it registers the module with its content, names the assets
 * to preload, generates levels from the definitions, offers console commands and opens the first
 * views. The commands and the privacy dialog's closing look up what they need in the game's
 * dependency scope when they run, not when they are set up. Level generation depends on the random
 * draws being made in a fixed order.
 */
#include "games/Brathwin/BrathwinModule.h"

#include <algorithm>

#include "core/helpers/EnumerableExtensions.h"
#include "core/helpers/ListExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Random.h"
#include "engine/modules/CodeModules.h"

void GamehostRegisterCodeModules_game_brathwin(Engine::Modules::CodeModuleRegistry& registry) {
    Games::Skeleton::RegisterGameModule<Games::Brathwin::ModuleTraits>(registry, &Games::Brathwin::Content::RegisterContent);
}

namespace Games::Brathwin {

using App::Runtime::DependencyInjection::DependencyScope;

std::vector<Skeleton::Preload> ModuleTraits::Preloads() {
    using Generated::ResourceMap;
    using Skeleton::AssetKind;
    return {{ResourceMap::Brathwin_Ui_ObjectsLabel, AssetKind::ObjectTemplates},
            {ResourceMap::Brathwin_ObjectsLabel, AssetKind::ObjectTemplates},
            {ResourceMap::Brathwin_SoundsLabel, AssetKind::AudioClips},
            {ResourceMap::Brathwin_MusicLabel, AssetKind::AudioClips},
            {ResourceMap::Brathwin_SpritesLabel, AssetKind::Sprites}};
}

namespace UserState::Controller {

void VirtualLevelController::GenerateVirtualLevel() {
    const auto& levels = _defs->Levels.Levels;
    // Checked first, since back() on an empty vector is undefined.
    if (levels.empty()) throw Engine::InvalidOperationException("There is no authored level to generate a level from");
    const auto& templateLevel = levels.back();
    const std::size_t steps = templateLevel.Steps.size();

    std::vector<std::string> items;
    for (const auto& [id, item] : _defs->Items.Items)
        if (item.EnabledInVirtualLevels) items.push_back(id);
    // Shuffling the whole list and then taking its first entries gives random picks without
    // repeats.
    Core::Runtime::Helpers::Shuffle(items);
    std::vector<std::string> packs;
    for (const auto& [id, pack] : _defs->Packs.Packs) packs.push_back(id);
    Core::Runtime::Helpers::Shuffle(packs);
    std::vector<std::string> jars;
    // Jars are not shuffled: each step draws one from the full list, so the same jar may come up
    // again.
    for (const auto& [id, jar] : _defs->Jars.Jars) jars.push_back(id);
    // This check also keeps items[i] and packs[i] in range below. Five steps with four enabled
    // items fail, while five items, five packs and a single jar are enough. A template without
    // steps passes and gives an empty level.
    if (steps > items.size() || steps > packs.size() || (steps > 0 && jars.empty())) {
        throw Engine::InvalidOperationException("A generated level of " + std::to_string(steps) + " steps needs as many items (" +
                                                std::to_string(items.size()) + ") and packs (" + std::to_string(packs.size()) +
                                                ") and at least one jar (" + std::to_string(jars.size()) + ")");
    }

    // Built aside and handed to the state only when complete, so a failure on the way leaves the
    // previously stored level in place.
    auto level = std::make_shared<Definitions::LevelDef>();
    for (std::size_t i = 0; i < steps; ++i) {
        Definitions::StepDef step;
        step.Jar = Core::Runtime::Helpers::GetRandomElement(jars);
        step.Pack = packs[i];
        step.Item = items[i];
        // The shelf place comes from the template's step at the same position; only the jar, pack
        // and item differ from it.
        step.ShelfPivotIndex = templateLevel.Steps[i].ShelfPivotIndex;
        level->Steps.push_back(std::move(step));
    }
    _virtualLevelState->Level = std::move(level);
}

} // namespace UserState::Controller

namespace Cheats {

namespace {
// Resolved anew for each command, so no executor is held between calls.
std::shared_ptr<UserState::CommandExecutor> Executor() { return DependencyScope::Game().Resolve<UserState::CommandExecutor>(); }
void Add(Engine::Console::DebugConsole& console, const void* owner, const char* name, void (*command)(), const char* description) {
    // Turns the plain function pointer into the function object that is handed to the console.
    std::function<void()> function = command;
    console.Register(owner, name, function, {}, description);
}
} // namespace

void CheatConsoleCommands::ChangeLevelCommand() { Executor()->ExecuteChangeLevelCommand(); }
void CheatConsoleCommands::CompleteTutorialCommand() { Executor()->ExecuteCompleteTutorialCommand(); }
void CheatConsoleCommands::ConfirmPrivacyPolicyCommand() { Executor()->ExecuteConfirmPrivacyPolicyCommand(); }

// The owner passed here must be the one later given to Unregister, which removes commands by
// owner.
void CheatConsoleCommands::Register(Engine::Console::DebugConsole& console, const void* owner) {
    Add(console, owner, "ChangeLevelCommand", &ChangeLevelCommand, "Completes the current level in the stored state");
    Add(console, owner, "CompleteTutorialCommand", &CompleteTutorialCommand, "Marks the tutorial completed");
    Add(console, owner, "ConfirmPrivacyPolicyCommand", &ConfirmPrivacyPolicyCommand, "Stores the privacy-policy confirmation");
}

} // namespace Cheats

namespace Load {

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    // The screen is created and built on both paths, before the confirmation is looked at, so it
    // already exists when the dialog opens.
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenBrathwin>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    // With the policy already confirmed no dialog is made, and this method does not start play
    // itself.
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogBrathwinPrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                       App::Runtime::Ui::Options::PopupNotCloseable);
    // However the gate closes (Play, or back without the confirmation), play starts.
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView([] {
        // The logic is looked up when the dialog closes, not when it opens; if it can't be found
        // by then, nothing is started.
        if (auto logic = DependencyScope::Game().TryResolve<Logic::LevelChangingLogic>()) logic->Start();
    });
}

} // namespace Load

} // namespace Games::Brathwin
