#pragma once
// A module's user state: the stored root record with its sub-records, the controllers that read
// and change it, the commands that change it and the executor that runs a command and then
// writes the whole record. Everything here is templated on the module's traits (ModuleTraits.h),
// so each module has types of its own; a module declares them under its own names:
//
//     namespace Games::Orlesk::UserState::Controller {
//     using ProgressController = ModuleTraits::ProgressController;
//     }
//
// The sub-records live inside the root by value; the controllers hold pointers that share the
// root's ownership, so a change through a controller is a change of the record that is saved.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Checked.h"
#include "engine/base/Exceptions.h"
#include "engine/di/Injector.h"
#include "engine/json/Json.h"
#include "engine/log/Logger.h"
#include "games/skeleton/Skeleton/ModuleTraits.h"
#include "support/userstate/ConfirmPrivacyPolicyCommand.h"
#include "support/userstate/PrivacyPolicyController.h"
#include "support/userstate/PrivacyPolicyState.h"
#include "support/userstate/UserState.h"

namespace Games::Skeleton::UserState {

using PrivacyPolicyState = UserStateCore::Runtime::State::PrivacyPolicyState;
using PrivacyPolicyController = UserStateCore::Runtime::Controller::PrivacyPolicyController;
using ConfirmPrivacyPolicyCommand = UserStateCore::Runtime::Commands::ConfirmPrivacyPolicyCommand;
using BaseUserStateCommandArgs = UserStateCore::Runtime::BaseUserStateCommandArgs;
template <class TArgs>
using BaseUserStateCommand = UserStateCore::Runtime::BaseUserStateCommand<TArgs>;

// ---- records --------------------------------------------------------------------------------

template <class M>
struct ProgressState {
    // Outside generated levels: the index of the current authored level. In generated levels:
    // the number of authored levels when play passed the last of them.
    std::int32_t Level = 0;
    bool InVirtualMode = false;
    // Generated levels completed.
    std::int32_t VirtualLevel = 0;

    static void Describe(Engine::Json::Members<ProgressState>& m) {
        m.Field("Level", &ProgressState::Level);
        m.Field("InVirtualMode", &ProgressState::InVirtualMode);
        m.Field("VirtualLevel", &ProgressState::VirtualLevel);
    }
};

template <class M>
struct VirtualLevelState {
    // The current generated level; none until the first one is generated (and then left out of
    // the stored text).
    std::shared_ptr<typename M::LevelDef> Level;

    static void Describe(Engine::Json::Members<VirtualLevelState>& m) { m.Field("Level", &VirtualLevelState::Level); }
};

template <class M>
struct TutorialState {
    bool IsTutorialCompleted = false;

    static void Describe(Engine::Json::Members<TutorialState>& m) {
        m.Field("IsTutorialCompleted", &TutorialState::IsTutorialCompleted);
    }
};

// The stored record of a module that keeps the privacy-policy confirmation alone.
template <class M>
struct PrivacyRootState : UserStateCore::Runtime::IUserState {
    PrivacyPolicyState PrivacyPolicy;

    static void Describe(Engine::Json::Members<PrivacyRootState>& m) {
        m.Field("PrivacyPolicy", &PrivacyRootState::PrivacyPolicy);
    }
};

// The skeleton's stored record. Reading starts from a fresh record and replaces what the text
// holds, so a key missing from a stored record keeps its fresh sub-record.
template <class M>
struct RootState : UserStateCore::Runtime::IUserState {
    PrivacyPolicyState PrivacyPolicy;
    ProgressState<M> Progress;
    VirtualLevelState<M> VirtualLevel;
    TutorialState<M> Tutorial;

    static void Describe(Engine::Json::Members<RootState>& m) {
        m.Field("PrivacyPolicy", &RootState::PrivacyPolicy);
        m.Field("Progress", &RootState::Progress);
        m.Field("VirtualLevel", &RootState::VirtualLevel);
        m.Field("Tutorial", &RootState::Tutorial);
    }
};

// ---- controllers ----------------------------------------------------------------------------

namespace Detail {
template <class T>
std::shared_ptr<T> Required(std::shared_ptr<T> pointer, const char* name) {
    if (!pointer) throw Engine::ArgumentNullException(name);
    return pointer;
}
} // namespace Detail

template <class M>
class TutorialController {
public:
    explicit TutorialController(std::shared_ptr<TutorialState<M>> tutorialState)
        : _tutorialState(Detail::Required(std::move(tutorialState), "tutorialState")) {}

    bool IsTutorialCompleted() const { return _tutorialState->IsTutorialCompleted; }
    void CompleteTutorial() { _tutorialState->IsTutorialCompleted = true; }

private:
    std::shared_ptr<TutorialState<M>> _tutorialState;
};

// Makes the generated levels. The skeleton's level has no fields, so its generated level is a
// fresh LevelDef; a module whose levels have fields names a controller of its own that builds
// them from the definitions (held here for that purpose).
template <class M>
class VirtualLevelController {
public:
    // Takes the definitions holder from DependencyScope::UserState, which must hold it already.
    explicit VirtualLevelController(std::shared_ptr<VirtualLevelState<M>> virtualLevelState)
        : _virtualLevelState(Detail::Required(std::move(virtualLevelState), "virtualLevelState")) {
        App::Runtime::DependencyInjection::DependencyScope::UserState().Inject(*this);
    }

    void Inject(Engine::Di::Injector& injector) { _defs = injector.Resolve<typename M::DefinitionsHolder>(); }

    // Replaces the stored generated level with a new one.
    void GenerateVirtualLevel() { _virtualLevelState->Level = std::make_shared<typename M::LevelDef>(); }

protected:
    std::shared_ptr<typename M::DefinitionsHolder> _defs;
    std::shared_ptr<VirtualLevelState<M>> _virtualLevelState;
};

template <class M>
class ProgressController {
public:
    using LevelDefType = typename M::LevelDef;

    // Takes the definitions holder from DependencyScope::UserState, which must hold it already.
    ProgressController(std::shared_ptr<ProgressState<M>> progressState, std::shared_ptr<VirtualLevelState<M>> virtualLevelState)
        : _progressState(Detail::Required(std::move(progressState), "progressState")),
          _virtualLevelState(Detail::Required(std::move(virtualLevelState), "virtualLevelState")) {
        App::Runtime::DependencyInjection::DependencyScope::UserState().Inject(*this);
    }

    void Inject(Engine::Di::Injector& injector) { _defs = injector.Resolve<typename M::DefinitionsHolder>(); }

    std::int32_t Level() const { return _progressState->Level; }
    std::int32_t VirtualLevel() const { return _progressState->VirtualLevel; }
    bool InVirtualMode() const { return _progressState->InVirtualMode; }
    std::int32_t DefinedLevelCount() const {
        auto count = _defs->Levels.Levels.size();
        return count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
                   ? std::numeric_limits<std::int32_t>::max()
                   : static_cast<std::int32_t>(count);
    }

    // The level being played: the stored generated level in generated levels, else the authored
    // level at Level. Shares the ownership of what holds it, so it stays valid after a change.
    std::shared_ptr<const LevelDefType> LevelDef() const {
        if (InVirtualMode()) {
            if (!_virtualLevelState->Level)
                throw Engine::InvalidOperationException("The progress is in generated levels but no generated level is stored");
            return _virtualLevelState->Level;
        }
        std::int32_t level = Level();
        if (level < 0 || level >= DefinedLevelCount()) {
            throw Engine::ArgumentOutOfRangeException(
                "Level", "Level " + std::to_string(level) + " is not one of the " + std::to_string(DefinedLevelCount()) +
                             " authored levels");
        }
        auto& levels = _defs->Levels.Levels;
        return std::shared_ptr<const LevelDefType>(_defs, &levels[static_cast<std::size_t>(level)]);
    }

    // In generated levels one more generated level is done; otherwise the next authored level.
    // Generated levels are entered, or left again when levels were added, by comparing Level
    // with the authored levels each time.
    void ChangeLevel() {
        auto& progress = *_progressState;
        if (progress.InVirtualMode) progress.VirtualLevel = Engine::CheckedIncrement(progress.VirtualLevel, "VirtualLevel");
        else progress.Level = Engine::CheckedIncrement(progress.Level, "Level");
        progress.InVirtualMode = progress.Level >= DefinedLevelCount();
    }

    // Leaves generated levels for the given level; the count of generated levels and the stored
    // generated level stay.
    void SetLevel(std::int32_t level)
        requires M::HasSetLevel
    {
        _progressState->Level = level;
        _progressState->InVirtualMode = false;
    }

    // Brings a progress that no level can be read for back to a playable one, with a warning:
    // a level outside the authored ones (the definitions lost levels, or a debug command set
    // one) continues in generated levels, or where the module has none is clamped to the last
    // authored level; generated levels without a stored generated level get a new one. Answers
    // whether anything changed.
    bool RepairStoredLevel(typename M::VirtualLevelController& generator) {
        auto& progress = *_progressState;
        const std::int32_t count = DefinedLevelCount();
        auto logger = Engine::Logging::Log::ForContext<ProgressController>();
        bool changed = false;
        if (!progress.InVirtualMode && progress.Level < 0) {
            logger.Warning("Level {Level} of {GameId} is below the first level; play goes on from level 0", progress.Level,
                           M::Id);
            progress.Level = 0;
            changed = true;
        }
        if (!progress.InVirtualMode && progress.Level >= count) {
            if (M::GeneratedLevels) {
                logger.Warning("Level {Level} of {GameId} is beyond its {Count} authored levels; play goes on in generated levels",
                               progress.Level, M::Id, count);
                progress.Level = count;
                progress.InVirtualMode = true;
                generator.GenerateVirtualLevel();
                return true;
            }
            if (count > 0) {
                logger.Warning("Level {Level} of {GameId} is beyond its {Count} authored levels; it is clamped to level {Last}",
                               progress.Level, M::Id, count, count - 1);
                progress.Level = count - 1;
                return true;
            }
            logger.Warning("{GameId} has no authored levels to play", M::Id);
            return changed;
        }
        if (progress.InVirtualMode && !_virtualLevelState->Level) {
            logger.Warning("The progress of {GameId} is in generated levels without a stored generated level; a new one is generated",
                           M::Id);
            generator.GenerateVirtualLevel();
            return true;
        }
        return changed;
    }

protected:
    std::shared_ptr<typename M::DefinitionsHolder> _defs;
    std::shared_ptr<ProgressState<M>> _progressState;
    std::shared_ptr<VirtualLevelState<M>> _virtualLevelState;
};

// The controller over a record that holds the privacy policy alone; the skeleton's controller
// builds on it.
template <class M>
class BasicUserStateController {
public:
    using RootStateType = typename M::RootState;

    // A missing record (none was stored) is replaced by a fresh one.
    explicit BasicUserStateController(std::shared_ptr<RootStateType> rootState)
        : _rawState(rootState ? std::move(rootState) : CreateNewUserState()),
          _privacyPolicy(std::make_shared<PrivacyPolicyController>(PartOf(_rawState->PrivacyPolicy))) {}
    virtual ~BasicUserStateController() = default;
    BasicUserStateController(const BasicUserStateController&) = delete;
    BasicUserStateController& operator=(const BasicUserStateController&) = delete;

    static std::shared_ptr<RootStateType> CreateNewUserState() { return std::make_shared<RootStateType>(); }

    const std::shared_ptr<RootStateType>& RawState() const { return _rawState; }
    const std::shared_ptr<PrivacyPolicyController>& PrivacyPolicy() const { return _privacyPolicy; }

protected:
    // A sub-record of the root, owned with it.
    template <class R>
    std::shared_ptr<R> PartOf(R& member) const {
        return std::shared_ptr<R>(_rawState, &member);
    }

private:
    std::shared_ptr<RootStateType> _rawState;
    std::shared_ptr<PrivacyPolicyController> _privacyPolicy;
};

template <class M>
class UserStateController : public BasicUserStateController<M> {
    using Base = BasicUserStateController<M>;

public:
    using typename Base::RootStateType;

    // Builds the controllers in this order: privacy policy, progress, generated levels,
    // tutorial. The progress and generated-level controllers take the definitions holder from
    // DependencyScope::UserState.
    explicit UserStateController(std::shared_ptr<RootStateType> rootState)
        : Base(std::move(rootState)),
          _progress(std::make_shared<typename M::ProgressController>(this->PartOf(this->RawState()->Progress),
                                                                     this->PartOf(this->RawState()->VirtualLevel))),
          _virtualLevel(std::make_shared<typename M::VirtualLevelController>(this->PartOf(this->RawState()->VirtualLevel))),
          _tutorial(std::make_shared<typename M::TutorialController>(this->PartOf(this->RawState()->Tutorial))) {}

    const std::shared_ptr<typename M::ProgressController>& Progress() const { return _progress; }
    const std::shared_ptr<typename M::VirtualLevelController>& VirtualLevel() const { return _virtualLevel; }
    const std::shared_ptr<typename M::TutorialController>& Tutorial() const { return _tutorial; }

private:
    std::shared_ptr<typename M::ProgressController> _progress;
    std::shared_ptr<typename M::VirtualLevelController> _virtualLevel;
    std::shared_ptr<typename M::TutorialController> _tutorial;
};

// ---- commands -------------------------------------------------------------------------------

template <class M>
struct ChangeLevelCommandArgs : BaseUserStateCommandArgs {};
template <class M>
struct CompleteTutorialCommandArgs : BaseUserStateCommandArgs {};
template <class M>
struct SetLevelCommandArgs : BaseUserStateCommandArgs {
    explicit SetLevelCommandArgs(std::int32_t level) : Level(level) {}
    std::int32_t Level;
};

// The next level, and a new generated level whenever the change ends in generated levels.
template <class M>
class ChangeLevelCommand : public BaseUserStateCommand<ChangeLevelCommandArgs<M>> {
    using Base = BaseUserStateCommand<ChangeLevelCommandArgs<M>>;

public:
    using typename Base::Args;

    ChangeLevelCommand() : Base(false) { Base::InjectFromUserState(*this); }

    void Inject(Engine::Di::Injector& injector) {
        _progressController = injector.Resolve<typename M::ProgressController>();
        _virtualLevelController = injector.Resolve<typename M::VirtualLevelController>();
    }

    void Execute(const Args&) override {
        _progressController->ChangeLevel();
        if (_progressController->InVirtualMode()) _virtualLevelController->GenerateVirtualLevel();
    }

    const std::shared_ptr<typename M::ProgressController>& Progress() const { return _progressController; }
    const std::shared_ptr<typename M::VirtualLevelController>& VirtualLevels() const { return _virtualLevelController; }

private:
    std::shared_ptr<typename M::ProgressController> _progressController;
    std::shared_ptr<typename M::VirtualLevelController> _virtualLevelController;
};

template <class M>
class CompleteTutorialCommand : public BaseUserStateCommand<CompleteTutorialCommandArgs<M>> {
    using Base = BaseUserStateCommand<CompleteTutorialCommandArgs<M>>;

public:
    using typename Base::Args;

    CompleteTutorialCommand() : Base(true) { Base::InjectFromUserState(*this); }

    void Inject(Engine::Di::Injector& injector) { _tutorialController = injector.Resolve<typename M::TutorialController>(); }
    void Execute(const Args&) override { _tutorialController->CompleteTutorial(); }

    const std::shared_ptr<typename M::TutorialController>& Tutorial() const { return _tutorialController; }

private:
    std::shared_ptr<typename M::TutorialController> _tutorialController;
};

// Sets the level with no range test of its own; a level no level can be read for is then
// repaired as a stored one is at launch (ProgressController::RepairStoredLevel).
template <class M>
class SetLevelCommand : public BaseUserStateCommand<SetLevelCommandArgs<M>> {
    using Base = BaseUserStateCommand<SetLevelCommandArgs<M>>;
    static_assert(M::HasSetLevel, "a module without set-level has no SetLevelCommand");

public:
    using typename Base::Args;

    SetLevelCommand() : Base(true) { Base::InjectFromUserState(*this); }

    void Inject(Engine::Di::Injector& injector) {
        _progressController = injector.Resolve<typename M::ProgressController>();
        _virtualLevelController = injector.Resolve<typename M::VirtualLevelController>();
    }

    void Execute(const Args& args) override {
        _progressController->SetLevel(args.Level);
        _progressController->RepairStoredLevel(*_virtualLevelController);
    }

    const std::shared_ptr<typename M::ProgressController>& Progress() const { return _progressController; }

private:
    std::shared_ptr<typename M::ProgressController> _progressController;
    std::shared_ptr<typename M::VirtualLevelController> _virtualLevelController;
};

// ---- executors ------------------------------------------------------------------------------

// Runs one command at a time and writes the whole record after it. A command counts only when
// it completed and its record was written: when the command or the write fails, the record in
// memory is put back as it was before the command, so a later save can't store a half-changed
// record, and the failure goes on to the caller.
template <class M>
class CommandRunner {
public:
    using RootStateType = typename M::RootState;
    using ControllerType = typename M::UserStateController;
    using Storage = UserStateCore::Runtime::IUserStateStorage<RootStateType>;

    CommandRunner(std::shared_ptr<ControllerType> userStateController, std::shared_ptr<Storage> userStateStorage)
        : _userStateController(Detail::Required(std::move(userStateController), "userStateController")),
          _userStateStorage(Detail::Required(std::move(userStateStorage), "userStateStorage")) {}
    virtual ~CommandRunner() = default;
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    // Writes the whole record without forcing the store to disk.
    void Save() { _userStateStorage->Save(*_userStateController->RawState()); }

    const std::shared_ptr<ControllerType>& Controller() const { return _userStateController; }
    const std::shared_ptr<Storage>& UserStateStorage() const { return _userStateStorage; }

protected:
    template <class Command>
    void Run(Command& command, const typename Command::Args& args) {
        RootStateType& state = *_userStateController->RawState();
        RootStateType before = state;
        try {
            command.Execute(args);
            Save();
        } catch (...) {
            state = std::move(before);
            throw;
        }
    }

private:
    std::shared_ptr<ControllerType> _userStateController;
    std::shared_ptr<Storage> _userStateStorage;
};

// The executor of a module whose record holds the privacy policy alone.
template <class M>
class PrivacyCommandExecutor : public CommandRunner<M> {
    using Base = CommandRunner<M>;

public:
    // Builds its command at once; it takes its controller from DependencyScope::UserState.
    PrivacyCommandExecutor(std::shared_ptr<typename Base::ControllerType> userStateController,
                           std::shared_ptr<typename Base::Storage> userStateStorage)
        : Base(std::move(userStateController), std::move(userStateStorage)),
          _confirmPrivacyPolicyCommand(std::make_unique<ConfirmPrivacyPolicyCommand>()) {}

    void ExecuteConfirmPrivacyPolicyCommand() {
        typename ConfirmPrivacyPolicyCommand::Args args;
        this->Run(*_confirmPrivacyPolicyCommand, args);
    }

private:
    std::unique_ptr<ConfirmPrivacyPolicyCommand> _confirmPrivacyPolicyCommand;
};

namespace Detail {
struct NoCommand {};
} // namespace Detail

template <class M>
class CommandExecutor : public CommandRunner<M> {
    using Base = CommandRunner<M>;
    using SetLevelField = std::conditional_t<M::HasSetLevel, std::unique_ptr<typename M::SetLevelCommand>, Detail::NoCommand>;

public:
    // Builds its commands once, in this order: change level, complete tutorial, confirm the
    // privacy policy, set level. They take their controllers from DependencyScope::UserState,
    // which must hold them already.
    CommandExecutor(std::shared_ptr<typename Base::ControllerType> userStateController,
                    std::shared_ptr<typename Base::Storage> userStateStorage)
        : Base(std::move(userStateController), std::move(userStateStorage)) {
        CreateCommands();
    }

    void ExecuteChangeLevelCommand() {
        typename M::ChangeLevelCommand::Args args;
        this->Run(*_changeLevelCommand, args);
    }
    void ExecuteCompleteTutorialCommand() {
        typename M::CompleteTutorialCommand::Args args;
        this->Run(*_completeTutorialCommand, args);
    }
    void ExecuteConfirmPrivacyPolicyCommand() {
        typename ConfirmPrivacyPolicyCommand::Args args;
        this->Run(*_confirmPrivacyPolicyCommand, args);
    }
    void ExecuteSetLevelCommand(std::int32_t level)
        requires M::HasSetLevel
    {
        typename M::SetLevelCommand::Args args(level);
        this->Run(*_setLevelCommand, args);
    }

    const typename M::ChangeLevelCommand& ChangeLevel() const { return *_changeLevelCommand; }
    const typename M::CompleteTutorialCommand& CompleteTutorial() const { return *_completeTutorialCommand; }
    const typename M::SetLevelCommand& SetLevel() const
        requires M::HasSetLevel
    {
        return *_setLevelCommand;
    }

private:
    void CreateCommands() {
        _changeLevelCommand = std::make_unique<typename M::ChangeLevelCommand>();
        _completeTutorialCommand = std::make_unique<typename M::CompleteTutorialCommand>();
        _confirmPrivacyPolicyCommand = std::make_unique<ConfirmPrivacyPolicyCommand>();
        if constexpr (M::HasSetLevel) _setLevelCommand = std::make_unique<typename M::SetLevelCommand>();
    }

    std::unique_ptr<typename M::ChangeLevelCommand> _changeLevelCommand;
    std::unique_ptr<typename M::CompleteTutorialCommand> _completeTutorialCommand;
    std::unique_ptr<ConfirmPrivacyPolicyCommand> _confirmPrivacyPolicyCommand;
    [[no_unique_address]] SetLevelField _setLevelCommand;
};

} // namespace Games::Skeleton::UserState
