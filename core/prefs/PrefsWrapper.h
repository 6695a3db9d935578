#pragma once
#include <exception>
#include <memory>
#include <string>

#include "core/serialization/DefaultSerializer.h"
#include "engine/base/TypeName.h"
#include "engine/storage/KeyValueStore.h"

namespace Core::Runtime::PrefsUtil {

// Keeps records as JSON text under string keys of the platform's key-value store.
class PrefsWrapper {
public:
    enum class NotFoundPolitics {
        ReturnNull = 0,  // a missing entry yields null
        Instantiate = 1, // a missing entry yields a new default record
    };

    enum class DeserializationExceptionPolitics {
        ThrowException = 0, // a failure while reading the entry reaches the caller unchanged
        Ignore = 1,         // a failure is treated as a missing entry, and the text is kept aside
    };

    // Works on the store the application set (Engine::Storage::KeyValueStore::Current()).
    explicit PrefsWrapper(Serialization::DefaultSerializer serializer);
    PrefsWrapper(Serialization::DefaultSerializer serializer, std::shared_ptr<Engine::Storage::KeyValueStore> store);

    // Stores the JSON text of prefs under the key. The store makes every write durable by
    // itself; flush only also checkpoints it, and nothing in the system asks for that.
    template <class T>
    void SavePrefsAsJson(const std::string& key, const T& prefs, bool flush) {
        WriteText(key, _serializer.SerializeString(prefs), flush);
    }

    // An absent key or an empty value is a missing entry; a stored JSON null yields null under
    // either policy. Under Ignore, text that can't be read is copied to "<key>.unreadable" (or
    // "<key>.unreadable.2", ... when that holds other unreadable text) and a warning names
    // the key; the entry itself stays until the next save overwrites it.
    template <class T>
    std::shared_ptr<T> LoadPrefsFromJson(const std::string& key, NotFoundPolitics notFound,
                                         DeserializationExceptionPolitics onFailure) {
        std::string text = ReadText(key);
        if (!text.empty()) {
            try {
                return _serializer.DeserializeString<std::shared_ptr<T>>(text);
            } catch (const std::exception&) {
                if (onFailure == DeserializationExceptionPolitics::ThrowException) throw;
                KeepUnreadable(key, text, std::current_exception());
            }
        }
        if (notFound == NotFoundPolitics::Instantiate) return std::make_shared<T>();
        return nullptr;
    }

private:
    Engine::Storage::KeyValueStore& Store() const;
    std::string ReadText(const std::string& key) const;
    void WriteText(const std::string& key, const std::string& text, bool flush);
    void KeepUnreadable(const std::string& key, const std::string& text, const std::exception_ptr& error);

    Serialization::DefaultSerializer _serializer;
    std::shared_ptr<Engine::Storage::KeyValueStore> _store;
};

} // namespace Core::Runtime::PrefsUtil

GAMEHOST_TYPE_NAME(Core::Runtime::PrefsUtil::PrefsWrapper, "Core.Runtime.PrefsUtil.PrefsWrapper", "Core");
