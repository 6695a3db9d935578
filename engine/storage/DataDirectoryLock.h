#pragma once
// One host per data directory: the first holds an advisory lock on a file in the directory for
// as long as it runs, and a second one is told so instead of silently racing it for the stored
// progress. The operating system drops the lock with the process, so a killed host never blocks
// the next start.
#include <filesystem>
#include <memory>
#include <string>

namespace Engine::Storage {

class DataDirectoryLock {
public:
    static constexpr const char* FileName = "gamehost.lock";

    // The lock, or null with the reason in error when another process holds it or the lock
    // file can't be made.
    static std::unique_ptr<DataDirectoryLock> TryAcquire(const std::filesystem::path& directory, std::string& error);
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

private:
    explicit DataDirectoryLock(int descriptor) : _descriptor(descriptor) {}
    int _descriptor = -1;
};

} // namespace Engine::Storage
