#pragma once
// The module's stored record: the privacy policy, the coin balance, the progress through
// stages and levels (authored ones, then generated ones without end), the select-and-place
// tutorial flag and the current generated stage; the controllers over it, the commands that
// change it and the executor that runs a command and then writes the whole record.
#include <cstdint>
#include <memory>

#include "core/events/GameEvent.h"
#include "engine/di/Injector.h"
#include "engine/json/Json.h"
#include "games/Pendrix/Definitions/Definitions.h"
#include "games/Pendrix/PendrixTraits.h"
#include "games/skeleton/Skeleton/UserState.h"

namespace Games::Pendrix::UserState::State {

using PrivacyPolicyState = Skeleton::UserState::PrivacyPolicyState;

struct CurrencyState {
    std::int32_t SoftAmount = 0;
    static void Describe(Engine::Json::Members<CurrencyState>& m) { m.Field("SoftAmount", &CurrencyState::SoftAmount); }
};

struct ProgressState {
    // Outside generated stages: the index of the current authored stage. In generated stages:
    // the number of authored stages when play entered them.
    std::int32_t Stage = 0;
    std::int32_t Level = 0;
    bool InVirtualMode = false;
    // Generated stages completed.
    std::int32_t VirtualStage = 0;

    static void Describe(Engine::Json::Members<ProgressState>& m) {
        m.Field("Stage", &ProgressState::Stage);
        m.Field("Level", &ProgressState::Level);
        m.Field("InVirtualMode", &ProgressState::InVirtualMode);
        m.Field("VirtualStage", &ProgressState::VirtualStage);
    }
};

struct TutorialState {
    bool IsSelectAndPlaceTutorialCompleted = false;
    static void Describe(Engine::Json::Members<TutorialState>& m) {
        m.Field("IsSelectAndPlaceTutorialCompleted", &TutorialState::IsSelectAndPlaceTutorialCompleted);
    }
};

struct VirtualStageState {
    // The current generated stage; none until the first one is generated (then left out of the
    // stored text).
    std::shared_ptr<Definitions::Stages::StageDef> Stage;
    static void Describe(Engine::Json::Members<VirtualStageState>& m) { m.Field("Stage", &VirtualStageState::Stage); }
};

// Reading starts from a fresh record and replaces what the text holds, so a key missing from a
// stored record keeps its fresh sub-record.
struct RootState : UserStateCore::Runtime::IUserState {
    PrivacyPolicyState PrivacyPolicy;
    CurrencyState Currency;
    ProgressState Progress;
    TutorialState Tutorial;
    VirtualStageState VirtualStage;

    static void Describe(Engine::Json::Members<RootState>& m) {
        m.Field("PrivacyPolicy", &RootState::PrivacyPolicy);
        m.Field("Currency", &RootState::Currency);
        m.Field("Progress", &RootState::Progress);
        m.Field("Tutorial", &RootState::Tutorial);
        m.Field("VirtualStage", &RootState::VirtualStage);
    }
};

} // namespace Games::Pendrix::UserState::State

namespace Games::Pendrix::UserState::Controller {

using namespace State;
using PrivacyPolicyController = Skeleton::UserState::PrivacyPolicyController;

class CurrencyController {
public:
    explicit CurrencyController(std::shared_ptr<CurrencyState> currencyState);

    std::int32_t SoftAmount() const { return _currencyState->SoftAmount; }
    // No bound is tested; the event follows every change.
    void ChangeAmount(std::int32_t amount);
    Core::Runtime::Events::GameEvent<>& OnAmountChanged() { return *_onAmountChanged; }

private:
    std::shared_ptr<CurrencyState> _currencyState;
    std::shared_ptr<Core::Runtime::Events::GameEvent<>> _onAmountChanged;
};

class TutorialController {
public:
    explicit TutorialController(std::shared_ptr<TutorialState> tutorialState);
    bool IsSelectAndPlaceTutorialCompleted() const { return _tutorialState->IsSelectAndPlaceTutorialCompleted; }
    void CompleteSelectAndPlaceTutorial() { _tutorialState->IsSelectAndPlaceTutorialCompleted = true; }

private:
    std::shared_ptr<TutorialState> _tutorialState;
};

// Makes the generated stages from the last authored stage.
class VirtualStageController {
public:
    // Takes the definitions holder from DependencyScope::UserState.
    explicit VirtualStageController(std::shared_ptr<VirtualStageState> virtualStageState);
    void Inject(Engine::Di::Injector& injector);

    // Replaces the stored generated stage with a new one whose every level's baskets exactly
    // fill its box; fails, leaving the stored stage as it was, when none can be drawn.
    void GenerateVirtualStage();

    // How many draws a level gets before the generation gives up.
    static constexpr int MaxDrawsPerLevel = 200;

private:
    bool TryGenerateLevel(const Definitions::Stages::LevelDef& model, Definitions::Stages::LevelDef& level) const;

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<VirtualStageState> _virtualStageState;
};

class ProgressController {
public:
    using StageDef = Definitions::Stages::StageDef;
    using LevelDef = Definitions::Stages::LevelDef;

    // Takes the definitions holder from DependencyScope::UserState.
    ProgressController(std::shared_ptr<ProgressState> progressState, std::shared_ptr<VirtualStageState> virtualStageState);
    void Inject(Engine::Di::Injector& injector);

    std::int32_t Level() const { return _progressState->Level; }
    std::int32_t Stage() const { return _progressState->Stage; }
    bool InVirtualMode() const { return _progressState->InVirtualMode; }
    std::int32_t VirtualStage() const { return _progressState->VirtualStage; }
    std::int32_t AuthoredStageCount() const;

    // The generated stage in virtual mode, else the authored stage at Stage; out of range
    // when there is none to read.
    const StageDef& GetCurrentStage() const;
    const LevelDef& GetCurrentLevel() const;
    bool CanChangeLevel() const;
    void ChangeLevel();
    // The next authored stage, or one more generated stage; level 0 either way.
    void ChangeStage();

    // Brings a stored progress that no level can be read for back to a playable one, with a
    // warning: a stage or level outside the definitions is clamped to the last one, generated
    // stages without a stored generated stage get a new one. Answers whether anything changed.
    bool RepairStoredProgress(VirtualStageController& generator);

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<ProgressState> _progressState;
    std::shared_ptr<VirtualStageState> _virtualStageState;
};

class UserStateController : public Skeleton::UserState::BasicUserStateController<ModuleTraits> {
    using Base = Skeleton::UserState::BasicUserStateController<ModuleTraits>;

public:
    // Builds the controllers in this order: privacy policy, currency, progress, tutorial,
    // generated stages. Progress and generated stages take the definitions holder from
    // DependencyScope::UserState.
    explicit UserStateController(std::shared_ptr<RootState> rootState);

    const std::shared_ptr<CurrencyController>& Currency() const { return _currency; }
    const std::shared_ptr<ProgressController>& Progress() const { return _progress; }
    const std::shared_ptr<TutorialController>& Tutorial() const { return _tutorial; }
    const std::shared_ptr<VirtualStageController>& VirtualStage() const { return _virtualStage; }

private:
    std::shared_ptr<CurrencyController> _currency;
    std::shared_ptr<ProgressController> _progress;
    std::shared_ptr<TutorialController> _tutorial;
    std::shared_ptr<VirtualStageController> _virtualStage;
};

} // namespace Games::Pendrix::UserState::Controller

namespace Games::Pendrix::UserState::Commands {

using namespace Controller;
using BaseUserStateCommandArgs = UserStateCore::Runtime::BaseUserStateCommandArgs;
template <class TArgs>
using BaseUserStateCommand = UserStateCore::Runtime::BaseUserStateCommand<TArgs>;
using ConfirmPrivacyPolicyCommand = Skeleton::UserState::ConfirmPrivacyPolicyCommand;

struct ChangeLevelCommandArgs : BaseUserStateCommandArgs {};
struct ChangeStageCommandArgs : BaseUserStateCommandArgs {};
struct CheatCurrencyChangeAmountCommandArgs : BaseUserStateCommandArgs {
    explicit CheatCurrencyChangeAmountCommandArgs(std::int32_t amount) : Amount(amount) {}
    std::int32_t Amount;
};
struct CompleteSelectAndPlaceTutorialCommandArgs : BaseUserStateCommandArgs {};

// A level completed inside its stage: its reward, then the next level.
class ChangeLevelCommand : public BaseUserStateCommand<ChangeLevelCommandArgs> {
public:
    ChangeLevelCommand();
    void Inject(Engine::Di::Injector& injector);
    void Execute(const Args& args) override;

private:
    std::shared_ptr<CurrencyController> _currencyController;
    std::shared_ptr<ProgressController> _progressController;
};

// The current stage completed: the level's reward, the next stage, and a new generated stage
// whenever the change ends in generated stages.
class ChangeStageCommand : public BaseUserStateCommand<ChangeStageCommandArgs> {
public:
    ChangeStageCommand();
    void Inject(Engine::Di::Injector& injector);
    void Execute(const Args& args) override;

private:
    std::shared_ptr<CurrencyController> _currencyController;
    std::shared_ptr<ProgressController> _progressController;
    std::shared_ptr<VirtualStageController> _virtualStageController;
};

class CheatCurrencyChangeAmountCommand : public BaseUserStateCommand<CheatCurrencyChangeAmountCommandArgs> {
public:
    CheatCurrencyChangeAmountCommand();
    void Inject(Engine::Di::Injector& injector);
    void Execute(const Args& args) override;

private:
    std::shared_ptr<CurrencyController> _currencyController;
};

class CompleteSelectAndPlaceTutorialCommand : public BaseUserStateCommand<CompleteSelectAndPlaceTutorialCommandArgs> {
public:
    CompleteSelectAndPlaceTutorialCommand();
    void Inject(Engine::Di::Injector& injector);
    void Execute(const Args& args) override;

private:
    std::shared_ptr<TutorialController> _tutorialController;
};

} // namespace Games::Pendrix::UserState::Commands

namespace Games::Pendrix::UserState {

// Runs one command at a time and writes the whole record after it; a command that fails (or
// whose record can't be written) leaves the record as it was before it.
class CommandExecutor : public Skeleton::UserState::CommandRunner<ModuleTraits> {
    using Base = Skeleton::UserState::CommandRunner<ModuleTraits>;

public:
    // Builds the five commands once, in this order: change level, change stage, currency,
    // tutorial, privacy policy. They take their controllers from DependencyScope::UserState.
    CommandExecutor(std::shared_ptr<Controller::UserStateController> userStateController, std::shared_ptr<Base::Storage> storage);

    void ExecuteChangeLevelCommand();
    void ExecuteChangeStageCommand();
    void ExecuteCheatCurrencyChangeAmountCommand(std::int32_t amount);
    void ExecuteCompleteSelectAndPlaceTutorialCommand();
    void ExecuteConfirmPrivacyPolicyCommand();

private:
    void CreateCommands();

    std::unique_ptr<Commands::ChangeLevelCommand> _changeLevelCommand;
    std::unique_ptr<Commands::ChangeStageCommand> _changeStageCommand;
    std::unique_ptr<Commands::CheatCurrencyChangeAmountCommand> _cheatCurrencyChangeAmountCommand;
    std::unique_ptr<Commands::CompleteSelectAndPlaceTutorialCommand> _completeSelectAndPlaceTutorialCommand;
    std::unique_ptr<Commands::ConfirmPrivacyPolicyCommand> _confirmPrivacyPolicyCommand;
};

} // namespace Games::Pendrix::UserState

GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::State::RootState, "Games.Pendrix.UserState.State.RootState", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::State::CurrencyState, "Games.Pendrix.UserState.State.CurrencyState", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::State::ProgressState, "Games.Pendrix.UserState.State.ProgressState", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::State::TutorialState, "Games.Pendrix.UserState.State.TutorialState", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::State::VirtualStageState, "Games.Pendrix.UserState.State.VirtualStageState",
                   "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::Controller::UserStateController,
                   "Games.Pendrix.UserState.Controller.UserStateController", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::Controller::CurrencyController,
                   "Games.Pendrix.UserState.Controller.CurrencyController", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::Controller::ProgressController,
                   "Games.Pendrix.UserState.Controller.ProgressController", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::Controller::TutorialController,
                   "Games.Pendrix.UserState.Controller.TutorialController", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::Controller::VirtualStageController,
                   "Games.Pendrix.UserState.Controller.VirtualStageController", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::Commands::ChangeLevelCommand,
                   "Games.Pendrix.UserState.Commands.ChangeLevelCommand", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::Commands::ChangeStageCommand,
                   "Games.Pendrix.UserState.Commands.ChangeStageCommand", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::Commands::CheatCurrencyChangeAmountCommand,
                   "Games.Pendrix.UserState.Commands.CheatCurrencyChangeAmountCommand", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::Commands::CompleteSelectAndPlaceTutorialCommand,
                   "Games.Pendrix.UserState.Commands.CompleteSelectAndPlaceTutorialCommand", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::UserState::CommandExecutor, "Games.Pendrix.UserState.CommandExecutor", "Pendrix");
