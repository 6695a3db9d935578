// What a tester's script may say: every line that could only be a mistake is refused when the
// script is read, naming its line, instead of being run as nothing.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Exceptions.h"
#include "shell/automation/AutomationScript.h"

namespace {

using App::Runtime::Automation::AutomationScript;

// Returns the message of the refusal, or "<accepted>" when the script parses, so a missing refusal
// shows up in the failure text. Exceptions of other types pass through and fail the test.
std::string Refusal(const std::string& text) {
    try {
        AutomationScript::Parse(text);
    } catch (const Engine::ArgumentException& error) {
        return error.Message();
    }
    return "<accepted>";
}

TEST(AutomationScriptTest, RefusesPointsOffTheScreenAndNumbersThatAreNone) {
    struct Case {
        const char* Line;
        const char* Why;
    };
    // The nan cases need their own lines because each ordered comparison with NaN is false, so a
    // check for "below 0 or above 1" alone would let them pass.
    for (auto [line, why] : {Case{"tap 5 5", "tap takes X Y, each from 0 to 1"}, Case{"tap nan nan", "tap takes X Y"},
                             Case{"tap 0.5 -0.1", "tap takes X Y"}, Case{"tap inf 0", "tap takes X Y"},
                             Case{"drag 0.1 0.5 1.5 0.5 10", "drag takes X0 Y0 X1 Y1 N"},
                             Case{"drag 0.1 0.5 0.9 nan 10", "drag takes X0 Y0 X1 Y1 N"},
                             Case{"secondary 0.5 0.5 0", "secondary takes X Y N"}, Case{"secondary 0.5 2 3", "secondary takes X Y N"},
                             Case{"pause now", "pause takes no arguments"}, Case{"lowmemory 1", "lowmemory takes no arguments"}}) {
        // A valid command and a comment come first, so the tested line is the third: comment lines
        // count in the numbering.
        auto refusal = Refusal("wait 1\n# a comment\n" + std::string(line));
        EXPECT_NE(refusal.find("script line 3: "), std::string::npos) << line << ": " << refusal;
        EXPECT_NE(refusal.find(why), std::string::npos) << line << ": " << refusal;
    }
}

TEST(AutomationScriptTest, ReadsTheEdgesOfTheScreenAndThePlatformSignals) {
    // Both 0 and 1 are valid coordinates, so the limits are inclusive.
    auto script = AutomationScript::Parse("tap 0 0\ntap 1 1\ndrag 0 0.5 1 0.5 3\npause\nresume\nlowmemory\n");
    ASSERT_EQ(script.Commands().size(), 6u);
    EXPECT_EQ(script.Commands()[3].Verb, "pause");
    EXPECT_EQ(script.Commands()[5].Line, 6);
}

} // namespace
