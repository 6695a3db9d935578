/*
 * Declares a command without parameters that confirms the privacy policy. Its constructor fetches
 * the controller, so the user-state scope must hold one beforehand, and later Execute calls keep
 * using that same controller.
 */
#pragma once
#include <memory>

#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "support/userstate/PrivacyPolicyController.h"
#include "support/userstate/UserState.h"

namespace UserStateCore::Runtime::Commands {

// Empty, because confirming needs no data, but the base template demands a type derived from
// BaseUserStateCommandArgs.
struct ConfirmPrivacyPolicyCommandArgs : BaseUserStateCommandArgs {};

class ConfirmPrivacyPolicyCommand : public BaseUserStateCommand<ConfirmPrivacyPolicyCommandArgs> {
public:
    // Takes the PrivacyPolicyController bound in DependencyScope::UserState().
    ConfirmPrivacyPolicyCommand();

    // Runs during construction, through InjectFromUserState.
    void Inject(Engine::Di::Injector& injector);
    void Execute(const Args& args) override;

private:
    std::shared_ptr<Controller::PrivacyPolicyController> _privacyPolicyController;
};

} // namespace UserStateCore::Runtime::Commands

GAMEHOST_TYPE_NAME(UserStateCore::Runtime::Commands::ConfirmPrivacyPolicyCommand,
                   "UserStateCore.Runtime.Commands.ConfirmPrivacyPolicyCommand", "UserStateCore.Runtime");
GAMEHOST_TYPE_NAME(UserStateCore::Runtime::Commands::ConfirmPrivacyPolicyCommandArgs,
                   "UserStateCore.Runtime.Commands.ConfirmPrivacyPolicyCommand.Args", "UserStateCore.Runtime");
