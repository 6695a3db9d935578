#pragma once
#include <concepts>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/prefs/PrefsWrapper.h"
#include "engine/base/Exceptions.h"
#include "engine/json/JsonSerializationException.h"
#include "support/userstate/UserState.h"

namespace UserStateCore::Runtime {

namespace Detail {
// "UserState_" + game id + "_" + user id, unescaped.
std::string UserStateKey(std::string_view gameId, std::string_view userId);
void LogUnreadableUserState(const std::string& key, const std::exception_ptr& error);
} // namespace Detail

// One module's root record for one user, as JSON under "UserState_<gameId>_<userId>" in the
// key-value store. An absent id is the empty text.
//
// A stored entry that can't be read as T must not lock the player out of the module on every
// launch: its text is moved aside (PrefsWrapper keeps it under "<key>.unreadable", or a numbered
// key when that already holds other text), the entry is replaced by a fresh record, the failure
// is logged as an error, and Load answers null so the module starts afresh.
template <class T>
    requires std::derived_from<T, IUserState> && std::default_initializable<T>
class UserStatePrefsStorage : public IUserStateStorage<T> {
    using PrefsWrapper = Core::Runtime::PrefsUtil::PrefsWrapper;

public:
    UserStatePrefsStorage(std::shared_ptr<PrefsWrapper> prefsWrapper, std::string_view gameId, std::string_view userId)
        : _prefsWrapper(std::move(prefsWrapper)), _prefsKey(Detail::UserStateKey(gameId, userId)) {
        if (!_prefsWrapper) throw Engine::ArgumentNullException("prefsWrapper");
    }

    // Null when nothing (or an empty text, or a JSON null) is stored, and after moving an
    // unreadable entry aside. A failing store still throws.
    std::shared_ptr<T> Load() override {
        try {
            return _prefsWrapper->template LoadPrefsFromJson<T>(_prefsKey, PrefsWrapper::NotFoundPolitics::ReturnNull,
                                                                PrefsWrapper::DeserializationExceptionPolitics::ThrowException);
        } catch (const Engine::Json::JsonSerializationException&) {
            auto error = std::current_exception();
            // Reading again under Ignore makes the wrapper keep the text aside, never overwriting
            // text it kept earlier; only then is the entry itself replaced.
            _prefsWrapper->template LoadPrefsFromJson<T>(_prefsKey, PrefsWrapper::NotFoundPolitics::ReturnNull,
                                                         PrefsWrapper::DeserializationExceptionPolitics::Ignore);
            _prefsWrapper->SavePrefsAsJson(_prefsKey, T{}, false);
            Detail::LogUnreadableUserState(_prefsKey, error);
            return nullptr;
        }
    }

    // Writes the whole record; the store persists it by itself, without a forced flush.
    void Save(const T& state) override { _prefsWrapper->SavePrefsAsJson(_prefsKey, state, false); }

    const std::string& PrefsKey() const { return _prefsKey; }

private:
    std::shared_ptr<PrefsWrapper> _prefsWrapper;
    std::string _prefsKey;
};

} // namespace UserStateCore::Runtime
