/*
 * Drives the static services for opening links, quality levels, device identity and screen state
 * through their public calls. That state outlives a single test, so the two fixtures put it back
 * in TearDown, while the graphics and screen tests reset it in their own bodies. Tests that need
 * files create a HeadlessWorld first and work in its DataDirectory. Openers and change callbacks
 * write into locals of the test, which are then compared with the expected calls in order.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/HeadlessWorld.h"
#include "engine/base/Exceptions.h"
#include "engine/platform/Device.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Url.h"

using namespace Engine::Platform;

namespace {

// The opener outlives the test body, and the lambdas given to it hold references to that body's
// locals. TearDown therefore replaces it with an empty one, which also brings back plain recording
// for the next test.
class UrlTest : public ::testing::Test {
protected:
    void SetUp() override { Url::ClearRecorded(); }
    void TearDown() override {
        Url::SetOpener({});
        Url::ClearRecorded();
    }
};

// Reads raw characters in binary mode, so blanks and the final newline survive for exact
// comparison. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(UrlTest, RefusesEverythingButHttpHttpsAndMailtoAndOpensNothing) {
    int opened = 0;
    // A throw alone would not prove that the check comes before the launch; the counter does.
    Url::SetOpener([&](const std::string&) { ++opened; });
    const char* refused[] = {
        "",
        "javascript:alert(1)",
        "file:///etc/passwd",
        "ftp://example.com/file",
        "tel:+123456",
        "intent://scan/#Intent;end",
        "--help",
        "-e https://example.com",
        " https://example.com",
        "example.com",
        "http:",
        "https://",
        "http:/example.com",
        "https://example.com/\nrm -rf",
        "mailto:a@b.c\r\nBcc: x@y.z",
    };
    for (const char* url : refused) {
        EXPECT_THROW(Url::Open(url), Engine::ArgumentException) << url;
        EXPECT_FALSE(Url::IsAllowed(url)) << url;
    }
    EXPECT_EQ(opened, 0);
}

TEST_F(UrlTest, AllowedLinksReachTheOpenerUnchangedAndHeadlessOnlyRecords) {
    // Spaces, shell characters and an upper-case scheme are all accepted, and nothing is escaped
    // or normalised on the way.
    const std::vector<std::string> allowed = {"http://example.com", "https://example.com/a b?q=$(id)&r=`x`;y",
                                              "HTTPS://EXAMPLE.COM", "mailto:someone@example.com?subject=Hi"};
    // No opener is set yet, so these links end up in Recorded() in call order.
    for (const auto& url : allowed) Url::Open(url);
    EXPECT_EQ(Url::Recorded(), allowed);

    std::vector<std::string> seen;
    Url::SetOpener([&](const std::string& url) { seen.push_back(url); });
    Url::Open("mailto:x@y.z");
    EXPECT_EQ(seen, std::vector<std::string>{"mailto:x@y.z"});
    EXPECT_EQ(Url::Recorded().size(), allowed.size()) << "a custom opener replaces the recording";
}

TEST_F(UrlTest, LaunchedHandlerGetsTheLinkAsOneArgumentWithoutAShell) {
    Testing::HeadlessWorld world;
    auto script = world.DataDirectory / "handler.sh";
    auto output = world.DataDirectory / "handler.out";
    auto marker = world.DataDirectory / "pwned";
    {
        // The block closes the stream before the script is started; Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream file(script);
        // Writes the argument count and the first argument to a temporary file, then renames it.
        // The polling loop below can therefore never find a half-written output file.
        file << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"" << output.string() << "\"\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    // A shell would run touch through each of the three forms, $(...), backticks and the
    // semicolon, and would split the text at its spaces. The marker file would betray any of them.
    std::string url = "https://example.com/?q=$(touch " + marker.string() + ")&x=`touch " + marker.string() +
                      "`;touch " + marker.string() + " 'quoted' \"double\"";
    Url::SetOpener(Url::LaunchWith(script.string()));
    Url::Open(url);

    // The handler runs detached; give it a generous moment to write its arguments.
    for (int i = 0; i < 500 && !std::filesystem::exists(output); ++i) {
        // 500 rounds of 20 ms cap the wait at about 10 seconds; the loop ends as soon as the file
        // appears.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(std::filesystem::exists(output)) << "the handler never ran";
    // The leading 1 is the handler's argument count, so the spaces and quotes did not split the
    // link.
    EXPECT_EQ(ReadAll(output), "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "no part of the link may run as a command";
    EXPECT_TRUE(Url::Recorded().empty());
}

TEST_F(UrlTest, AMissingHandlerProgramDoesNotDisturbTheCaller) {
    Url::SetOpener(Url::LaunchWith("/nonexistent/gamehost-no-such-handler"));
    EXPECT_NO_THROW(Url::Open("https://example.com"));
}

// Added levels and the current index are static. Without the reset, "Pendrix" would still be there
// when the next test expects three levels.
class QualitySettingsTest : public ::testing::Test {
protected:
    void TearDown() override { QualitySettings::ResetForTests(); }
};

TEST_F(QualitySettingsTest, LevelsAreChosenByIndexOrByNameAndModulesAddTheirOwn) {
    EXPECT_EQ(QualitySettings::Names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    std::vector<std::pair<int, bool>> changes;
    QualitySettings::OnLevelChanged().Add([&](int index, bool expensive) { changes.emplace_back(index, expensive); });

    QualitySettings::SetQualityLevel("High", false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::CurrentLevelName(), "High");

    int pendrix = QualitySettings::AddLevel("Pendrix");
    EXPECT_EQ(pendrix, 3);
    EXPECT_EQ(QualitySettings::IndexOf("Pendrix"), 3);
    // Called without the second argument; the {3, true} expected below pins its default to true.
    QualitySettings::SetQualityLevel("Pendrix");
    EXPECT_EQ(QualitySettings::CurrentLevelName(), "Pendrix");
    QualitySettings::SetQualityLevel(0, true);

    EXPECT_EQ(changes, (std::vector<std::pair<int, bool>>{{2, false}, {3, true}, {0, true}}));
}

TEST_F(QualitySettingsTest, UnknownLevelsAreRefusedAndTheLevelStays) {
    // Starts from 1 instead of the initial 0, so a refused call that fell back to the first level
    // would be noticed.
    QualitySettings::SetQualityLevel(1);
    EXPECT_THROW(QualitySettings::SetQualityLevel("high"), Engine::ArgumentException) << "names are case-sensitive";
    EXPECT_THROW(QualitySettings::SetQualityLevel(3), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(QualitySettings::SetQualityLevel(-1), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(QualitySettings::AddLevel("Medium"), Engine::DuplicateKeyException);
    EXPECT_THROW(QualitySettings::AddLevel(""), Engine::ArgumentException);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(QualitySettings::LevelCount(), 3);
    EXPECT_EQ(QualitySettings::IndexOf("Ultra"), -1);
}

TEST(DeviceTest, UniqueIdIsMadeOnceAndKeptInTheDataDirectory) {
    std::string first;
    {
        Testing::HeadlessWorld world;
        first = Device::UniqueIdentifier();
        EXPECT_EQ(first.size(), 36u) << first;
        EXPECT_EQ(Device::UniqueIdentifier(), first);
        EXPECT_EQ(ReadAll(world.DataDirectory / "device-id"), first + "\n");

        // What is stored wins, also when it was written by an earlier installation.
        std::ofstream(world.DataDirectory / "device-id") << "  stored-id  \n";
        // The temporary stream is closed at the end of its statement, so the text is already on
        // disk. The surrounding blanks are trimmed, and the identifier handed out earlier does not
        // hide the changed file.
        EXPECT_EQ(Device::UniqueIdentifier(), "stored-id");
    }
    Testing::HeadlessWorld other;
    EXPECT_NE(Device::UniqueIdentifier(), first) << "another data directory is another installation";
}

TEST(DeviceTest, MachineValuesAreReadAndGraphicsComeFromTheBackend) {
    // These values depend on the machine running the test, so only their presence and lower bounds
    // are checked.
    auto machine = Device::ReadMachine();
    EXPECT_FALSE(machine.Model.empty());
    EXPECT_FALSE(machine.OperatingSystem.empty());
    EXPECT_FALSE(machine.ProcessorType.empty());
    EXPECT_GE(machine.ProcessorCount, 1);
    EXPECT_GT(machine.SystemMemorySizeMb, 0);
    EXPECT_EQ(machine.Graphics.DeviceType, "Null");
    EXPECT_EQ(machine.Graphics.MaxTextureSize, 0);

    Device::ResetDescription();
    Device::SetGraphics({"OpenGL 3.3", "Card", "Maker", "3.3.0", 512, 4096, 8192});
    EXPECT_EQ(Device::Graphics().DeviceType, "OpenGL 3.3");
    EXPECT_EQ(Device::Graphics().MaxTextureSize, 8192);
    EXPECT_EQ(Device::ProcessorCount(), machine.ProcessorCount) << "setting the graphics keeps the machine's values";
    Device::ResetDescription();
    EXPECT_EQ(Device::Graphics().DeviceName, "Null");
}

TEST(ScreenTest, HeadlessScreenAndSleepTimeoutSettings) {
    Screen::ResetForTests();
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Screen::SafeArea(), (ScreenRect{0, 0, 1080, 1920}));
    EXPECT_EQ(Screen::SleepTimeout(), SleepTimeout::SystemSetting);

    std::vector<int> applied;
    Screen::OnSleepTimeoutChanged().Add([&](int timeout) { applied.push_back(timeout); });
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    // Repeats the current value on purpose: three accepted calls must give only two notifications.
    // The two refused calls below must give none.
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    Screen::SetSleepTimeout(30);
    EXPECT_THROW(Screen::SetSleepTimeout(0), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Screen::SetSleepTimeout(-3), Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(applied, (std::vector<int>{SleepTimeout::NeverSleep, 30})) << "only changes reach the backend";

    EXPECT_THROW(Screen::SetDescription({0, 100, 0, {}}), Engine::ArgumentOutOfRangeException);
    Screen::SetDescription({720, 1280, 320, {0, 40, 720, 1200}});
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_EQ(Screen::SafeArea().Y, 40);
    Screen::ResetForTests();
}
