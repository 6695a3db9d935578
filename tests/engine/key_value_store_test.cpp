/*
 * Exercises the SQLite key-value store on real files in the data directory of a HeadlessWorld,
 * from plain reads and writes to damaged files and killed writers. Open connects to the default
 * file directly, while OpenIn also creates the directory and moves an unreadable file aside. Tests
 * reopen the file to see what reached it. The last test forks a writer, kills it after a random
 * delay and compares each key with progress counters in shared memory, which survive the child.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/storage/KeyValueStore.h"
#include "support/HeadlessWorld.h"

namespace KeyValueStoreTests {

using Engine::Storage::KeyValueStore;
namespace fs = std::filesystem;

class KeyValueStoreTest : public ::testing::Test {
protected:
    fs::path File() const { return World.DataDirectory / KeyValueStore::DefaultFileName; }
    // Each call makes a connection of its own, so a second Open reads what is in the file and not
    // what another store object remembers.
    std::unique_ptr<KeyValueStore> Open() const { return std::make_unique<KeyValueStore>(File()); }

    Testing::HeadlessWorld World;
};

TEST_F(KeyValueStoreTest, StoresReplacesAndDeletesTextValues) {
    auto store = Open();
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetString("a"), "");
    EXPECT_EQ(store->GetString("a", "fallback"), "fallback");
    EXPECT_EQ(store->TryGetString("a"), std::nullopt);

    store->SetString("a", "1");
    store->SetString("a", "2");
    store->SetString("empty", "");
    store->SetString("b", "3");
    EXPECT_EQ(store->GetString("a"), "2");
    // An empty value is stored, not the same as an absent key.
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->TryGetString("empty"), std::string());

    store->DeleteKey("a");
    // Deleting an absent key is not an error.
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_TRUE(store->HasKey("b"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("empty"));
}

TEST_F(KeyValueStoreTest, KeysAndValuesAreOpaqueBytesAndNeverBecomeFiles) {
    // These keys would do harm if pasted into SQL, a path or a format string. The rest try the
    // empty key, a zero byte, bytes that are not UTF-8, and two keys that differ only in case. The
    // explicit length keeps the text after the zero byte.
    const std::vector<std::string> keys{
        "'; DROP TABLE entries; --", "../../escaped", "/etc/passwd", "a\\b:c*?", "", "?1 %s %d",
        "UserState_Template_", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xE2\x98\x83", std::string("nul\0key", 7),
        "\xFF\xFE not utf-8", "Key", "key",
    };
    {
        auto store = Open();
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Key and index are part of the value, so a mix-up between two keys can't go
            // unnoticed.
            store->SetString(keys[i], keys[i] + std::string("\0value ", 7) + std::to_string(i));
        }
    }
    auto store = Open();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store->GetString(keys[i]), keys[i] + std::string("\0value ", 7) + std::to_string(i)) << i;
    }
    store->DeleteKey("key");
    EXPECT_TRUE(store->HasKey("Key"));

    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(World.DataDirectory)) {
        files.insert(entry.path().filename().string());
    }
    // Only the start of the name is compared, because SQLite may put its own files, such as the
    // -wal log, beside the database.
    for (const auto& name : files) EXPECT_EQ(name.rfind("prefs.sqlite", 0), 0u) << name;
}

TEST_F(KeyValueStoreTest, WritesReachTheLogWithoutAnyExplicitSave) {
    auto store = Open();
    store->SetString("k", "v");
    // SQLite normally removes the log when the last connection closes, so it is looked for while
    // the store is open.
    EXPECT_TRUE(fs::exists(fs::path(File()).concat("-wal")));
    // A second connection sees the committed value while the first is still open.
    EXPECT_EQ(Open()->GetString("k"), "v");
    store->Save();
    EXPECT_EQ(Open()->GetString("k"), "v");
}

TEST_F(KeyValueStoreTest, OpenInCreatesTheDirectoryAndCurrentIsWhatTheApplicationSet) {
    auto store = KeyValueStore::OpenIn(World.DataDirectory / "nested" / "dir");
    EXPECT_EQ(store->File(), World.DataDirectory / "nested" / "dir" / "prefs.sqlite");
    // Opening a store does not make it the current one. Current is shared by the whole program, so
    // it is set back to null at the end.
    EXPECT_EQ(KeyValueStore::Current(), nullptr);
    KeyValueStore::SetCurrent(store);
    EXPECT_EQ(KeyValueStore::Current(), store);
    KeyValueStore::SetCurrent(nullptr);
    EXPECT_EQ(KeyValueStore::Current(), nullptr);
}

TEST_F(KeyValueStoreTest, SqliteFailuresAreIoExceptionsWithSqlitesMessage) {
    try {
        // SQLite creates a missing file but not a missing directory. The constructor leaves the
        // directory alone, unlike OpenIn.
        KeyValueStore store(World.DataDirectory / "missing" / "prefs.sqlite");
        FAIL() << "opened a file in a missing directory";
    } catch (const Engine::IoException& error) {
        EXPECT_NE(error.Message().find("unable to open database file"), std::string::npos) << error.Message();
    }

    fs::path notADatabase = World.DataDirectory / "text.sqlite";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the store opens it.
    std::ofstream(notADatabase) << "this is plain text, and not a database file at all";
    EXPECT_THROW(KeyValueStore store(notADatabase), Engine::IoException);
}

std::string Bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(KeyValueStoreTest, AnUnreadableFileIsKeptAsideAndAFreshStoreStarts) {
    // Text where a database should be, and a real store cut short.
    const std::string garbage = "these are not the bytes of a database";
    {
        auto store = Open();
        store->SetString("StartSettings", std::string(5000, 'x'));
    }
    // An SQLite file begins with a header of 100 bytes, so this cut keeps a valid header and loses
    // everything after it.
    std::string cut = Bytes(File()).substr(0, 100);
    struct Case {
        const char* Name;
        std::string Content;
    };
    for (const auto& [name, content] : {Case{"text", garbage}, Case{"truncated", cut}}) {
        // Starting from an empty directory keeps the files of the case before out of this one.
        for (const auto& entry : fs::directory_iterator(World.DataDirectory)) fs::remove_all(entry.path());
        std::ofstream(File(), std::ios::binary) << content;
        // This log has the name that the new database's log will use; the fresh store has to work
        // in spite of it.
        std::ofstream(File().string() + "-wal", std::ios::binary) << "a log that belonged to it";

        auto store = KeyValueStore::OpenIn(World.DataDirectory);
        EXPECT_FALSE(store->HasKey("StartSettings")) << name;
        store->SetString("k", "v");
        EXPECT_EQ(store->GetString("k"), "v") << name;

        auto kept = store->TakeKeptAside();
        ASSERT_TRUE(kept) << name;
        EXPECT_EQ(kept->Original, File());
        EXPECT_EQ(kept->KeptAs.parent_path(), World.DataDirectory);
        EXPECT_EQ(kept->KeptAs.filename().string().rfind("prefs.sqlite.unreadable-", 0), 0u) << kept->KeptAs;
        EXPECT_EQ(Bytes(kept->KeptAs), content) << name << ": kept as it was";
        EXPECT_FALSE(store->TakeKeptAside()) << "told once";
    }
}

TEST_F(KeyValueStoreTest, AKeptFileIsNeverOverwrittenByTheNextOne) {
    std::set<fs::path> kept;
    for (int i = 0; i < 3; ++i) {
        KeyValueStore::SetCurrent(nullptr);
        std::ofstream(File(), std::ios::binary) << "broken " << i;
        auto store = KeyValueStore::OpenIn(World.DataDirectory);
        // A set of paths shrinks if a name is used twice, and the contents compared below show
        // that none of the three files was overwritten.
        kept.insert(store->TakeKeptAside()->KeptAs);
    }
    EXPECT_EQ(kept.size(), 3u) << "three breakages within the same second keep three files";
    std::set<std::string> contents;
    for (const auto& path : kept) contents.insert(Bytes(path));
    EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(KeyValueStoreTest, AReadOnlyStoreIsRefusedAtOnce) {
    { Open()->SetString("k", "v"); }
    fs::permissions(File(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root may write whatever the permission bits say, so the system is asked whether the file is
    // really closed to this user.
    if (::access(File().c_str(), W_OK) == 0) {
        fs::permissions(File(), fs::perms::owner_all);
        GTEST_SKIP() << "this user may write to read-only files (root), so the condition can't be made here";
    }
    try {
        KeyValueStore store(File());
        FAIL() << "a store that can't save was opened";
    } catch (const Engine::IoException& error) {
        EXPECT_NE(error.Message().find("read-only"), std::string::npos) << error.Message();
    }
    fs::permissions(File(), fs::perms::owner_all);
}

// ---- a crash at any moment leaves every key with a complete old or new value ------------------

constexpr int KeyCount = 6;

std::string KeyOf(int key) { return "record/" + std::to_string(key); }

// Long and different in length from one generation to the next, so that a torn write could
// not pass for a complete value.
std::string ValueOf(int key, std::int64_t generation) {
    std::string value = "key=" + std::to_string(key) + ";generation=" + std::to_string(generation) + ";";
    // For key 0, generation 0 gets 500 filler letters and generation 1 gets 500 + 7919 % 6000 =
    // 2419.
    std::size_t length = 500 + static_cast<std::size_t>((generation * 7919 + key * 104729) % 6000);
    for (std::size_t i = 0; i < length; ++i) {
        // Generation and key shift the pattern, so fillers differ in their letters too: key 0 at
        // generation 0 starts a, f, k.
        value.push_back(static_cast<char>('a' + (i * 31 + static_cast<std::size_t>(generation) + static_cast<std::size_t>(key)) % 26));
    }
    return value + ";end";
}

// Shared with the writing child: the generation it is about to write and the last it wrote.
struct WriteProgress {
    // Begun is one ahead of Done while a key is being written and equal to it otherwise.
    std::array<std::atomic<std::int64_t>, KeyCount> Begun;
    std::array<std::atomic<std::int64_t>, KeyCount> Done;
};

// The child must never return into the test framework, so every way out is _exit, which also skips
// the exit handlers inherited from the parent.
[[noreturn]] void WriteUntilKilled(const fs::path& file, WriteProgress& progress) {
    // Has the kernel kill the child if the parent dies first, so no writer is left behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    try {
        KeyValueStore store(file);
        for (int round = 0; round < 1'000'000; ++round) {
            int key = round % KeyCount;
            std::int64_t generation = progress.Done[key].load() + 1;
            // Begun is raised before the write and Done after it. In any other order the file
            // could hold a generation that the parent doesn't know of.
            progress.Begun[key].store(generation);
            store.SetString(KeyOf(key), ValueOf(key, generation));
            progress.Done[key].store(generation);
        }
    } catch (...) {
        _exit(2);
    }
    _exit(3);
}

TEST_F(KeyValueStoreTest, EveryKeyReadsAsItsOldOrNewValueAfterAKillAtAnyMoment) {
    {
        // Generation 0 gives each key an old value to fall back on. The block closes the store
        // before the fork, as an SQLite connection must not be carried into a child process.
        auto store = Open();
        for (int key = 0; key < KeyCount; ++key) store->SetString(KeyOf(key), ValueOf(key, 0));
    }
    // The mapping has to be shared: with a private one the child would count in its own copy.
    void* memory = mmap(nullptr, sizeof(WriteProgress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* progress = new (memory) WriteProgress{};
    std::array<std::int64_t, KeyCount> stored{};

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicroseconds(0, 15000);
    int killedMidWrite = 0;
    for (int iteration = 0; iteration < 30; ++iteration) {
        for (int key = 0; key < KeyCount; ++key) {
            // Both counters restart from what was found in the file, because Done can lag behind
            // it after a kill.
            progress->Begun[key] = stored[key];
            progress->Done[key] = stored[key];
        }
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) WriteUntilKilled(File(), *progress);

        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Once the child has been waited for, neither the counters nor the file can change any
        // more.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;

        auto store = Open();
        for (int key = 0; key < KeyCount; ++key) {
            std::int64_t done = progress->Done[key];
            std::int64_t begun = progress->Begun[key];
            // Adds one for a key whose write was under way. The child writes one key at a time, so
            // an iteration adds at most one.
            killedMidWrite += begun != done;
            std::string value = store->GetString(KeyOf(key));
            // A kill between the commit and the update of Done leaves, say, begun 5 and done 4
            // with generation 5 in the file, so both are accepted and the one found is carried on.
            if (value == ValueOf(key, begun)) stored[key] = begun;
            else if (value == ValueOf(key, done)) stored[key] = done;
            else FAIL() << "iteration " << iteration << ", key " << key << ": neither generation " << done << " nor "
                        << begun << ", read " << value.substr(0, 40) << "... (" << value.size() << " bytes)";
        }
    }
    munmap(memory, sizeof(WriteProgress));

    std::int64_t written = 0;
    for (auto generation : stored) written += generation;
    // If each kill came before the first write, every key would still read as generation 0 and the
    // loop would have proved nothing.
    EXPECT_GT(written, 0) << "the writer never got to write";
    // Recorded and not asserted, since it depends on timing.
    RecordProperty("KilledMidWrite", killedMidWrite);
}

} // namespace KeyValueStoreTests
