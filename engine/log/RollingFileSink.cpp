/*
 * Writes log events as text lines to a size-limited file through spdlog and removes old log files.
 * LogFilePath builds the name that IsLogFile later recognises, so the two formats must change
 * together. The constructor creates the directory, opens the file and applies retention once.
 * After that, Emit formats each event completely with FormatFileLine, and spdlog only writes it
 * and rotates the files.
 */
#include "engine/log/RollingFileSink.h"

#include <algorithm>
#include <ctime>
#include <regex>
#include <vector>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include "engine/base/Exceptions.h"

namespace Engine::Logging {

namespace {

std::string LocalTimestamp(std::chrono::system_clock::time_point time) {
    auto seconds = std::chrono::system_clock::to_time_t(time);
    // The remainder keeps its sign for times before the epoch; the formatting below lifts it back
    // into range, so -1 prints as 999.
    auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[32];
    std::strftime(date, sizeof(date), "%Y-%m-%d %H:%M:%S", &local);
    // tm_gmtoff is in seconds, so this is minutes. The sign is printed apart from the absolute
    // value: -210 gives "-03:30".
    long offset = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof(text), "%s.%03d %c%02ld:%02ld", date, static_cast<int>(millis < 0 ? millis + 1000 : millis),
                  offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
    return text;
}

bool IsPlainPrefix(const std::string& prefix) {
    // No separator is accepted either, so the prefix cannot lead out of the log directory.
    if (prefix.empty() || prefix.front() == '.') return false;
    return std::all_of(prefix.begin(), prefix.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    });
}

// Only files the sink itself names: "<prefix>Log_yyyy_MM_dd_HH_mm_ss.log" and its continuations
// "<...>.N.log". Anything else in the directory is none of its business.
bool IsLogFile(const std::filesystem::path& path) {
    // Accepts any prefix, so logs written under another prefix in the same directory also count
    // towards retention and can be removed.
    static const std::regex pattern(R"(^[A-Za-z0-9_][A-Za-z0-9_.\-]*Log_\d{4}_\d{2}_\d{2}_\d{2}_\d{2}_\d{2}(\.\d+)?\.log$)");
    return std::regex_match(path.filename().string(), pattern);
}

} // namespace

std::string FormatFileLine(const LogEvent& logEvent) {
    std::string line = LocalTimestamp(logEvent.Timestamp);
    line += " [";
    line += LevelShortName(logEvent.Level);
    line += "] ";
    line += logEvent.SourceContext;
    line += " ";
    line += logEvent.RenderMessage();
    line += "\n";
    // The exception text follows on lines of its own, without a timestamp.
    if (logEvent.Exception) line += Describe(logEvent.Exception).Text + "\n";
    return line;
}

std::filesystem::path LogFilePath(const std::filesystem::path& directory, const std::string& prefix,
                                  std::chrono::system_clock::time_point startUtc) {
    if (!IsPlainPrefix(prefix)) {
        throw ArgumentException("A log file prefix is a plain name (letters, digits, '_', '-' and '.', not starting with a dot), not '" +
                                    prefix + "'",
                                "prefix");
    }
    auto seconds = std::chrono::system_clock::to_time_t(startUtc);
    std::tm utc{};
    // The file name carries UTC, while the lines inside the file carry local time with its offset.
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof(stamp), "%Y_%m_%d_%H_%M_%S", &utc);
    return directory / (prefix + "Log_" + stamp + ".log");
}

struct RollingFileSink::Impl {
    // The _st variant takes no lock, so calls into one sink must not overlap.
    std::shared_ptr<spdlog::sinks::rotating_file_sink_st> Sink;
};

RollingFileSink::RollingFileSink(std::filesystem::path path, RollingFileOptions options)
    : _impl(std::make_unique<Impl>()), _path(std::move(path)) {
    std::error_code ignored;
    // A failure here is not reported by itself; opening the file then fails and raises the
    // IoException below.
    std::filesystem::create_directories(_path.parent_path(), ignored);
    try {
        // Continuation files count towards the retained total together with the first one.
        std::size_t continuations = options.RetainedFileCountLimit > 1 ? options.RetainedFileCountLimit - 1 : 1;
        // The count excludes the file being written: a retained limit of 5 asks spdlog for 4
        // continuations.
        _impl->Sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(_path.string(), options.FileSizeLimitBytes,
                                                                             continuations);
        // Passes the text through unchanged. The empty line ending matters because FormatFileLine
        // already ends each line with a newline.
        _impl->Sink->set_formatter(std::make_unique<spdlog::pattern_formatter>("%v", spdlog::pattern_time_type::local, ""));
    } catch (const std::exception& error) {
        throw IoException(std::string("Can't open log file ") + _path.string() + ": " + error.what());
    }
    // Runs after opening, because the comparison with the current file needs that file to exist.
    ApplyRetention(_path.parent_path(), _path, options);
}

RollingFileSink::~RollingFileSink() { Flush(); }

void RollingFileSink::Emit(const LogEvent& logEvent) {
    auto line = FormatFileLine(logEvent);
    // The message only refers to the text, so line must outlive the log call. The level is a
    // filler, as the pattern does not print it.
    spdlog::details::log_msg message(spdlog::source_loc{}, "", spdlog::level::info, line);
    _impl->Sink->log(message);
    // Flushing after each event hands it to the system at once, so it survives a crash of the
    // process.
    _impl->Sink->flush();
}

void RollingFileSink::Flush() {
    if (_impl && _impl->Sink) _impl->Sink->flush();
}

void RollingFileSink::ApplyRetention(const std::filesystem::path& directory, const std::filesystem::path& keep,
                                     const RollingFileOptions& options) {
    std::error_code error;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    // With the error code, a directory that cannot be opened yields no entries instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (!entry.is_regular_file(error) || !IsLogFile(entry.path())) continue;
        if (std::filesystem::equivalent(entry.path(), keep, error)) continue;
        files.emplace_back(entry.last_write_time(error), entry.path());
    }
    // Newest first, so the count below is used up by recent files and the oldest are removed.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    auto now = std::filesystem::file_time_type::clock::now();
    std::size_t kept = 1; // the file being written
    for (const auto& [time, path] : files) {
        bool tooOld = now - time > options.RetainedAge;
        // With a limit of 3, kept starts at 1, the two newest other files stay and the third goes.
        // Age removes a file even when the count has room.
        if (tooOld || kept >= options.RetainedFileCountLimit) {
            // A file that cannot be removed is left in place and the loop goes on.
            std::filesystem::remove(path, error);
        } else {
            ++kept;
        }
    }
}

} // namespace Engine::Logging
