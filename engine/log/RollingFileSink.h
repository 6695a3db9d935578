#pragma once
// The structured logger's file sink: one file per start, a new file when the current one reaches
// its size limit, and old files removed by count and by age. Lines are written as they come.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/log/Logger.h"

namespace Engine::Logging {

struct RollingFileOptions {
    std::size_t FileSizeLimitBytes = 2 * 1024 * 1024;
    std::size_t RetainedFileCountLimit = 31;
    std::chrono::hours RetainedAge{24};
};

// "{Timestamp:yyyy-MM-dd HH:mm:ss.fff zzz} [{Level:u3}] {SourceContext} {Message:lj}{NewLine}{Exception}"
std::string FormatFileLine(const LogEvent& logEvent);
// "{0}/{1}Log_{2:yyyy_MM_dd_HH_mm_ss}.log" for a directory, a prefix and a UTC start time.
std::filesystem::path LogFilePath(const std::filesystem::path& directory, const std::string& prefix,
                                  std::chrono::system_clock::time_point startUtc);

class RollingFileSink : public ILogSink {
public:
    RollingFileSink(std::filesystem::path path, RollingFileOptions options = {});
    ~RollingFileSink() override;
    void Emit(const LogEvent& logEvent) override;
    void Flush() override;
    const std::filesystem::path& Path() const { return _path; }

    // Removes the log files of the directory beyond the count limit (oldest first) and those
    // older than the age limit; the file being written is never removed.
    static void ApplyRetention(const std::filesystem::path& directory, const std::filesystem::path& keep,
                               const RollingFileOptions& options);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::filesystem::path _path;
};

} // namespace Engine::Logging
