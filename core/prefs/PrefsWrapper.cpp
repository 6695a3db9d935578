/*
 * Moves JSON text between string keys and a key-value store for the header's load and save
 * templates, which do the conversion. Each access finds its store anew through Store(): one given
 * at construction wins, otherwise whichever is current at that moment. Text that fails to parse is
 * set aside here before the load falls back.
 */
#include "core/prefs/PrefsWrapper.h"

#include <utility>

#include "engine/base/Exceptions.h"
#include "engine/log/Logger.h"

namespace Core::Runtime::PrefsUtil {

PrefsWrapper::PrefsWrapper(Serialization::DefaultSerializer serializer) : _serializer(std::move(serializer)) {}

PrefsWrapper::PrefsWrapper(Serialization::DefaultSerializer serializer,
                           std::shared_ptr<Engine::Storage::KeyValueStore> store)
    : _serializer(std::move(serializer)), _store(std::move(store)) {}

Engine::Storage::KeyValueStore& PrefsWrapper::Store() const {
    if (_store) return *_store;
    auto current = Engine::Storage::KeyValueStore::Current();
    if (!current) throw Engine::InvalidOperationException("No key-value store is open.");
    return *current;
}

std::string PrefsWrapper::ReadText(const std::string& key) const { return Store().GetString(key); }

void PrefsWrapper::WriteText(const std::string& key, const std::string& text, bool flush) {
    auto& store = Store();
    store.SetString(key, text);
    if (flush) store.Save();
}

void PrefsWrapper::KeepUnreadable(const std::string& key, const std::string& text, const std::exception_ptr& error) {
    auto& store = Store();
    // Never overwrite unreadable text kept earlier under the same key: a second, different one
    // goes to the next free numbered key.
    std::string backupKey = key + ".unreadable";
    // A key already holding this same text ends the search, so loading one broken entry repeatedly
    // adds no copies. If "a.unreadable" and "a.unreadable.2" hold other texts, the third pass
    // writes to "a.unreadable.3".
    for (int number = 2;; ++number) {
        auto kept = store.TryGetString(backupKey);
        if (!kept) {
            store.SetString(backupKey, text);
            break;
        }
        if (*kept == text) break;
        backupKey = key + ".unreadable." + std::to_string(number);
    }
    // Reached also when the text was already kept, so each such load warns.
    Engine::Logging::Log::ForContext<PrefsWrapper>().Write(
        Engine::Logging::LogLevel::Warning, error,
        "Stored entry {Key} could not be read; its text was kept under {BackupKey} and a default is used", key,
        backupKey);
}

} // namespace Core::Runtime::PrefsUtil
