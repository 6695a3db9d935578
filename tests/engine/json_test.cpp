/*
 * Pins the text the JSON layer writes, what it accepts back and the messages it fails with, along
 * with the text forms of colours and time spans. The sample structs name their fields in a static
 * Describe, which serves both writing and reading. CompactText gives the written form, and
 * MessageOf turns a failed read into text that can be compared whole. Many expectations are exact
 * strings, so the order of the Field calls, the number format and the wording of errors are all
 * under test.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/base/Color.h"
#include "engine/base/EnumNames.h"
#include "engine/json/Json.h"

namespace JsonTest {

using Engine::Color;
using Engine::Json::Formatting;
using Engine::Json::JsonSerializationException;
using Engine::Json::Members;
using Engine::Json::Ticks;

// The gap between 0 and 3 tells a value from a position: the number 3 must read as Large although
// Large is the second entry of the name table.
enum class ItemSize { Small = 0, Large = 3 };

} // namespace JsonTest

// A specialization of an Engine template can't be declared inside JsonTest, so the namespace is
// closed and reopened around it. It has to stand before the first code that needs the names of
// ItemSize.
template <>
struct Engine::EnumNames<JsonTest::ItemSize> {
    static constexpr std::array<std::pair<JsonTest::ItemSize, std::string_view>, 2> Table{
        {{JsonTest::ItemSize::Small, "Small"}, {JsonTest::ItemSize::Large, "Large"}}};
};

namespace JsonTest {

struct Placement {
    glm::vec3 Position{0};
    glm::ivec2 Cell{0};
    glm::vec4 Tint{0};
    // The constructor takes w first, so this is the identity rotation, while the JSON text lists w
    // last.
    glm::quat Rotation{1, 0, 0, 0};
    Color Paint;
    static void Describe(Members<Placement>& m) {
        m.Field("Position", &Placement::Position);
        m.Field("Cell", &Placement::Cell);
        m.Field("Tint", &Placement::Tint);
        m.Field("Rotation", &Placement::Rotation);
        m.Field("Paint", &Placement::Paint);
    }
};

// The integer fields differ in width and sign so that range checks can be tried at both ends:
// Small takes 0 to 255, while Big and Huge hold values that a double can't represent exactly.
struct Values {
    int Count = 0;
    std::uint8_t Small = 0;
    std::int64_t Big = 0;
    std::uint64_t Huge = 0;
    float Ratio = 0;
    double Precise = 0;
    bool Flag = false;
    std::string Text;
    ItemSize Size = ItemSize::Small;
    std::array<int, 3> Triple{};
    std::map<JsonTest::ItemSize, int> BySize;
    static void Describe(Members<Values>& m) {
        m.Field("Count", &Values::Count);
        m.Field("Small", &Values::Small);
        m.Field("Big", &Values::Big);
        m.Field("Huge", &Values::Huge);
        m.Field("Ratio", &Values::Ratio);
        m.Field("Precise", &Values::Precise);
        m.Field("Flag", &Values::Flag);
        m.Field("Text", &Values::Text);
        m.Field("Size", &Values::Size);
        m.Field("Triple", &Values::Triple);
        m.Field("BySize", &Values::BySize);
    }
};

std::string CompactText(const auto& value) { return Engine::Json::ToText(value, Formatting::None); }

// A successful read returns a text that matches none of the expected messages, so a missing
// failure shows up as a mismatch. Exceptions of other types pass through and fail the test by
// themselves.
template <class T>
std::string MessageOf(const std::string& text) {
    try {
        Engine::Json::FromText<T>(text);
    } catch (const JsonSerializationException& error) {
        return error.Message();
    }
    return "<no failure>";
}

TEST(HtmlColor, ParsesHexFormsAndBasicNames) {
    struct Case {
        std::string Text;
        std::optional<Color> Expected;
    };
    // Short forms double each digit: #F80 becomes FF, 88, 00, which is 255, 136, 0, and a fourth
    // digit gives alpha in the same way. Names match in any case but only as a whole, so "reddish"
    // is not red. An empty optional stands for refused text.
    const std::vector<Case> cases{
        {"#FF8000", Color::FromBytes(255, 128, 0)},
        {"#ff800080", Color::FromBytes(255, 128, 0, 128)},
        {"#F80", Color::FromBytes(255, 136, 0)},
        {"#F808", Color::FromBytes(255, 136, 0, 136)},
        {"red", Color(1, 0, 0, 1)},
        {"White", Color(1, 1, 1, 1)},
        {"GREY", Color::FromBytes(128, 128, 128)},
        {"lightblue", Color::FromBytes(0xAD, 0xD8, 0xE6)},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#12", std::nullopt},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"FF0000", std::nullopt},
        {"reddish", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Color::TryParseHtml(c.Text), c.Expected) << c.Text;
}

TEST(HtmlColor, FormatsRoundedClampedBytes) {
    // Half of 255 is 127.5, which rounds up to 128, hex 80.
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHtml(), "#FF8000FF");
    EXPECT_EQ(Color(1, 0.5f, 0, 1).ToHtml(false), "#FF8000");
    // 2 and -1 are clamped to FF and 00, NaN is written as 00, and 0.2 of 255 is 51, hex 33.
    EXPECT_EQ(Color(2, -1, NAN, 0.2f).ToHtml(), "#FF000033");
    Color parsed = *Color::TryParseHtml("#12AB7F40");
    EXPECT_EQ(parsed.ToHtml(), "#12AB7F40");
}

TEST(TimeSpanText, FormatsInTheInvariantForm) {
    using namespace std::chrono;
    struct Case {
        Ticks Value;
        std::string Text;
    };
    // A tick is 100 nanoseconds, hence seven decimals, which appear only when there is a fraction;
    // days appear only when there are any. The minus sign stands once, in front of the whole text.
    // The last two cases are the ends of the 64-bit range.
    const std::vector<Case> cases{
        {Ticks(0), "00:00:00"},
        {hours(23) + minutes(59) + seconds(59), "23:59:59"},
        {days(1), "1.00:00:00"},
        {Ticks(1), "00:00:00.0000001"},
        {-milliseconds(500), "-00:00:00.5000000"},
        {-(days(12) + hours(3) + Ticks(4)), "-12.03:00:00.0000004"},
        {Ticks(std::numeric_limits<std::int64_t>::max()), "10675199.02:48:05.4775807"},
        {Ticks(std::numeric_limits<std::int64_t>::min()), "-10675199.02:48:05.4775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Engine::Json::FormatTimeSpan(c.Value), c.Text);
        // The smallest value is checked for writing only; its magnitude is one tick more than the
        // largest positive value can hold.
        if (c.Value != Ticks::min()) {
            EXPECT_EQ(Engine::Json::TryParseTimeSpan(c.Text), c.Value) << c.Text;
        }
    }
}

TEST(TimeSpanText, ParsesShortFormsAndRejectsOutOfRangeParts) {
    using namespace std::chrono;
    struct Case {
        std::string Text;
        std::optional<Ticks> Expected;
    };
    // A lone number counts days, and two parts are hours and minutes. A fraction is read as
    // decimals, so .1 is 100 ms and not one tick, and an eighth digit is refused. Parts don't
    // carry over: 24 hours must be written as 1.00:00:00. The last case is one whole day count
    // above the largest value.
    const std::vector<Case> cases{
        {" 1:2:3 ", hours(1) + minutes(2) + seconds(3)},
        {"00:01", minutes(1)},
        {"-7", -days(7)},
        {"0.00:00:00.1", milliseconds(100)},
        {"00:00:00.1234567", Ticks(1234567)},
        {"00:00:00.12345678", std::nullopt},
        {"24:00:00", std::nullopt},
        {"00:60:00", std::nullopt},
        {"00:00:60", std::nullopt},
        {"123:00:00", std::nullopt},
        {"00:00:00.", std::nullopt},
        {"1.", std::nullopt},
        {"--1", std::nullopt},
        {"00:00:01x", std::nullopt},
        {"", std::nullopt},
        {"10675200.00:00:00", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(Engine::Json::TryParseTimeSpan(c.Text), c.Expected) << c.Text;
}

TEST(JsonValues, VectorsQuaternionsAndColoursAreObjects) {
    Placement placement;
    placement.Position = {1.5f, -2, 0.25f};
    placement.Cell = {3, -4};
    placement.Tint = {0.1f, 0.2f, 0.3f, 0.4f};
    placement.Rotation = glm::quat(0.5f, 0.5f, 0.5f, 0.5f);
    placement.Paint = Color(1, 0.5f, 0, 1);
    std::string text = CompactText(placement);
    // Floating-point members keep a decimal point even when whole (-2.0), integer ones have none
    // (3). 0.1f is written as 0.1, without the extra digits that widening it to double would show.
    EXPECT_EQ(text, R"({"Position":{"x":1.5,"y":-2.0,"z":0.25},"Cell":{"x":3,"y":-4},)"
                    R"("Tint":{"x":0.1,"y":0.2,"z":0.3,"w":0.4},"Rotation":{"x":0.5,"y":0.5,"z":0.5,"w":0.5},)"
                    R"("Paint":{"r":1.0,"g":0.5,"b":0.0,"a":1.0}})");

    auto read = Engine::Json::FromText<Placement>(text);
    EXPECT_EQ(read.Position, placement.Position);
    EXPECT_EQ(read.Cell, placement.Cell);
    EXPECT_EQ(read.Tint, placement.Tint);
    EXPECT_EQ(read.Rotation, placement.Rotation);
    EXPECT_EQ(read.Paint, placement.Paint);
}

TEST(JsonValues, VectorsAndColoursReadPartlyAndColoursReadHtmlText) {
    // Component names match in any case, and components left out take a default: zero for the
    // vector, the identity for the rotation.
    auto read = Engine::Json::FromText<Placement>(R"({"Position": {"Y": 2}, "Paint": "#00FF0080", "Rotation": {}})");
    EXPECT_EQ(read.Position, glm::vec3(0, 2, 0));
    EXPECT_EQ(read.Paint, Color::FromBytes(0, 255, 0, 128));
    EXPECT_EQ(read.Rotation, glm::quat(1, 0, 0, 0));
    // Alpha defaults to 0 in an object that leaves it out, so this colour is fully transparent.
    EXPECT_EQ(Engine::Json::FromText<Placement>(R"({"Paint": {"g": 1}})").Paint, Color(0, 1, 0, 0));
    EXPECT_EQ(MessageOf<Placement>(R"({"Paint": "ultraviolet"})"),
              "Can't read 'ultraviolet' as an HTML colour. (at Paint)");
    EXPECT_EQ(MessageOf<Placement>(R"({"Cell": {"x": 1.5}})"), "Can't read 1.5 as an integer. (at Cell.x)");
}

TEST(JsonValues, NumbersKeepTheirExactValues) {
    Values values;
    // Both limits lie far beyond 2^53, so passing them through a double on the way would change
    // their last digits.
    values.Big = std::numeric_limits<std::int64_t>::min();
    values.Huge = std::numeric_limits<std::uint64_t>::max();
    values.Ratio = 0.1f;
    // The sum is not the double nearest to 0.3, and it takes all seventeen digits to read back as
    // the same value.
    values.Precise = 0.1 + 0.2;
    values.Text = "quote \" slash \\ line\n tab\t \xE2\x98\x83";
    std::string text = CompactText(values);
    EXPECT_NE(text.find(R"("Big":-9223372036854775808,"Huge":18446744073709551615,"Ratio":0.1,"Precise":0.30000000000000004)"),
              std::string::npos)
        << text;

    auto read = Engine::Json::FromText<Values>(text);
    EXPECT_EQ(read.Big, values.Big);
    EXPECT_EQ(read.Huge, values.Huge);
    EXPECT_EQ(read.Ratio, values.Ratio);
    EXPECT_EQ(read.Precise, values.Precise);
    EXPECT_EQ(read.Text, values.Text);
}

// JSON has no literal for infinity or NaN, so they are written as quoted text. NaN is unequal even
// to itself, which is why the results are tested with isinf and isnan.
TEST(JsonValues, NonFiniteFloatsAreTextThatReadsBack) {
    Values values;
    values.Ratio = std::numeric_limits<float>::infinity();
    values.Precise = std::nan("");
    std::string text = CompactText(values);
    EXPECT_NE(text.find(R"("Ratio":"Infinity","Precise":"NaN")"), std::string::npos) << text;
    auto read = Engine::Json::FromText<Values>(text);
    EXPECT_TRUE(std::isinf(read.Ratio));
    EXPECT_TRUE(std::isnan(read.Precise));
}

TEST(JsonValues, ReadingConvertsBetweenNumbersTextAndFlags) {
    // A number with a zero fraction, 7.0, is good for an integer field, while 2.5 is refused in
    // the failure cases below. Flags and enumeration names ignore case.
    auto read = Engine::Json::FromText<Values>(
        R"({"Count": "12", "Small": 7.0, "Ratio": "2.5", "Flag": "TRUE", "Text": 42, "Size": "large"})");
    EXPECT_EQ(read.Count, 12);
    EXPECT_EQ(read.Small, 7);
    EXPECT_EQ(read.Ratio, 2.5f);
    EXPECT_TRUE(read.Flag);
    EXPECT_EQ(read.Text, "42");
    EXPECT_EQ(read.Size, ItemSize::Large);
    EXPECT_TRUE(Engine::Json::FromText<Values>(R"({"Flag": 1})").Flag);
    EXPECT_EQ(Engine::Json::FromText<Values>(R"({"Size": 3})").Size, ItemSize::Large);
}

TEST(JsonValues, ValuesThatDoNotFitFailWithThePath) {
    struct Case {
        std::string Text;
        std::string Message;
    };
    // The path in brackets leads to the value at fault: a wrong element count is reported at
    // Triple itself, a bad third element at Triple[2], counted from zero. A dictionary key that is
    // neither a known name nor a number is reported under its own text.
    const std::vector<Case> cases{
        {R"({"Small": 256})", "Value 256 is outside the range of the integer type (0 to 255). (at Small)"},
        {R"({"Small": -1})", "Value -1 is outside the range of the integer type (0 to 255). (at Small)"},
        {R"({"Count": 2.5})", "Can't read 2.5 as an integer. (at Count)"},
        {R"({"Flag": "yes"})", "Can't read text \"yes\" as a boolean. (at Flag)"},
        {R"({"Text": {}})", "Expected text, found object {}. (at Text)"},
        {R"({"Ratio": "fast"})", "Can't read text \"fast\" as a number. (at Ratio)"},
        {R"({"Triple": [1, 2]})", "Expected an array of 3 elements, found 2. (at Triple)"},
        {R"({"Triple": [1, 2, "x"]})", "Can't read text \"x\" as an integer. (at Triple[2])"},
        {R"({"BySize": {"Medium": 1}})",
         "Can't read the dictionary key 'Medium' as an integer of the key type. (at BySize.Medium)"},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf<Values>(c.Text), c.Message) << c.Text;
}

TEST(JsonValues, EnumerationKeysAreWrittenByNameAndReadByNameOrNumber) {
    Values values;
    // The map is ordered by value and holds Small (0) before Large (3), yet the expected text has
    // Large first: the written order is not the map's own.
    values.BySize = {{ItemSize::Large, 2}, {ItemSize::Small, 1}};
    EXPECT_NE(CompactText(values).find(R"("BySize":{"Large":2,"Small":1})"), std::string::npos);
    auto read = Engine::Json::FromText<Values>(R"({"BySize": {"small": 5, "3": 6}})");
    EXPECT_EQ(read.BySize, (std::map<ItemSize, int>{{ItemSize::Small, 5}, {ItemSize::Large, 6}}));
}

struct PlainBase {
    int Inherited = 0;
};

// &OnPlainBase::Inherited has the type int PlainBase::*, so Field has to accept a pointer to a
// member of a base that has no Describe.
struct OnPlainBase : PlainBase {
    static void Describe(Members<OnPlainBase>& m) { m.Field("Inherited", &OnPlainBase::Inherited); }
};

TEST(JsonValues, FieldsOfABaseWithoutADescriptionAreNamedDirectly) {
    OnPlainBase value;
    value.Inherited = 4;
    EXPECT_EQ(CompactText(value), R"({"Inherited":4})");
    EXPECT_EQ(Engine::Json::FromText<OnPlainBase>(R"({"Inherited": 6})").Inherited, 6);
}

struct Odd {
    std::map<std::string, int> Map;
    static void Describe(Members<Odd>& m) { m.Field("Map", &Odd::Map); }
};

TEST(JsonText, PathsQuoteKeysThatAreNotPlainNames) {
    // Plain keys are joined to the path with a dot, as in BySize.Medium; the space in this one
    // calls for brackets and quotes.
    EXPECT_EQ(MessageOf<Odd>(R"({"Map": {"a b": "x"}})"), "Can't read text \"x\" as an integer. (at Map['a b'])");
}

TEST(JsonText, AcceptsCommentsAndAByteOrderMark) {
    // The three leading bytes are the UTF-8 byte order mark. The line break ends the first
    // comment, which would otherwise swallow the rest of the text.
    auto read = Engine::Json::FromText<Values>("\xEF\xBB\xBF{ // the count\n \"Count\": /* inline */ 4 }");
    EXPECT_EQ(read.Count, 4);
}

TEST(JsonText, MalformedTextNamesTheLine) {
    std::string message = MessageOf<Values>("{\n  \"Count\": 1,\n  \"Flag\" true\n}");
    // Searching backwards from position 0 can match only at the start, so the parser's own details
    // after the line number stay free to differ.
    EXPECT_EQ(message.rfind("Invalid JSON text: parse error at line 3", 0), 0u) << message;
}

TEST(JsonText, RejectsAbsurdNesting) {
    // The brackets are never closed either, but the depth limit is met at 256, well before the
    // text runs out, so the message speaks of nesting.
    std::string deep(1000, '[');
    std::string message = MessageOf<Values>(R"({"Triple": )" + deep);
    EXPECT_EQ(message, "Invalid JSON text: nested deeper than 256 levels.");
}

TEST(JsonText, InvalidUtf8IsReplacedOnWriting) {
    Values values;
    // The byte FF can't occur in UTF-8. It comes back as the three bytes of U+FFFD, with the text
    // around it unchanged.
    values.Text = "bad \xFF byte";
    EXPECT_EQ(Engine::Json::FromText<Values>(CompactText(values)).Text, "bad \xEF\xBF\xBD byte");
}

} // namespace JsonTest
