/*
 * Keeps the player's coins, tutorial flag and progress through authored and then generated stages,
 * and changes them through commands. UserStateController hands parts of one root record to small
 * controllers, so a change made by one is at once visible to another that holds the same part; the
 * progress and generated-stage controllers share the stored stage in this way. A command resolves
 * its controllers when it is built and calls them in Execute, and CommandExecutor passes the
 * command with its arguments to Run. The controllers must therefore be resolvable before the
 * executor is created. Finishing the last authored stage switches the progress to generated
 * stages, modelled on that last stage.
 */
#include "games/Pendrix/UserState/UserState.h"

#include <limits>
#include <string>
#include <vector>

#include "core/helpers/EnumerableExtensions.h"
#include "core/helpers/ListExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Checked.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/log/Logger.h"
#include "games/Pendrix/Logic/GridTools.h"

namespace Games::Pendrix::UserState::Controller {

using App::Runtime::DependencyInjection::DependencyScope;
using Definitions::BasketDef;
using Definitions::Stages::LevelDef;
using Definitions::Stages::StageDef;
using Skeleton::UserState::Detail::Required;

CurrencyController::CurrencyController(std::shared_ptr<CurrencyState> currencyState)
    : _currencyState(Required(std::move(currencyState), "currencyState")),
      _onAmountChanged(std::make_shared<Core::Runtime::Events::GameEvent<>>()) {}

// A negative amount takes coins away: the unsigned sum of 10 and -3 wraps round to 7. A change of
// 0 still raises the event.
void CurrencyController::ChangeAmount(std::int32_t amount) {
    // Wraps like 32-bit arithmetic instead of overflowing: balances are small authored sums.
    _currencyState->SoftAmount =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(_currencyState->SoftAmount) + static_cast<std::uint32_t>(amount));
    // Raised after the new balance is stored, so a listener that reads SoftAmount gets the new
    // value.
    _onAmountChanged->Invoke();
}

TutorialController::TutorialController(std::shared_ptr<TutorialState> tutorialState)
    : _tutorialState(Required(std::move(tutorialState), "tutorialState")) {}

VirtualStageController::VirtualStageController(std::shared_ptr<VirtualStageState> virtualStageState)
    : _virtualStageState(Required(std::move(virtualStageState), "virtualStageState")) {
    DependencyScope::UserState().Inject(*this);
}

void VirtualStageController::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// Makes one random attempt at a level: picks a box, tries the items in shuffled order and puts
// each into the first free places that fit. Nothing is moved back afterwards, so an unlucky order
// can leave cells free and the answer is then false. The level is written to even on failure, so
// the caller may use it only after true. It must not be the same object as the model, whose colour
// and reward are read after the level is reset.
bool VirtualStageController::TryGenerateLevel(const LevelDef& model, LevelDef& level) const {
    std::vector<std::string> boxIds;
    for (const auto& [id, box] : _defs->LunchBoxes.LunchBoxes) boxIds.push_back(id);
    level = LevelDef{};
    level.LunchBox = Core::Runtime::Helpers::GetRandomElement(boxIds);
    level.Color = model.Color;

    std::vector<std::string> itemIds;
    for (const auto& [id, item] : _defs->Items.Items) itemIds.push_back(id);
    Core::Runtime::Helpers::Shuffle(itemIds);

    // The cells are marked on a copy, since the box's map belongs to the shared definitions and
    // later draws need it unmarked. A true cell is still free; a placed item turns its cells
    // false.
    auto grid = Logic::ArrayTools::Copy2DArray(_defs->LunchBox(level.LunchBox).Map);
    const int length0 = static_cast<int>(grid.size());
    const int length1 = grid.empty() ? 0 : static_cast<int>(grid.front().size());
    std::vector<BasketDef> baskets;
    for (const auto& itemId : itemIds) {
        const auto& item = _defs->Item(itemId);
        glm::ivec2 size = Logic::ItemSizeTools::GetSize(item.Size);
        // Only single-cell items are asked for in a random quantity, which lets them fill leftover
        // gaps; a larger item is placed once at most. In an open 3 by 3 box, an item of 2 by 2
        // takes the corner at 0, 0 and leaves 5 cells; a single-cell item with 5 wanted then fills
        // the box, while with 3 wanted it leaves 2 cells for other items.
        int wanted = item.Size == Definitions::Items::ItemSize::Size1x1 ? Engine::Random::Range(1, 6) : 1;
        int placed = 0;
        // The last start is the box length minus the item length: with 4 cells and an item of 2, x
        // runs from 0 to 2. An item longer than the box gives a negative limit and the loop
        // doesn't run, which relies on the lengths being signed.
        for (int x = 0; x <= length0 - size.x && placed < wanted; ++x) {
            for (int y = 0; y <= length1 - size.y && placed < wanted; ++y) {
                if (!Logic::ArrayTools::CanBeOccupied(grid, size, {x, y})) continue;
                Logic::ArrayTools::SetValue(grid, size, {x, y}, false);
                ++placed;
            }
        }
        // The basket holds the number really placed, which can be less than wanted; an item that
        // found no place gets no basket.
        if (placed > 0) {
            BasketDef basket;
            basket.ItemId = itemId;
            basket.Quantity = placed;
            baskets.push_back(std::move(basket));
        }
    }
    // Without this shuffle the baskets would stand in the order in which the items were packed.
    Core::Runtime::Helpers::Shuffle(baskets);
    level.Baskets = std::move(baskets);
    level.Reward = model.Reward;
    // A level is only finished when its box is full, so the baskets must cover every free cell.
    return Logic::ArrayTools::Is2DArrayZero(grid);
}

// Each generated level takes its colour and reward from the level at the same index in the last
// authored stage, so both stages have the same number of levels.
void VirtualStageController::GenerateVirtualStage() {
    const auto& stages = _defs->Stages.Stages;
    if (stages.empty()) throw Engine::InvalidOperationException("Sequence contains no elements");
    const StageDef& model = stages.back();
    auto stage = std::make_shared<StageDef>();
    stage->Levels.resize(model.Levels.size());
    for (std::size_t i = 0; i < model.Levels.size(); ++i) {
        bool filled = false;
        // A failed draw needs no cleanup, because the next one starts by resetting the level.
        for (int draw = 0; draw < MaxDrawsPerLevel && !filled; ++draw) filled = TryGenerateLevel(model.Levels[i], stage->Levels[i]);
        if (!filled) {
            throw Engine::InvalidOperationException("Can't generate level " + std::to_string(i) +
                                                    " of a stage: no draw of the items fills a lunch box");
        }
    }
    // The stage is stored only once all its levels are filled; an exception before this point
    // leaves the earlier one in place. Storing can free the earlier stage, so references taken
    // from it must not be used afterwards.
    _virtualStageState->Stage = std::move(stage);
}

ProgressController::ProgressController(std::shared_ptr<ProgressState> progressState,
                                       std::shared_ptr<VirtualStageState> virtualStageState)
    : _progressState(Required(std::move(progressState), "progressState")),
      _virtualStageState(Required(std::move(virtualStageState), "virtualStageState")) {
    DependencyScope::UserState().Inject(*this);
}

void ProgressController::Inject(Engine::Di::Injector& injector) { _defs = injector.Resolve<Definitions::DefinitionsHolder>(); }

// Stage indexes are 32-bit, so a larger count is capped at the greatest value they can hold.
std::int32_t ProgressController::AuthoredStageCount() const {
    auto count = _defs->Stages.Stages.size();
    return count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ? std::numeric_limits<std::int32_t>::max()
                                                                                       : static_cast<std::int32_t>(count);
}

// The reference points into the definitions or into the stored generated stage, so in virtual mode
// it must not be kept across a new generation.
const StageDef& ProgressController::GetCurrentStage() const {
    if (InVirtualMode()) {
        if (!_virtualStageState->Stage)
            throw Engine::InvalidOperationException("The progress is in generated stages but no generated stage is stored");
        return *_virtualStageState->Stage;
    }
    std::int32_t stage = Stage();
    if (stage < 0 || stage >= AuthoredStageCount()) {
        throw Engine::ArgumentOutOfRangeException(
            "Stage", "Stage " + std::to_string(stage) + " is not one of the " + std::to_string(AuthoredStageCount()) + " authored stages");
    }
    return _defs->Stages.Stages[static_cast<std::size_t>(stage)];
}

const LevelDef& ProgressController::GetCurrentLevel() const {
    const auto& levels = GetCurrentStage().Levels;
    std::int32_t level = Level();
    if (level < 0 || static_cast<std::size_t>(level) >= levels.size()) {
        throw Engine::ArgumentOutOfRangeException(
            "Level", "Level " + std::to_string(level) + " is not one of the " + std::to_string(levels.size()) + " levels of the stage");
    }
    return levels[static_cast<std::size_t>(level)];
}

// With 5 levels, level 3 gives 4 < 5 and may advance; level 4 gives 5 < 5 and may not, so the
// stage itself has to change. The sum is done in 64 bits so that the greatest 32-bit level can't
// overflow.
bool ProgressController::CanChangeLevel() const {
    return static_cast<std::int64_t>(Level()) + 1 < static_cast<std::int64_t>(GetCurrentStage().Levels.size());
}

// Doesn't test whether a next level exists; ChangeLevelCommand asks CanChangeLevel first.
void ProgressController::ChangeLevel() { _progressState->Level = Engine::CheckedIncrement(_progressState->Level, "Level"); }

void ProgressController::ChangeStage() {
    auto& progress = *_progressState;
    if (progress.InVirtualMode) progress.VirtualStage = Engine::CheckedIncrement(progress.VirtualStage, "VirtualStage");
    else progress.Stage = Engine::CheckedIncrement(progress.Stage, "Stage");
    progress.Level = 0;
    // Worked out anew after every change. With 10 authored stages, finishing stage 9 makes Stage
    // 10 and enters virtual mode. Stage then stays at 10, so if the definitions later hold 12
    // stages, the next change leaves virtual mode and play goes on at authored stage 10.
    progress.InVirtualMode = progress.Stage >= AuthoredStageCount();
}

// Repairs the stage before the level, since the level's range depends on which stage is current.
// The generator must work on the same VirtualStageState as this controller, or the stage it makes
// would not be found by GetCurrentStage below.
bool ProgressController::RepairStoredProgress(VirtualStageController& generator) {
    auto& progress = *_progressState;
    auto logger = Engine::Logging::Log::ForContext<ProgressController>();
    const std::int32_t count = AuthoredStageCount();
    bool changed = false;
    if (!progress.InVirtualMode) {
        if (progress.Stage < 0) {
            logger.Warning("Stage {Stage} of {GameId} is below the first stage; play goes on from stage 0", progress.Stage,
                           ModuleTraits::Id);
            progress.Stage = 0;
            progress.Level = 0;
            changed = true;
        } else if (progress.Stage >= count && count > 0) {
            logger.Warning("Stage {Stage} of {GameId} is beyond its {Count} authored stages; it is clamped to stage {Last}",
                           progress.Stage, ModuleTraits::Id, count, count - 1);
            // With 10 authored stages, a stored stage 12 becomes 9. The level restarts at 0
            // because the old index belonged to another stage.
            progress.Stage = count - 1;
            progress.Level = 0;
            changed = true;
        }
        // Returns here because GetCurrentStage would throw with no authored stage to read.
        if (count == 0) {
            logger.Warning("{GameId} has no authored stages to play", ModuleTraits::Id);
            return changed;
        }
    } else if (!_virtualStageState->Stage) {
        logger.Warning("The progress of {GameId} is in generated stages without a stored generated stage; a new one is generated",
                       ModuleTraits::Id);
        generator.GenerateVirtualStage();
        changed = true;
    }
    const auto levels = static_cast<std::int32_t>(GetCurrentStage().Levels.size());
    if (progress.Level < 0) {
        logger.Warning("Level {Level} of {GameId} is below the first level; play goes on from level 0", progress.Level, ModuleTraits::Id);
        progress.Level = 0;
        // A stage without levels has no last level to clamp to, so the next branch leaves the
        // level alone then.
        changed = true;
    } else if (progress.Level >= levels && levels > 0) {
        logger.Warning("Level {Level} of {GameId} is beyond the {Count} levels of its stage; it is clamped to level {Last}",
                       progress.Level, ModuleTraits::Id, levels, levels - 1);
        progress.Level = levels - 1;
        changed = true;
    }
    return changed;
}

// The parts are taken through RawState because rootState has already been moved into the base.
// Progress and generated stages get the same VirtualStage part, which is how a newly generated
// stage becomes the current one.
UserStateController::UserStateController(std::shared_ptr<RootState> rootState)
    : Base(std::move(rootState)),
      _currency(std::make_shared<CurrencyController>(PartOf(RawState()->Currency))),
      _progress(std::make_shared<ProgressController>(PartOf(RawState()->Progress), PartOf(RawState()->VirtualStage))),
      _tutorial(std::make_shared<TutorialController>(PartOf(RawState()->Tutorial))),
      _virtualStage(std::make_shared<VirtualStageController>(PartOf(RawState()->VirtualStage))) {}

} // namespace Games::Pendrix::UserState::Controller

namespace Games::Pendrix::UserState::Commands {

ChangeLevelCommand::ChangeLevelCommand() : BaseUserStateCommand(false) { InjectFromUserState(*this); }

void ChangeLevelCommand::Inject(Engine::Di::Injector& injector) {
    _currencyController = injector.Resolve<CurrencyController>();
    _progressController = injector.Resolve<ProgressController>();
}

// Refuses on the last level of a stage before anything is changed, so no reward is paid for a
// refused step.
void ChangeLevelCommand::Execute(const Args&) {
    if (!_progressController->CanChangeLevel()) throw Engine::InvalidOperationException("Can't change level");
    std::int32_t reward = _progressController->GetCurrentLevel().Reward;
    // The reward was read while Level still named the completed level. Listeners to the coin event
    // run before the level advances and still see the old one.
    _currencyController->ChangeAmount(reward);
    _progressController->ChangeLevel();
}

ChangeStageCommand::ChangeStageCommand() : BaseUserStateCommand(true) { InjectFromUserState(*this); }

void ChangeStageCommand::Inject(Engine::Di::Injector& injector) {
    _currencyController = injector.Resolve<CurrencyController>();
    _progressController = injector.Resolve<ProgressController>();
    _virtualStageController = injector.Resolve<VirtualStageController>();
}

void ChangeStageCommand::Execute(const Args&) {
    // Must be read first: ChangeStage resets the level, and generation replaces the stage that the
    // reward comes from.
    std::int32_t reward = _progressController->GetCurrentLevel().Reward;
    _progressController->ChangeStage();
    // The stage is generated before the coins are credited: a generation that fails leaves the
    // executor to put the record back, and no coin change has been announced by then.
    if (_progressController->InVirtualMode()) _virtualStageController->GenerateVirtualStage();
    _currencyController->ChangeAmount(reward);
}

CheatCurrencyChangeAmountCommand::CheatCurrencyChangeAmountCommand() : BaseUserStateCommand(true) { InjectFromUserState(*this); }

void CheatCurrencyChangeAmountCommand::Inject(Engine::Di::Injector& injector) {
    _currencyController = injector.Resolve<CurrencyController>();
}

// The amount may be negative, and nothing stops the balance from going below zero.
void CheatCurrencyChangeAmountCommand::Execute(const Args& args) { _currencyController->ChangeAmount(args.Amount); }

CompleteSelectAndPlaceTutorialCommand::CompleteSelectAndPlaceTutorialCommand() : BaseUserStateCommand(true) {
    InjectFromUserState(*this);
}

void CompleteSelectAndPlaceTutorialCommand::Inject(Engine::Di::Injector& injector) {
    _tutorialController = injector.Resolve<TutorialController>();
}

void CompleteSelectAndPlaceTutorialCommand::Execute(const Args&) { _tutorialController->CompleteSelectAndPlaceTutorial(); }

} // namespace Games::Pendrix::UserState::Commands

namespace Games::Pendrix::UserState {

CommandExecutor::CommandExecutor(std::shared_ptr<Controller::UserStateController> userStateController,
                                 std::shared_ptr<Base::Storage> storage)
    : Base(std::move(userStateController), std::move(storage)) {
    // The commands are built once and reused for every run, with the values of a single run passed
    // in its Args.
    CreateCommands();
}

void CommandExecutor::CreateCommands() {
    _changeLevelCommand = std::make_unique<Commands::ChangeLevelCommand>();
    _changeStageCommand = std::make_unique<Commands::ChangeStageCommand>();
    _cheatCurrencyChangeAmountCommand = std::make_unique<Commands::CheatCurrencyChangeAmountCommand>();
    _completeSelectAndPlaceTutorialCommand = std::make_unique<Commands::CompleteSelectAndPlaceTutorialCommand>();
    _confirmPrivacyPolicyCommand = std::make_unique<Commands::ConfirmPrivacyPolicyCommand>();
}

void CommandExecutor::ExecuteChangeLevelCommand() {
    Commands::ChangeLevelCommand::Args args;
    Run(*_changeLevelCommand, args);
}

void CommandExecutor::ExecuteChangeStageCommand() {
    Commands::ChangeStageCommand::Args args;
    Run(*_changeStageCommand, args);
}

void CommandExecutor::ExecuteCheatCurrencyChangeAmountCommand(std::int32_t amount) {
    Commands::CheatCurrencyChangeAmountCommand::Args args(amount);
    Run(*_cheatCurrencyChangeAmountCommand, args);
}

void CommandExecutor::ExecuteCompleteSelectAndPlaceTutorialCommand() {
    Commands::CompleteSelectAndPlaceTutorialCommand::Args args;
    Run(*_completeSelectAndPlaceTutorialCommand, args);
}

void CommandExecutor::ExecuteConfirmPrivacyPolicyCommand() {
    Commands::ConfirmPrivacyPolicyCommand::Args args;
    Run(*_confirmPrivacyPolicyCommand, args);
}

} // namespace Games::Pendrix::UserState
