/*
 * Stores string keys and values in one SQLite table. OpenIn() makes the directory and constructs
 * the store, whose constructor opens the file, switches it to write-ahead logging, checks it and
 * prepares one statement for each operation. A file that proves unreadable is moved aside and
 * replaced by an empty store, which remembers the move until TakeKeptAside() is called. The
 * operations share the prepared statements: each holds a Use guard, binds its parameters and
 * steps, and the guard resets the statement on the way out, even after a throw.
 */
#include "engine/storage/KeyValueStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>
#include <utility>

#include "engine/base/Exceptions.h"

namespace Engine::Storage {

namespace {

// Empty views may carry a null pointer, which SQLite would bind as NULL rather than as "".
const char* TextPointer(std::string_view text) { return text.data() ? text.data() : ""; }

// Holds the shared store behind Current() and SetCurrent(). It is created on first use, so it does
// not depend on the order in which statics are initialised, and is null until a store is set.
std::shared_ptr<KeyValueStore>& CurrentStore() {
    static std::shared_ptr<KeyValueStore> store;
    return store;
}

// "prefs.sqlite.unreadable-2024_01_31_13_05_09", with "-2", "-3", ... when that name is taken:
// an earlier kept file is never overwritten.
std::filesystem::path AsideName(const std::filesystem::path& file) {
    auto seconds = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y_%m_%d_%H_%M_%S", &utc);
    std::string base = file.string() + ".unreadable-" + stamp;
    std::filesystem::path candidate = base;
    std::error_code error;
    // A name also counts as taken when only a log is left under it, since the companion files are
    // renamed to it too and a rename would replace that log. If the existence check itself fails,
    // it reads as false and the loop ends.
    for (int n = 2; std::filesystem::exists(candidate, error) || std::filesystem::exists(candidate.string() + "-wal", error); ++n) {
        candidate = base + "-" + std::to_string(n);
    }
    return candidate;
}

} // namespace

// Owns the connection and its statements. The constructor creates it before opening anything, so
// when a later step throws, its destructor still closes what was opened.
struct KeyValueStore::Impl {
    std::filesystem::path File;
    sqlite3* Database = nullptr;
    sqlite3_stmt* Get = nullptr;
    sqlite3_stmt* Set = nullptr;
    sqlite3_stmt* Has = nullptr;
    sqlite3_stmt* Delete = nullptr;
    sqlite3_stmt* DeleteAll = nullptr;

    ~Impl() {
        // Statements go before the connection they belong to. Those not prepared yet are null,
        // which SQLite accepts here as nothing to do.
        for (sqlite3_stmt* statement : {Get, Set, Has, Delete, DeleteAll}) sqlite3_finalize(statement);
        // Closing the last connection checkpoints the log and removes it.
        sqlite3_close_v2(Database);
    }

    [[noreturn]] void Fail(std::string_view operation) const {
        // The message and code belong to the latest call on the connection, so Fail() must run
        // before any other SQLite call, including the reset in Use. The handle is null only when
        // SQLite could not allocate it.
        std::string message = Database ? sqlite3_errmsg(Database) : "out of memory";
        std::string text = "Key-value store '" + File.string() + "': " + std::string(operation) + " failed: " + message;
        // Extended codes keep the primary code in the low byte: 267, a kind of corruption, masks
        // to 11, SQLITE_CORRUPT. Without the mask such errors would miss the test below, and
        // OpenIn() would not move the file aside.
        int code = Database ? (sqlite3_errcode(Database) & 0xff) : SQLITE_NOMEM;
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) throw UnreadableStoreException(text);
        throw IoException(text);
    }

    void Execute(const char* sql, std::string_view operation) {
        if (sqlite3_exec(Database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(operation);
    }

    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(Database, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            Fail("preparing a statement");
        }
        return statement;
    }

    void Bind(sqlite3_stmt* statement, int index, std::string_view text, std::string_view operation) const {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view need not outlive the call. The
        // length is passed in bytes, so no terminator is needed.
        if (sqlite3_bind_text64(statement, index, TextPointer(text), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
            Fail(operation);
        }
    }

    // Runs a statement whose parameters are bound; true when it produced a row. The caller reads
    // the row before the next use, which resets it.
    bool Step(sqlite3_stmt* statement, std::string_view operation) const {
        int result = sqlite3_step(statement);
        if (result == SQLITE_ROW) return true;
        if (result != SQLITE_DONE) Fail(operation);
        return false;
    }

    // Leaves a statement ready for its next use whatever happened to this one.
    class Use {
    public:
        explicit Use(sqlite3_stmt* statement) : _statement(statement) {}
        ~Use() {
            // A SELECT that stopped on a row keeps its read transaction open until it is reset,
            // which would hold back checkpoints. Clearing the bindings then frees the copied key
            // and value.
            sqlite3_reset(_statement);
            sqlite3_clear_bindings(_statement);
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        sqlite3_stmt* _statement;
    };
};

KeyValueStore::KeyValueStore(const std::filesystem::path& file) : _impl(std::make_unique<Impl>()) {
    _impl->File = file;
    if (sqlite3_open_v2(file.c_str(), &_impl->Database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        _impl->Fail("opening");
    }
    sqlite3_extended_result_codes(_impl->Database, 1);
    // Wait up to 5000 ms for a lock held by another connection before reporting the database as
    // busy.
    sqlite3_busy_timeout(_impl->Database, 5000);
    // SQLite opens a write-protected file for reading without a word; every save would then fail
    // later, deep inside the game.
    if (sqlite3_db_readonly(_impl->Database, "main") == 1) {
        throw IoException("Key-value store '" + file.string() +
                          "' is read-only, so no progress could be saved: make it writable or move it away");
    }

    // A committed transaction in WAL mode is in the log before the commit returns; NORMAL
    // defers only the fsync to checkpoints, which costs durability across power loss, not
    // across a crash of the application.
    std::string journalMode;
    // Keeps the first column of a result row; returning 0 tells SQLite to go on.
    auto readMode = [](void* target, int columns, char** values, char**) {
        if (columns > 0 && values[0]) *static_cast<std::string*>(target) = values[0];
        return 0;
    };
    if (sqlite3_exec(_impl->Database, "PRAGMA journal_mode=WAL", readMode, &journalMode, nullptr) != SQLITE_OK) {
        _impl->Fail("switching to write-ahead logging");
    }
    // SQLite reports a refused mode change by returning the mode still in force, not by an error,
    // so the answer itself has to be compared.
    if (journalMode != "wal") {
        throw IoException("Key-value store '" + file.string() + "': the file system does not allow write-ahead logging (journal mode '" +
                          journalMode + "').");
    }
    _impl->Execute("PRAGMA synchronous=NORMAL", "setting the sync mode");
    _impl->Execute("CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)",
                   "creating the table");

    // A malformed page would otherwise surface only when some record on it is read.
    std::string check;
    // The argument 1 stops the check at the first problem. Damage shows up either as a failed call
    // or as a row other than "ok", so both are tested.
    if (sqlite3_exec(_impl->Database, "PRAGMA quick_check(1)", readMode, &check, nullptr) != SQLITE_OK) _impl->Fail("checking");
    if (check != "ok") throw UnreadableStoreException("Key-value store '" + file.string() + "': the check found " + check);

    // Prepared only after the table exists, because preparing a statement against a missing table
    // fails.
    _impl->Get = _impl->Prepare("SELECT value FROM entries WHERE key = ?1");
    _impl->Set = _impl->Prepare(
        "INSERT INTO entries (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
    _impl->Has = _impl->Prepare("SELECT 1 FROM entries WHERE key = ?1");
    _impl->Delete = _impl->Prepare("DELETE FROM entries WHERE key = ?1");
    _impl->DeleteAll = _impl->Prepare("DELETE FROM entries");
}

KeyValueStore::~KeyValueStore() = default;

std::shared_ptr<KeyValueStore> KeyValueStore::OpenIn(const std::filesystem::path& directory) {
    std::error_code error;
    // A directory that already exists is not an error here.
    std::filesystem::create_directories(directory, error);
    if (error) {
        throw IoException("Key-value store: can't create the directory '" + directory.string() + "': " + error.message());
    }
    auto file = directory / DefaultFileName;
    try {
        return std::make_shared<KeyValueStore>(file);
    } catch (const UnreadableStoreException& unreadable) {
        // Kept, not deleted: the player's progress may still be recoverable by hand.
        auto keptAs = AsideName(file);
        // The log may hold committed records that are not in the main file yet, so it moves along
        // under the matching name. Left behind, it would sit beside the new, unrelated database.
        for (const char* companion : {"", "-wal", "-shm"}) {
            std::filesystem::path from = file.string() + companion;
            if (!std::filesystem::exists(from, error)) continue;
            std::filesystem::rename(from, keptAs.string() + companion, error);
            if (error) {
                throw IoException("Key-value store '" + file.string() + "' can't be read (" + unreadable.Message() +
                                  ") and can't be moved aside: " + error.message());
            }
        }
        // Not guarded again: if the fresh store fails as well, the caller gets the exception
        // instead of another attempt.
        auto store = std::make_shared<KeyValueStore>(file);
        store->_keptAside = KeptAsideFile{file, keptAs, unreadable.Message()};
        return store;
    }
}

std::optional<KeyValueStore::KeptAsideFile> KeyValueStore::TakeKeptAside() {
    auto kept = std::move(_keptAside);
    // A moved-from optional still counts as filled, so without the reset a second call would
    // report the move again.
    _keptAside.reset();
    return kept;
}

std::shared_ptr<KeyValueStore> KeyValueStore::Current() { return CurrentStore(); }
// The previous store closes once its last holder lets go of it; passing null leaves no current
// store.
void KeyValueStore::SetCurrent(std::shared_ptr<KeyValueStore> store) { CurrentStore() = std::move(store); }

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto value = TryGetString(key);
    // The default is for a missing key only; a stored empty string is returned as it is.
    return value ? std::move(*value) : std::string(defaultValue);
}

std::optional<std::string> KeyValueStore::TryGetString(std::string_view key) const {
    // Declared first so that it outlives the read: the bytes belong to the statement and are
    // copied into the result before the guard resets it.
    Impl::Use use(_impl->Get);
    _impl->Bind(_impl->Get, 1, key, "reading a key");
    if (!_impl->Step(_impl->Get, "reading a key")) return std::nullopt;
    // Read as bytes: the value is opaque and may hold anything SetString was given.
    const void* bytes = sqlite3_column_blob(_impl->Get, 0);
    int size = sqlite3_column_bytes(_impl->Get, 0);
    // SQLite gives a null pointer for a zero-length value. The row exists, so this is an empty
    // string and not nullopt.
    if (!bytes || size <= 0) return std::string();
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    Impl::Use use(_impl->Set);
    _impl->Bind(_impl->Set, 1, key, "writing a key");
    _impl->Bind(_impl->Set, 2, value, "writing a key");
    // With no explicit transaction open, each write commits by itself before this returns. An
    // existing key has its value replaced.
    _impl->Step(_impl->Set, "writing a key");
}

bool KeyValueStore::HasKey(std::string_view key) const {
    Impl::Use use(_impl->Has);
    _impl->Bind(_impl->Has, 1, key, "looking up a key");
    return _impl->Step(_impl->Has, "looking up a key");
}

void KeyValueStore::DeleteKey(std::string_view key) {
    Impl::Use use(_impl->Delete);
    _impl->Bind(_impl->Delete, 1, key, "deleting a key");
    // Deleting a key that isn't there matches no rows and is not an error.
    _impl->Step(_impl->Delete, "deleting a key");
}

void KeyValueStore::DeleteAll() {
    Impl::Use use(_impl->DeleteAll);
    _impl->Step(_impl->DeleteAll, "deleting all keys");
}

void KeyValueStore::Save() {
    // Writes are already committed to the log; this copies them into the main file. Passive mode
    // moves what it can without waiting for other readers or writers, so success does not mean the
    // whole log was copied.
    if (sqlite3_wal_checkpoint_v2(_impl->Database, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_OK) {
        _impl->Fail("checkpointing");
    }
}

const std::filesystem::path& KeyValueStore::File() const { return _impl->File; }

} // namespace Engine::Storage
