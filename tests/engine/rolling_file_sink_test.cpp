/*
 * Checks how log files are named, how events reach the sinks, how a line is formatted, and how
 * files roll over and are retired. An event goes from a Logger to a shared LogCore and on to each
 * sink; the tests then look at the files, the memory sink or the world's engine log. Creating a
 * RollingFileSink already clears old files, so the files it should judge must exist beforehand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/log/RollingFileSink.h"
#include "support/HeadlessWorld.h"

using namespace Engine::Logging;
namespace fs = std::filesystem;

namespace {
// Used while the sink is still open, so it finds only what the sink has already flushed. A missing
// file reads as empty text.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
// Counts by extension alone, so files that do not belong to the sink are included.
size_t CountLogFiles(const fs::path& directory) {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(directory)) count += entry.path().extension() == ".log";
    return count;
}
} // namespace

TEST(RollingFileSink, NamesTheFileAfterTheModuleAndTheUtcStart) {
    std::tm start{};
    // tm_year counts from 1900 and tm_mon from 0, so month 0 appears as 01 in the name.
    start.tm_year = 2024 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 31;
    start.tm_hour = 13;
    start.tm_min = 5;
    start.tm_sec = 9;
    // timegm reads the fields as UTC; mktime would apply the local time zone and shift the
    // expected name on many machines.
    auto time = std::chrono::system_clock::from_time_t(timegm(&start));
    EXPECT_EQ(LogFilePath("/data", "Pendrix", time), fs::path("/data/PendrixLog_2024_01_31_13_05_09.log"));
    for (const char* prefix : {"../other/", "/abs", ".hidden", "", "a/b"}) {
        EXPECT_THROW(LogFilePath("/data", prefix, time), Engine::ArgumentException) << prefix;
    }
}

TEST(LogCore, AFailingSinkIsReportedOnceAndTheOthersGoOn) {
    Testing::HeadlessWorld world;
    // Added ahead of the memory sink and throwing on each event, so the memory sink gets its two
    // events only if the core carries on after a failure.
    struct Broken : ILogSink {
        void Emit(const LogEvent&) override { throw Engine::IoException("disk full"); }
    };
    auto core = std::make_shared<LogCore>(LogLevel::Debug);
    core->AddSink(std::make_shared<Broken>());
    auto memory = std::make_shared<MemorySink>();
    core->AddSink(memory);
    Logger logger(core, "Test");
    logger.Information("one");
    logger.Information("two");
    EXPECT_EQ(memory->Events.size(), 2u);
    int reports = 0;
    for (const auto& entry : world.EngineLogEntries) {
        // Both texts must be in the same entry; the comparison adds 1 or 0. Two failed events may
        // add up to only one report.
        reports += entry.Condition.find("A log sink failed") != std::string::npos && entry.Condition.find("disk full") != std::string::npos;
    }
    EXPECT_EQ(reports, 1) << "once, with the reason";
}

TEST(RollingFileSink, WritesOneFormattedLinePerEventWithTheException) {
    Testing::HeadlessWorld world;
    auto path = world.DataDirectory / "TemplateLog_2024_01_31_13_05_09.log";
    auto core = std::make_shared<LogCore>(LogLevel::Debug);
    core->AddSink(std::make_shared<RollingFileSink>(path));
    Logger logger(core, "App.Runtime.AppManager");
    logger.Information("Loaded {Count} modules for {Name}", 3, std::string("Template"));
    logger.Error(std::make_exception_ptr(Engine::InvalidOperationException("broken")), "{exceptionType} occured",
                 std::string("InvalidOperationException"));
    auto text = ReadAll(path);
    // Time and offset vary from run to run, so only their shape is matched, while the rest of the
    // line is literal.
    std::regex first(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [+-]\d\d:\d\d \[INF\] App\.Runtime\.AppManager Loaded 3 modules for Template\n)");
    EXPECT_TRUE(std::regex_search(text, first)) << text;
    // The exception follows on a line of its own, with its type and message taken from the
    // exception pointer.
    EXPECT_NE(text.find("[ERR] App.Runtime.AppManager InvalidOperationException occured\nEngine.InvalidOperationException: broken"),
              std::string::npos)
        << text;
}

TEST(RollingFileSink, StartsAContinuationAtTheSizeLimitAndRetiresOldFiles) {
    Testing::HeadlessWorld world;
    auto directory = world.DataDirectory / "logs";
    fs::create_directories(directory);
    for (int i = 0; i < 40; ++i) {
        // Adding 10 keeps the suffix at two digits, 10 to 49, so names sort in order of time. The
        // files are freshly written, so only the limit on their number can remove them.
        auto old = directory / ("TemplateLog_2020_01_01_00_00_" + std::to_string(10 + i) + ".log");
        std::ofstream(old) << "old\n";
    }
    auto stale = directory / "OrleskLog_2020_01_01_00_00_00.log";
    std::ofstream(stale) << "stale\n";
    // The age rule goes by the write time and also reaches files of another module, as this name
    // shows.
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(30));
    std::ofstream(directory / "notes.txt") << "not a log\n";
    // Names that merely contain "Log_": none of the sink's business, whatever their age.
    for (const char* foreign : {"MyLog_notes.log", "backupLog_.log", "x Log_2020_01_01_00_00_00.log"}) {
        // The temporary stream closes at the end of this statement, before the write time is set
        // back; a later flush would make the file look new again.
        std::ofstream(directory / foreign) << "someone else's\n";
        fs::last_write_time(directory / foreign, fs::file_time_type::clock::now() - std::chrono::hours(30));
    }

    RollingFileOptions options;
    options.FileSizeLimitBytes = 300;
    auto path = directory / "TemplateLog_2026_12_27_10_00_00.log";
    auto core = std::make_shared<LogCore>(LogLevel::Debug);
    core->AddSink(std::make_shared<RollingFileSink>(path, options));
    EXPECT_FALSE(fs::exists(stale)) << "older than a day";
    // Counted before anything is logged, since rolling over adds files. Of the 40 old files and
    // the new one, 31 remain.
    EXPECT_EQ(CountLogFiles(directory), 31u + 3u) << "31 of its own, and the three foreign ones";
    EXPECT_TRUE(fs::exists(directory / "notes.txt"));
    EXPECT_TRUE(fs::exists(directory / "MyLog_notes.log"));

    Logger logger(core, "Test");
    // Each message alone has over 40 characters, so 20 of them pass the 300 bytes well before the
    // loop ends.
    for (int i = 0; i < 20; ++i) logger.Information("line {Index} with some padding to grow the file", i);
    EXPECT_TRUE(fs::exists(directory / "TemplateLog_2026_12_27_10_00_00.1.log"));
    // The sink has to move on before a line would cross the limit, not after it.
    EXPECT_LE(fs::file_size(path), 300u);
}
