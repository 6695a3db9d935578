#pragma once
// Zintra's stored record, its controllers, commands and executor: the skeleton's with a quiz
// score that is clamped and saved, an event on every score change and on every tutorial
// completion, answers and level changes that complete the tutorial, and generated levels drawn
// from the pair catalogue. Part of ZintraModule.h.
#include <cstdint>
#include <memory>
#include <string>

#include "core/events/GameEvent.h"
#include "engine/di/Injector.h"
#include "engine/json/Json.h"
#include "games/Zintra/Definitions/Definitions.h"
#include "games/skeleton/Skeleton/UserState.h"

namespace Games::Zintra::UserState::State {

using PrivacyPolicyState = Skeleton::UserState::PrivacyPolicyState;
using ProgressState = Skeleton::UserState::ProgressState<ModuleTraits>;
using VirtualLevelState = Skeleton::UserState::VirtualLevelState<ModuleTraits>;
using TutorialState = Skeleton::UserState::TutorialState<ModuleTraits>;

struct IqState {
    std::int32_t CurrentIq = 0;
    static void Describe(Engine::Json::Members<IqState>& m) { m.Field("CurrentIq", &IqState::CurrentIq); }
};

struct RootState : UserStateCore::Runtime::IUserState {
    PrivacyPolicyState PrivacyPolicy;
    ProgressState Progress;
    VirtualLevelState VirtualLevel;
    TutorialState Tutorial;
    IqState Iq;

    static void Describe(Engine::Json::Members<RootState>& m) {
        m.Field("PrivacyPolicy", &RootState::PrivacyPolicy);
        m.Field("Progress", &RootState::Progress);
        m.Field("VirtualLevel", &RootState::VirtualLevel);
        m.Field("Tutorial", &RootState::Tutorial);
        m.Field("Iq", &RootState::Iq);
    }
};

} // namespace Games::Zintra::UserState::State

namespace Games::Zintra::UserState::Controller {

using ProgressController = Skeleton::UserState::ProgressController<ModuleTraits>;

class TutorialController {
public:
    explicit TutorialController(std::shared_ptr<State::TutorialState> tutorialState);

    bool IsTutorialCompleted() const { return _tutorialState->IsTutorialCompleted; }
    // Sets the flag and raises OnTutorialCompleted, every time.
    void CompleteTutorial();
    Core::Runtime::Events::GameEvent<>& OnTutorialCompleted() { return _onTutorialCompleted; }

private:
    std::shared_ptr<State::TutorialState> _tutorialState;
    Core::Runtime::Events::GameEvent<> _onTutorialCompleted;
};

class IqController {
public:
    // Takes the definitions holder from DependencyScope::UserState.
    explicit IqController(std::shared_ptr<State::IqState> iqState);
    void Inject(Engine::Di::Injector& injector);

    std::int32_t CurrentIq() const { return _iqState->CurrentIq; }
    // Adds the delta, clamped into [Minimum, Maximum] (the lower bound first), and raises
    // OnIqStateChanged, also when nothing changed.
    void AddCorrectAnswer();
    void AddIncorrectAnswer();
    Core::Runtime::Events::GameEvent<>& OnIqStateChanged() { return _onIqStateChanged; }

private:
    void Add(std::int32_t delta);

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<State::IqState> _iqState;
    Core::Runtime::Events::GameEvent<> _onIqStateChanged;
};

// Generated levels: as many pairs as the last authored level, drawn from the catalogue so that
// no picture shows twice in a column.
class VirtualLevelController : public Skeleton::UserState::VirtualLevelController<ModuleTraits> {
public:
    static constexpr int MaxAttempts = 1000;

    using Skeleton::UserState::VirtualLevelController<ModuleTraits>::VirtualLevelController;

    // After MaxAttempts draws without a level that passes, fails with InvalidOperationException
    // naming the rule no draw met; the stored level stays as it was.
    void GenerateVirtualLevel();
    std::shared_ptr<Definitions::LevelDef> GenerateLevel(std::int32_t pairsCount) const;
    bool CheckLevel(const Definitions::LevelDef& levelDef) const;
};

class UserStateController : public Skeleton::UserState::UserStateController<ModuleTraits> {
    using Base = Skeleton::UserState::UserStateController<ModuleTraits>;

public:
    // A player with no stored record starts with the score `Initial`; the definitions come from
    // DependencyScope::UserState.
    explicit UserStateController(std::shared_ptr<State::RootState> rootState);

    const std::shared_ptr<IqController>& Iq() const { return _iq; }

private:
    std::shared_ptr<IqController> _iq;
};

} // namespace Games::Zintra::UserState::Controller

namespace Games::Zintra::UserState::Commands {

using Skeleton::UserState::BaseUserStateCommand;
using Skeleton::UserState::BaseUserStateCommandArgs;
using ConfirmPrivacyPolicyCommand = Skeleton::UserState::ConfirmPrivacyPolicyCommand;
using CompleteTutorialCommand = Skeleton::UserState::CompleteTutorialCommand<ModuleTraits>;

struct AnswerCommandArgs : BaseUserStateCommandArgs {};

// The score changes by the answer, and the tutorial completes.
class AddCorrectAnswerCommand : public BaseUserStateCommand<AnswerCommandArgs> {
public:
    AddCorrectAnswerCommand();
    void Inject(Engine::Di::Injector& injector);
    void Execute(const Args& args) override;

private:
    std::shared_ptr<Controller::IqController> _iq;
    std::shared_ptr<Controller::TutorialController> _tutorial;
};

class AddIncorrectAnswerCommand : public BaseUserStateCommand<AnswerCommandArgs> {
public:
    AddIncorrectAnswerCommand();
    void Inject(Engine::Di::Injector& injector);
    void Execute(const Args& args) override;

private:
    std::shared_ptr<Controller::IqController> _iq;
    std::shared_ptr<Controller::TutorialController> _tutorial;
};

struct ChangeLevelCommandArgs : BaseUserStateCommandArgs {};

// The tutorial completes, the level advances, and past the authored levels a level is generated.
class ChangeLevelCommand : public BaseUserStateCommand<ChangeLevelCommandArgs> {
public:
    ChangeLevelCommand();
    void Inject(Engine::Di::Injector& injector);
    void Execute(const Args& args) override;

private:
    std::shared_ptr<Controller::TutorialController> _tutorial;
    std::shared_ptr<Controller::ProgressController> _progress;
    std::shared_ptr<Controller::VirtualLevelController> _virtualLevel;
};

} // namespace Games::Zintra::UserState::Commands

namespace Games::Zintra::UserState {

class CommandExecutor : public Skeleton::UserState::CommandRunner<ModuleTraits> {
public:
    // Builds its commands once, in this order: right answer, wrong answer, level change,
    // tutorial, privacy policy. They take their controllers from DependencyScope::UserState.
    CommandExecutor(std::shared_ptr<Controller::UserStateController> userStateController,
                    std::shared_ptr<UserStateCore::Runtime::IUserStateStorage<State::RootState>> userStateStorage);

    void ExecuteAddCorrectAnswerCommand();
    void ExecuteAddIncorrectAnswerCommand();
    void ExecuteChangeLevelCommand();
    void ExecuteCompleteTutorialCommand();
    void ExecuteConfirmPrivacyPolicyCommand();

private:
    std::unique_ptr<Commands::AddCorrectAnswerCommand> _addCorrectAnswerCommand;
    std::unique_ptr<Commands::AddIncorrectAnswerCommand> _addIncorrectAnswerCommand;
    std::unique_ptr<Commands::ChangeLevelCommand> _changeLevelCommand;
    std::unique_ptr<Commands::CompleteTutorialCommand> _completeTutorialCommand;
    std::unique_ptr<Commands::ConfirmPrivacyPolicyCommand> _confirmPrivacyPolicyCommand;
};

} // namespace Games::Zintra::UserState

namespace Games::Zintra::Load {

// The skeleton's user-state step with the score controller bound in DependencyScope::UserState
// after the tutorial controller.
class LoadUserStateTask : public App::Runtime::Load::BaseLoadManagerTask {
public:
    LoadUserStateTask(std::string gameId, std::string userId);
    Engine::Tasks::Task LoadAsync(Engine::Tasks::CancellationToken cancellationToken) override;

private:
    void LoadUserState();

    std::string _gameId;
    std::string _userId;
};

} // namespace Games::Zintra::Load

namespace Games::Zintra::Cheats {

struct CheatConsoleCommands : Skeleton::Cheats::CheatConsoleCommands<ModuleTraits> {
    static void AddCorrectAnswerCommand();
    static void AddIncorrectAnswerCommand();
    static void Register(Engine::Console::DebugConsole& console, const void* owner);
};

} // namespace Games::Zintra::Cheats
