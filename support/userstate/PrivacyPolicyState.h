/*
 * Holds the confirmation flag and describes it to the JSON layer, so it is stored with the record
 * that contains it.
 */
#pragma once
#include "engine/base/TypeName.h"
#include "engine/json/Json.h"

namespace UserStateCore::Runtime::State {

// Every module's root record holds this under "PrivacyPolicy".
struct PrivacyPolicyState {
    bool IsPrivacyPolicyConfirmed = false;

    static void Describe(Engine::Json::Members<PrivacyPolicyState>& m) {
        // This text is the stored key; changing it would leave already saved flags unread.
        m.Field("IsPrivacyPolicyConfirmed", &PrivacyPolicyState::IsPrivacyPolicyConfirmed);
    }
};

} // namespace UserStateCore::Runtime::State

GAMEHOST_TYPE_NAME(UserStateCore::Runtime::State::PrivacyPolicyState, "UserStateCore.Runtime.State.PrivacyPolicyState",
                   "UserStateCore.Runtime");
