#pragma once
// The platform's key-value preferences store: text values under opaque text keys, in one
// SQLite database file of the persistent data directory.
//
// Every write is its own transaction in a write-ahead-logged database with synchronous=NORMAL:
// once SetString returns, the value survives a crash or kill of the application (the log is in
// the operating system's hands); a power loss may lose the last writes, never tear a value.
// Nothing needs an explicit flush; Save only moves the log into the database file and syncs.
//
// Keys are bound as SQL parameters and never become file names. Main thread only. SQLite
// failures throw Engine::IoException with SQLite's message.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Exceptions.h"

namespace Engine::Storage {

// The file is not a database SQLite can read (overwritten, truncated, malformed pages).
GAMEHOST_EXCEPTION(UnreadableStoreException, IoException, "Engine.Storage.UnreadableStoreException");

class KeyValueStore {
public:
    static constexpr std::string_view DefaultFileName = "prefs.sqlite";

    // Opens the database file, creating it (and its table) when missing, and checks it: a file
    // that is no readable database fails with UnreadableStoreException, a read-only one (where
    // no progress could be saved) with IoException.
    explicit KeyValueStore(const std::filesystem::path& file);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // DefaultFileName in the directory (the application passes its persistent data path),
    // creating the directory when missing. An unreadable file is never deleted or overwritten:
    // it is renamed aside (KeptAside tells where, with its companion log files) and a fresh store
    // is started in its place.
    static std::shared_ptr<KeyValueStore> OpenIn(const std::filesystem::path& directory);

    struct KeptAsideFile {
        std::filesystem::path Original;
        std::filesystem::path KeptAs;
        std::string Reason;
    };
    // Set when OpenIn had to put an unreadable file aside; cleared by the first call, so that the
    // start-up logs it once.
    std::optional<KeptAsideFile> TakeKeptAside();

    // The store the application set, or null before it did.
    static std::shared_ptr<KeyValueStore> Current();
    static void SetCurrent(std::shared_ptr<KeyValueStore> store);

    // The stored text, or defaultValue when the key is absent.
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::optional<std::string> TryGetString(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Checkpoints the write-ahead log into the database file and syncs it.
    void Save();

    const std::filesystem::path& File() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::optional<KeptAsideFile> _keptAside;
};

} // namespace Engine::Storage
