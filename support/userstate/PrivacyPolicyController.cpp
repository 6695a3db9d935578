/*
 * Ties the controller to a shared confirmation record and refuses a null one, because the inline
 * methods dereference it without a check.
 */
#include "support/userstate/PrivacyPolicyController.h"

#include <utility>

#include "engine/base/Exceptions.h"

namespace UserStateCore::Runtime::Controller {

PrivacyPolicyController::PrivacyPolicyController(std::shared_ptr<State::PrivacyPolicyState> privacyPolicyState)
    : _privacyPolicyState(std::move(privacyPolicyState)) {
    if (!_privacyPolicyState) throw Engine::ArgumentNullException("privacyPolicyState");
}

} // namespace UserStateCore::Runtime::Controller
