/*
 * Marks the privacy policy as confirmed by passing the call to the controller obtained from the
 * user-state scope during construction; Execute ignores its arguments.
 */
#include "support/userstate/ConfirmPrivacyPolicyCommand.h"

namespace UserStateCore::Runtime::Commands {

ConfirmPrivacyPolicyCommand::ConfirmPrivacyPolicyCommand() : BaseUserStateCommand(true) { InjectFromUserState(*this); }

void ConfirmPrivacyPolicyCommand::Inject(Engine::Di::Injector& injector) {
    _privacyPolicyController = injector.Resolve<Controller::PrivacyPolicyController>();
}

void ConfirmPrivacyPolicyCommand::Execute(const Args&) { _privacyPolicyController->ConfirmPrivacyPolicy(); }

} // namespace UserStateCore::Runtime::Commands
