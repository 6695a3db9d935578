/*
 * Tests the debug console from the typed line to the called method. A fixture registers five
 * commands on an owner object that writes down each call with its converted arguments, so a test
 * can tell both that a command ran and what it received. Run reports failure in its result and in
 * the console output. Commands belong to the address they were registered with, and that owner is
 * what removes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/console/DebugConsole.h"
#include "support/HeadlessWorld.h"

using namespace Engine::Console;

namespace {

// Each method turns its typed argument back into text, so Calls shows the value after conversion,
// not the word that was typed.
struct Commands {
    void Schedule(int delaySeconds) { Calls.push_back("Schedule " + std::to_string(delaySeconds)); }
    // std::to_string prints six decimals, so 0.5 is recorded as "0.500000".
    void Scale(float multiplier) { Calls.push_back("Scale " + std::to_string(multiplier)); }
    void Counter(bool enable) { Calls.push_back(enable ? "Counter on" : "Counter off"); }
    void Greet(const std::string& whom, int times) { Calls.push_back("Greet " + whom + " x" + std::to_string(times)); }
    void Restart() { Calls.push_back("Restart"); }
    std::vector<std::string> Calls;
};

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() {
        // Comes before any test line is run: a console that is not available refuses every line
        // with an error.
        Console.SetAvailable(true);
        Console.Register(&Owner, "Notification_Schedule", &Commands::Schedule, {"delaySeconds"});
        Console.Register(&Owner, "SetScreenSize", &Commands::Scale, {"multiplier"});
        Console.Register(&Owner, "FPSCounter", &Commands::Counter, {"enable"});
        // Only the first of the two parameters is named, so that the usage text has to make up a
        // name for the second, "arg2".
        Console.Register(&Owner, "Greet", &Commands::Greet, {"whom"});
        Console.Register(&Owner, "Restart", &Commands::Restart);
    }

    Testing::HeadlessWorld World;
    DebugConsole Console;
    Commands Owner;
};

} // namespace

TEST_F(ConsoleTest, ArgumentsArriveTyped) {
    // The lines cover a boolean in capitals and as a digit, escaped quotes inside a quoted word, a
    // number with a plus sign, and blanks around a command without arguments.
    for (const char* line : {"Notification_Schedule 60", "SetScreenSize 0.5", "FPSCounter TRUE", "FPSCounter 0",
                             "Greet \"the \\\"big\\\" tester\" +3", "  Restart  "}) {
        auto result = Console.Run(line);
        EXPECT_TRUE(result.Ok) << line << ": " << result.Error;
    }
    EXPECT_EQ(Owner.Calls, (std::vector<std::string>{"Schedule 60", "Scale 0.500000", "Counter on", "Counter off",
                                                     "Greet the \"big\" tester x3", "Restart"}));
    EXPECT_EQ(Console.Output().front().Text, "> Notification_Schedule 60") << "the line is echoed";
}

TEST_F(ConsoleTest, BadLinesAreRefusedWithoutRunningAnything) {
    struct Case {
        const char* Line;
        const char* Error;
    };
    // Error is a fragment that must occur in the message, not the whole text. 4294967296 is 2 to
    // the 32nd and does not fit a 32-bit integer; 1e999 is beyond the range of a double. Names are
    // case-sensitive, so "restart" fails but earns a suggestion.
    const Case cases[] = {
        {"", "No command given"},
        {"Teleport 1 2", "Unknown command 'Teleport'"},
        {"restart", "did you mean 'Restart'?"},
        {"Restart now", "takes 0 arguments, 1 given"},
        {"Notification_Schedule", "takes 1 argument, 0 given (usage: Notification_Schedule int delaySeconds)"},
        {"Notification_Schedule 12x", "delaySeconds of 'Notification_Schedule' must be an integer, not '12x'"},
        {"Notification_Schedule 4294967296", "must be an integer"},
        {"Notification_Schedule 1.5", "must be an integer"},
        {"SetScreenSize nan", "must be a number"},
        {"SetScreenSize 1e999", "must be a number"},
        {"FPSCounter yes", "must be true or false"},
        {"Greet \"unclosed 1", "unclosed quote"},
        {"Greet x", "usage: Greet text whom, int arg2"},
    };
    for (const auto& c : cases) {
        auto result = Console.Run(c.Line);
        EXPECT_FALSE(result.Ok) << c.Line;
        EXPECT_NE(result.Error.find(c.Error), std::string::npos) << c.Line << " gave: " << result.Error;
        EXPECT_EQ(Console.Output().back().Kind, OutputKind::Warning) << c.Line;
        // The caller's error and the last console line have to be the same text, whatever the
        // reason for the refusal.
        EXPECT_EQ(Console.Output().back().Text, result.Error) << c.Line;
    }
    EXPECT_TRUE(Owner.Calls.empty());
    EXPECT_THROW(Console.RunOrThrow("Teleport"), Engine::InvalidOperationException);
}

TEST_F(ConsoleTest, AnUnavailableConsoleIsInert) {
    Console.SetAvailable(false);
    auto result = Console.Run("Restart");
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.Error, "The debug console is not available in this build");
    EXPECT_TRUE(Owner.Calls.empty());
    // Not even the echo of the line is written, unlike a refused line on an available console.
    EXPECT_TRUE(Console.Output().empty());
    EXPECT_TRUE(World.EngineLogEntries.empty());
}

TEST_F(ConsoleTest, CommandsComeAndGoWithTheirOwner) {
    Commands module;
    Console.Register(&module, "SetLevel", &Commands::Schedule, {"level"}, "Jumps to a level");
    // A name is unique across owners: a second owner cannot take over a command that the first one
    // registered.
    EXPECT_THROW(Console.Register(&module, "Restart", &Commands::Restart), Engine::DuplicateKeyException);
    EXPECT_THROW(Console.Register(&module, "Two words", &Commands::Restart), Engine::ArgumentException);
    EXPECT_THROW(Console.Register(&module, "", &Commands::Restart), Engine::ArgumentException);
    EXPECT_THROW(Console.Register(static_cast<Commands*>(nullptr), "Null", &Commands::Restart), Engine::ArgumentNullException);

    auto listed = Console.Commands();
    // The fixture's five plus SetLevel; the four refused registrations left nothing behind.
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed.front().Name, "FPSCounter") << "sorted by name";
    const auto* setLevel = Console.Find("SetLevel");
    // ASSERT guards the two reads through the pointer below. They come before UnregisterAll, which
    // takes the entry away.
    ASSERT_NE(setLevel, nullptr);
    EXPECT_EQ(setLevel->Signature(), "SetLevel int level");
    EXPECT_EQ(setLevel->Description, "Jumps to a level");

    EXPECT_FALSE(Console.Unregister(&Owner, "SetLevel")) << "only the owner removes its command";
    EXPECT_EQ(Console.UnregisterAll(&module), 1);
    EXPECT_EQ(Console.Find("SetLevel"), nullptr);
    EXPECT_EQ(Console.Commands().size(), 5u);
    EXPECT_TRUE(Console.Unregister(&Owner, "Greet"));
    EXPECT_FALSE(Console.Run("Greet a 1").Ok);
}

TEST_F(ConsoleTest, ACommandMayRemoveItsOwnSetWhileItRuns) {
    int runs = 0;
    // The counter's address serves as the owner here, since an owner is only an identity when the
    // handler is a std::function. The handler removes its own entry in the middle of the call, so
    // Run has to complete after the entry is gone.
    Console.Register<>(&runs, "EndModule", std::function<void()>([&] {
                           ++runs;
                           Console.UnregisterAll(&runs);
                       }));
    EXPECT_TRUE(Console.Run("EndModule").Ok);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Console.Find("EndModule"), nullptr);
}

TEST_F(ConsoleTest, AFailingCommandReachesTheEngineLogAsAnException) {
    Console.Register<std::int32_t>(&Owner, "Explode", std::function<void(std::int32_t)>([](std::int32_t) {
                                       throw Engine::InvalidOperationException("boom");
                                   }));
    auto result = Console.Run("Explode 1");
    EXPECT_FALSE(result.Ok);
    // Run catches the exception and returns it as a result that names the command. The output line
    // is an Error, while a refused line gives only a Warning, and the engine log gets an exception
    // entry.
    EXPECT_EQ(result.Error, "Command 'Explode' failed: boom");
    EXPECT_EQ(World.CountEngineLog(Engine::LogType::Exception), 1);
    EXPECT_EQ(Console.Output().back().Kind, OutputKind::Error);
}

TEST(DebugConsole, SplitLineKeepsQuotedWordsWhole) {
    // A backslash escapes only inside quotes: d\e keeps its single backslash, while the doubled
    // one in the quoted word becomes one. A pair of empty quotes still yields an empty word.
    EXPECT_EQ(DebugConsole::SplitLine("a  \"b c\" \"\" d\\e \"x\\\\y\""),
              (std::vector<std::string>{"a", "b c", "", "d\\e", "x\\y"}));
    EXPECT_TRUE(DebugConsole::SplitLine(" \t ").empty());
}
