#pragma once
#include <memory>

#include "engine/base/TypeName.h"
#include "support/userstate/PrivacyPolicyState.h"

namespace UserStateCore::Runtime::Controller {

class PrivacyPolicyController {
public:
    // The record inside the module's root; a root that holds it by value passes an aliasing
    // pointer (std::shared_ptr<PrivacyPolicyState>(root, &root->PrivacyPolicy)).
    explicit PrivacyPolicyController(std::shared_ptr<State::PrivacyPolicyState> privacyPolicyState);

    bool IsPrivacyPolicyConfirmed() const { return _privacyPolicyState->IsPrivacyPolicyConfirmed; }
    void ConfirmPrivacyPolicy() { _privacyPolicyState->IsPrivacyPolicyConfirmed = true; }

private:
    std::shared_ptr<State::PrivacyPolicyState> _privacyPolicyState;
};

} // namespace UserStateCore::Runtime::Controller

GAMEHOST_TYPE_NAME(UserStateCore::Runtime::Controller::PrivacyPolicyController,
                   "UserStateCore.Runtime.Controller.PrivacyPolicyController", "UserStateCore.Runtime");
