/*
 * Takes an exclusive lock on a file in the data directory without waiting, and holds it for as
 * long as the returned object keeps the descriptor open.
 */
#include "engine/storage/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine::Storage {

std::unique_ptr<DataDirectoryLock> DataDirectoryLock::TryAcquire(const std::filesystem::path& directory, std::string& error) {
    auto file = directory / FileName;
    // Close-on-exec keeps a program started by this process from inheriting the descriptor, which
    // would hold the lock after the host is gone.
    int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        error = "can't open the lock file " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because close() may change errno.
        int reason = errno;
        ::close(descriptor);
        error = reason == EWOULDBLOCK
                    ? "another gamehost is running on the data directory " + directory.string() +
                          "; two hosts on one directory would overwrite each other's progress"
                    : "can't lock " + file.string() + ": " + std::strerror(reason);
        return nullptr;
    }
    // The holder's process id, for a person who wonders which host it is.
    if (::ftruncate(descriptor, 0) == 0) {
        std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] auto written = ::write(descriptor, pid.data(), pid.size());
    }
    return std::unique_ptr<DataDirectoryLock>(new DataDirectoryLock(descriptor));
}

DataDirectoryLock::~DataDirectoryLock() {
    // Closing releases the lock; the file itself stays.
    if (_descriptor >= 0) ::close(_descriptor);
}

} // namespace Engine::Storage
