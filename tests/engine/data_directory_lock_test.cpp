// One host per data directory: a second lock on the same directory is refused with a clear
// reason, a released lock is free again, and a killed holder leaves nothing that blocks.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "engine/storage/DataDirectoryLock.h"
#include "support/HeadlessWorld.h"

namespace {

using Engine::Storage::DataDirectoryLock;

// The refusal must name the directory, so that the reason is clear from the message alone.
// Dropping the first holder is all it takes to free the lock.
TEST(DataDirectoryLockTest, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    Testing::HeadlessWorld world;
    std::string error;
    auto first = DataDirectoryLock::TryAcquire(world.DataDirectory, error);
    ASSERT_TRUE(first) << error;

    std::string refused;
    EXPECT_FALSE(DataDirectoryLock::TryAcquire(world.DataDirectory, refused));
    EXPECT_NE(refused.find("another gamehost is running on the data directory " + world.DataDirectory.string()), std::string::npos)
        << refused;

    first.reset();
    EXPECT_TRUE(DataDirectoryLock::TryAcquire(world.DataDirectory, error)) << error;
}

// SIGKILL runs no destructors in the child, so the lock can only be freed by the end of the
// process itself. The parent waits for the child before it tries again; without that wait the
// process might still hold the lock.
TEST(DataDirectoryLockTest, AKilledHolderNeverBlocksTheNextStart) {
    Testing::HeadlessWorld world;
    // Carries one byte from child to parent. The blocking read keeps the parent from testing the
    // lock before the child has tried to take it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports whether it got the lock, then sleeps with the lock still in scope. It
    // never returns from this block into the test runner.
    if (child == 0) {
        std::string error;
        auto lock = DataDirectoryLock::TryAcquire(world.DataDirectory, error);
        char byte = lock ? 1 : 0;
        [[maybe_unused]] auto written = ::write(ready[1], &byte, 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 1) << "the child took the lock";
    std::string error;
    EXPECT_FALSE(DataDirectoryLock::TryAcquire(world.DataDirectory, error)) << "held while the child lives";

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_TRUE(DataDirectoryLock::TryAcquire(world.DataDirectory, error)) << error;
}

} // namespace
