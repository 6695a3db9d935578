/*
 * Builds the storage key and logs unreadable records, outside the storage template because neither
 * depends on the record type.
 */
#include "support/userstate/UserStatePrefsStorage.h"

#include "engine/log/Logger.h"

namespace UserStateCore::Runtime::Detail {

// Game "g" and user "u" give "UserState_g_u"; an empty user id gives "UserState_g_".
std::string UserStateKey(std::string_view gameId, std::string_view userId) {
    std::string key = "UserState_";
    key += gameId;
    key += '_';
    key += userId;
    return key;
}

void LogUnreadableUserState(const std::string& key, const std::exception_ptr& error) {
    Engine::Logging::Log::ForContext("UserStateCore.Runtime.UserStatePrefsStorage")
        .Error(error, "User state {Key} could not be read; it was moved aside and the module starts from a fresh record",
               key);
}

} // namespace UserStateCore::Runtime::Detail
