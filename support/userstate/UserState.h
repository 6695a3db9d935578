#pragma once
// The shared pieces of every module's user state: the marker of a stored root record, the
// storage interface, and the base of the commands through which the record changes.
#include <memory>
#include <type_traits>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/TypeName.h"

namespace UserStateCore::Runtime {

// Marks a module's persisted root record. Not polymorphic: roots are stored and held as their
// own type.
struct IUserState {};

template <class T>
class IUserStateStorage {
public:
    virtual ~IUserStateStorage() = default;
    // The stored root, or null when there is none.
    virtual std::shared_ptr<T> Load() = 0;
    virtual void Save(const T& state) = 0;
};

// The base of every command's Args record.
struct BaseUserStateCommandArgs {};

// A change of the user state. A command takes its collaborators (controllers, the definitions
// holder) from DependencyScope::UserState() when it is constructed, so it works on what that
// scope held at that moment:
//
//     struct SetLevelCommandArgs : BaseUserStateCommandArgs { int Level = 0; };
//     class SetLevelCommand : public BaseUserStateCommand<SetLevelCommandArgs> {
//     public:
//         SetLevelCommand() : BaseUserStateCommand(true) { InjectFromUserState(*this); }
//         void Inject(Engine::Di::Injector& injector) { _progress = injector.Resolve<ProgressController>(); }
//         void Execute(const Args& args) override { _progress->SetLevel(args.Level); }
//     private:
//         std::shared_ptr<ProgressController> _progress;
//     };
//
// The injection happens in the command's own constructor body, not in this base's constructor:
// the command's members are not constructed yet while the base's constructor runs.
template <class TArgs>
class BaseUserStateCommand {
    static_assert(std::is_base_of_v<BaseUserStateCommandArgs, TArgs>, "a command's Args derive from BaseUserStateCommandArgs");

public:
    using Args = TArgs;

    virtual ~BaseUserStateCommand() = default;
    BaseUserStateCommand(const BaseUserStateCommand&) = delete;
    BaseUserStateCommand& operator=(const BaseUserStateCommand&) = delete;

    // Informational: whether the command is meant for debug commands only.
    bool IsCheat() const { return _isCheat; }

    virtual void Execute(const TArgs& args) = 0;

protected:
    explicit BaseUserStateCommand(bool isCheat) : _isCheat(isCheat) {}

    // Fills the command's collaborators through its Inject from the user-state scope; a
    // collaborator the scope lacks fails with the container's InjectionException.
    template <class Command>
    static void InjectFromUserState(Command& command) {
        static_assert(std::is_base_of_v<BaseUserStateCommand, Command>, "InjectFromUserState takes the command itself");
        App::Runtime::DependencyInjection::DependencyScope::UserState().Inject(command);
    }

private:
    bool _isCheat;
};

} // namespace UserStateCore::Runtime

GAMEHOST_TYPE_NAME(UserStateCore::Runtime::IUserState, "UserStateCore.Runtime.IUserState", "UserStateCore.Runtime");
GAMEHOST_TYPE_NAME(UserStateCore::Runtime::BaseUserStateCommandArgs, "UserStateCore.Runtime.BaseUserStateCommandArgs",
                   "UserStateCore.Runtime");
