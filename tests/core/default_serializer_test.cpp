/*
 * Fixes the exact JSON text, the read results and the failure messages of the default serializer,
 * using small types declared here. A type lists its members in a static Describe, which drives
 * both writing and reading; a polymorphic base registers its subtypes there as well, and
 * GAMEHOST_TYPE_NAME supplies the text that stands in "$type". Tests write a value or read a
 * literal and compare, while MessageOf turns a failed read into its message for the error tables.
 * The types' default values differ, which lets a test tell a constructed value from one that was
 * read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/serialization/DefaultSerializer.h"
#include "engine/json/Json.h"

namespace SerializerTest {

using Core::Runtime::Serialization::DefaultSerializer;
using Engine::Json::JsonSerializationException;
using Engine::Json::Members;

// A polymorphic definition with a closed set of subtypes, as definitions declare them.
struct WaveDef {
    // The virtual destructor makes the type polymorphic, which dynamic_cast and typeid on the read
    // objects rely on, and lets a std::unique_ptr<WaveDef> delete a subtype correctly.
    virtual ~WaveDef() = default;
    float Duration = 1.0f;
    static void Describe(Members<WaveDef>& m); // after the subtypes
};

struct BucketWaveDef : WaveDef {
    std::string Bucket = "blue";
    static void Describe(Members<BucketWaveDef>& m) {
        // The base's members go first, so Duration comes before Bucket in the written text.
        m.Base<WaveDef>();
        m.Field("Bucket", &BucketWaveDef::Bucket);
    }
};

struct PipeWaveDef : WaveDef {
    int Pipes = 2;
    static void Describe(Members<PipeWaveDef>& m) {
        m.Base<WaveDef>();
        m.Field("Pipes", &PipeWaveDef::Pipes);
    }
};

// Derives from WaveDef in C++ but is not one of its registered subtypes.
struct StrayWaveDef : WaveDef {
    static void Describe(Members<StrayWaveDef>& m) { m.Base<WaveDef>(); }
};

struct OtherBase {
    virtual ~OtherBase() = default;
    static void Describe(Members<OtherBase>& m);
};

struct OtherDerived : OtherBase {
    static void Describe(Members<OtherDerived>&) {}
};

struct WavesDef {
    std::vector<std::shared_ptr<WaveDef>> Waves;
    std::shared_ptr<WaveDef> Intro;
    std::unique_ptr<WaveDef> Outro;
    std::map<std::string, std::shared_ptr<WaveDef>> Named;
    BucketWaveDef Fixed; // by value: never anything but itself
    static void Describe(Members<WavesDef>& m) {
        m.Field("Waves", &WavesDef::Waves);
        m.Field("Intro", &WavesDef::Intro);
        m.Field("Outro", &WavesDef::Outro);
        m.Field("Named", &WavesDef::Named);
        m.Field("Fixed", &WavesDef::Fixed);
    }
};

} // namespace SerializerTest

// The two texts are joined with a comma for "$type", as in "Tests.Serialization.BucketWaveDef,
// Tests".
GAMEHOST_TYPE_NAME(SerializerTest::WaveDef, "Tests.Serialization.WaveDef", "Tests");
GAMEHOST_TYPE_NAME(SerializerTest::BucketWaveDef, "Tests.Serialization.BucketWaveDef", "Tests");
GAMEHOST_TYPE_NAME(SerializerTest::PipeWaveDef, "Tests.Serialization.PipeWaveDef", "Tests");
GAMEHOST_TYPE_NAME(SerializerTest::StrayWaveDef, "Tests.Serialization.StrayWaveDef", "Tests");
GAMEHOST_TYPE_NAME(SerializerTest::OtherDerived, "Tests.Serialization.OtherDerived", "Tests");

namespace SerializerTest {

// Defined down here because it names the subtypes, which themselves derive from WaveDef.
// StrayWaveDef is left out, and that alone makes the serializer refuse it.
inline void WaveDef::Describe(Members<WaveDef>& m) {
    m.Field("Duration", &WaveDef::Duration);
    m.Subtype<BucketWaveDef>();
    m.Subtype<PipeWaveDef>();
}

inline void OtherBase::Describe(Members<OtherBase>& m) { m.Subtype<OtherDerived>(); }

// Its own defaults are 0 and false, unlike the 7 and true that SaveRecord gives its Progress, so a
// test can see whose values a read record holds.
struct ProgressState {
    int Level = 0;
    bool InVirtualMode = false;
    static void Describe(Members<ProgressState>& m) {
        m.Field("Level", &ProgressState::Level);
        m.Field("InVirtualMode", &ProgressState::InVirtualMode);
    }
};

// Angry is 5 and not 2, which tells the numeric value from the position in the list.
enum class MoodKind { Calm = 0, Busy = 1, Angry = 5 };

// A stored record whose constructor fills its members with non-trivial values.
struct SaveRecord {
    std::string Name = "default";
    std::vector<int> Levels{1, 2, 3};
    ProgressState Progress{7, true};
    std::map<std::string, int> Coins{{"old", 1}};
    std::optional<std::string> Nickname;
    std::shared_ptr<ProgressState> Extra;
    MoodKind Mood = MoodKind::Calm;
    static void Describe(Members<SaveRecord>& m) {
        m.Field("Name", &SaveRecord::Name);
        m.Field("Levels", &SaveRecord::Levels);
        m.Field("Progress", &SaveRecord::Progress);
        m.Field("Coins", &SaveRecord::Coins);
        m.Field("Nickname", &SaveRecord::Nickname);
        m.Field("Extra", &SaveRecord::Extra);
        m.Field("Mood", &SaveRecord::Mood);
    }
};

// Non-public state: a value behind a private setter, a private field and a computed value.
class Wallet {
public:
    int Coins() const { return _coins; }
    int Doubled() const { return _coins * 2; }
    const std::vector<int>& History() const { return _history; }
    // Keeps a log next to the sum: Earn(5) and Earn(2) give 7 coins and the history 5, 2. Reading
    // sets the two members separately and doesn't pass through here.
    void Earn(int amount) {
        _coins += amount;
        _history.push_back(amount);
    }
    static void Describe(Members<Wallet>& m) {
        // Describe is a member, so it may name the private setter and field. A computed member has
        // no setter: its value is written, and ignored on reading.
        m.Property("Coins", &Wallet::Coins, &Wallet::SetCoins);
        m.Computed("Doubled", &Wallet::Doubled);
        m.Field("_history", &Wallet::_history);
    }

private:
    void SetCoins(int coins) { _coins = coins; }
    int _coins = 0;
    std::vector<int> _history;
};

struct Timing {
    std::chrono::milliseconds Delay{0};
    Engine::Json::Ticks Precise{0};
    std::chrono::seconds Long{0};
    static void Describe(Members<Timing>& m) {
        m.Field("Delay", &Timing::Delay);
        m.Field("Precise", &Timing::Precise);
        m.Field("Long", &Timing::Long);
    }
};

struct Grid {
    std::vector<std::vector<int>> Cells;
    std::map<int, std::string> ById;
    std::unordered_map<std::string, int> Unordered;
    static void Describe(Members<Grid>& m) {
        m.Field("Cells", &Grid::Cells);
        m.Field("ById", &Grid::ById);
        m.Field("Unordered", &Grid::Unordered);
    }
};

// Returns a text that no expected message equals when reading succeeds, so a missing failure shows
// up as a plain mismatch. Exceptions of other types pass through and fail the test.
template <class T>
std::string MessageOf(const std::string& text) {
    try {
        DefaultSerializer().DeserializeString<T>(text);
    } catch (const JsonSerializationException& error) {
        return error.Message();
    }
    return "<no failure>";
}

TEST(DefaultSerializer, WritesIndentedWithTypeNameFirstOnlyWhereTheTypeDiffers) {
    WavesDef waves;
    auto bucket = std::make_shared<BucketWaveDef>();
    bucket->Duration = 2.5f;
    bucket->Bucket = "red";
    // The bucket differs from the declared WaveDef and gets a "$type"; the plain WaveDef matches
    // it and gets none.
    waves.Waves = {bucket, std::make_shared<WaveDef>()};
    // Expected as 0.1 in the text, not as the digits of the float's value widened to double.
    waves.Fixed.Duration = 0.1f;

    // Intro and Outro are null and so are missing from the text, while the empty dictionary is
    // still written as {}.
    EXPECT_EQ(DefaultSerializer().SerializeString(waves), R"({
  "Waves": [
    {
      "$type": "Tests.Serialization.BucketWaveDef, Tests",
      "Duration": 2.5,
      "Bucket": "red"
    },
    {
      "Duration": 1.0
    }
  ],
  "Named": {},
  "Fixed": {
    "Duration": 0.1,
    "Bucket": "blue"
  }
})");
}

TEST(DefaultSerializer, ReadsDerivedTypesBackInEveryPlaceABaseIsDeclared) {
    WavesDef waves;
    auto pipe = std::make_shared<PipeWaveDef>();
    pipe->Pipes = 9;
    waves.Waves = {pipe, std::make_shared<BucketWaveDef>(), std::make_shared<WaveDef>()};
    waves.Intro = std::make_shared<BucketWaveDef>();
    waves.Outro = std::make_unique<PipeWaveDef>();
    // The pipe already stands in Waves, so one object is written at two places and must come back
    // as a PipeWaveDef at both.
    waves.Named = {{"first", pipe}, {"plain", std::make_shared<WaveDef>()}};

    DefaultSerializer serializer;
    auto read = serializer.DeserializeString<WavesDef>(serializer.SerializeString(waves));

    ASSERT_EQ(read.Waves.size(), 3u);
    auto* readPipe = dynamic_cast<PipeWaveDef*>(read.Waves[0].get());
    ASSERT_NE(readPipe, nullptr);
    EXPECT_EQ(readPipe->Pipes, 9);
    EXPECT_NE(dynamic_cast<BucketWaveDef*>(read.Waves[1].get()), nullptr);
    // typeid asks for exactly WaveDef; a dynamic_cast to it would accept the subtypes too.
    EXPECT_EQ(typeid(*read.Waves[2]), typeid(WaveDef));
    EXPECT_NE(dynamic_cast<BucketWaveDef*>(read.Intro.get()), nullptr);
    EXPECT_NE(dynamic_cast<PipeWaveDef*>(read.Outro.get()), nullptr);
    EXPECT_NE(dynamic_cast<PipeWaveDef*>(read.Named.at("first").get()), nullptr);
    EXPECT_EQ(typeid(*read.Named.at("plain")), typeid(WaveDef));
}

TEST(DefaultSerializer, TheRootNeverCarriesATypeName) {
    BucketWaveDef bucket;
    const WaveDef& asBase = bucket;
    DefaultSerializer serializer;
    // Two ways to pass a subtype through its base: by reference and by shared pointer. Neither
    // gets a type name, so a reader has to know the type.
    for (const std::string& text :
         {serializer.SerializeString(asBase), serializer.SerializeString(std::shared_ptr<WaveDef>(new PipeWaveDef))}) {
        EXPECT_EQ(text.find("$type"), std::string::npos) << text;
    }
    // Written as the actual type all the same.
    EXPECT_NE(serializer.SerializeString(asBase).find("\"Bucket\""), std::string::npos);
}

TEST(DefaultSerializer, TypeNamesThatDoNotFitTheDeclaredTypeFailClearly) {
    struct Case {
        std::string Text;
        std::string Message;
    };
    const std::string notRegistered = "which is not a subtype registered for 'Tests.Serialization.WaveDef'.";
    // The path at the end names the place: an index in brackets for lists, the key after a dot for
    // dictionaries. The by-value member has a message of its own, because no other type could be
    // stored in it.
    const std::vector<Case> cases{
        {R"({"Waves": [{"$type": "Tests.Serialization.Nope, Tests"}]})",
         "\"$type\" names 'Tests.Serialization.Nope, Tests', " + notRegistered + " (at Waves[0])"},
        // A registered subtype of another base.
        {R"({"Intro": {"$type": "Tests.Serialization.OtherDerived, Tests"}})",
         "\"$type\" names 'Tests.Serialization.OtherDerived, Tests', " + notRegistered + " (at Intro)"},
        // A C++ subtype the base never registered.
        {R"({"Named": {"x": {"$type": "Tests.Serialization.StrayWaveDef, Tests"}}})",
         "\"$type\" names 'Tests.Serialization.StrayWaveDef, Tests', " + notRegistered + " (at Named.x)"},
        {R"({"Intro": {"$type": "Tests.Serialization.BucketWaveDef, Elsewhere"}})",
         "\"$type\" names 'Tests.Serialization.BucketWaveDef, Elsewhere', " + notRegistered + " (at Intro)"},
        {R"({"Fixed": {"$type": "Tests.Serialization.PipeWaveDef, Tests"}})",
         "\"$type\" names 'Tests.Serialization.PipeWaveDef, Tests', but only "
         "'Tests.Serialization.BucketWaveDef' can stand here. (at Fixed)"},
        {R"({"Intro": {"$type": 5}})", "\"$type\" must be text, found number 5. (at Intro)"},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageOf<WavesDef>(c.Text), c.Message) << c.Text;
}

TEST(DefaultSerializer, TypeNamesMayOmitTheModuleAndCarryBlanks) {
    // Blanks around the name and the module are dropped, and the module may be missing. If it is
    // given it has to match, as the case with Elsewhere above shows.
    for (const std::string name : {"Tests.Serialization.BucketWaveDef, Tests", " Tests.Serialization.BucketWaveDef ,Tests ",
                                   "Tests.Serialization.BucketWaveDef"}) {
        auto read = DefaultSerializer().DeserializeString<WavesDef>(R"({"Intro": {"$type": ")" + name + R"("}})");
        EXPECT_NE(dynamic_cast<BucketWaveDef*>(read.Intro.get()), nullptr) << name;
    }
    // The declared type's own name is accepted too, though the serializer doesn't write it for a
    // matching object.
    auto own = DefaultSerializer().DeserializeString<WavesDef>(R"({"Intro": {"$type": "Tests.Serialization.WaveDef, Tests"}})");
    EXPECT_EQ(typeid(*own.Intro), typeid(WaveDef));
}

TEST(DefaultSerializer, WritingAnUnregisteredSubtypeFails) {
    WavesDef waves;
    // The compiler accepts this, as StrayWaveDef is a WaveDef in C++; the missing registration is
    // noticed only while writing.
    waves.Waves.push_back(std::make_shared<StrayWaveDef>());
    try {
        DefaultSerializer().SerializeString(waves);
        FAIL() << "written";
    } catch (const JsonSerializationException& error) {
        EXPECT_EQ(error.Message(), "'SerializerTest.StrayWaveDef' is not a subtype registered for "
                                   "'Tests.Serialization.WaveDef', so it can't be written where "
                                   "'Tests.Serialization.WaveDef' is declared.");
    }
}

TEST(DefaultSerializer, NullMembersAreNotWrittenAndJsonNullsLeaveMembersAsConstructed) {
    DefaultSerializer serializer;
    std::string text = serializer.SerializeString(SaveRecord{});
    EXPECT_EQ(text.find("Nickname"), std::string::npos);
    EXPECT_EQ(text.find("Extra"), std::string::npos);

    // A null is treated like a missing key: the constructor's Name, Levels and Progress.Level of 7
    // stay.
    auto read = serializer.DeserializeString<SaveRecord>(
        R"({"Name": null, "Levels": null, "Progress": null, "Nickname": null, "Extra": null})");
    SaveRecord constructed;
    EXPECT_EQ(read.Name, "default");
    EXPECT_EQ(read.Levels, constructed.Levels);
    EXPECT_EQ(read.Progress.Level, 7);
    EXPECT_FALSE(read.Nickname.has_value());
    EXPECT_EQ(read.Extra, nullptr);

    SaveRecord full;
    full.Nickname = "Nick";
    full.Extra = std::make_shared<ProgressState>(ProgressState{3, true});
    auto back = serializer.DeserializeString<SaveRecord>(serializer.SerializeString(full));
    EXPECT_EQ(back.Nickname, "Nick");
    ASSERT_NE(back.Extra, nullptr);
    EXPECT_EQ(back.Extra->Level, 3);
}

TEST(DefaultSerializer, ReadingReplacesListsDictionariesAndNestedRecords) {
    auto read = DefaultSerializer().DeserializeString<SaveRecord>(
        R"({"Levels": [9], "Coins": {"new": 2}, "Progress": {"Level": 3}})");
    EXPECT_EQ(read.Levels, std::vector<int>{9});
    EXPECT_EQ(read.Coins, (std::map<std::string, int>{{"new", 2}}));
    // A new nested record: its own constructor's values, not those the outer one put there.
    EXPECT_EQ(read.Progress.Level, 3);
    // The text doesn't give this member, and SaveRecord had set it to true; false shows that a new
    // ProgressState was made.
    EXPECT_FALSE(read.Progress.InVirtualMode);

    // An empty array clears the list, unlike null, which would keep 1, 2, 3.
    auto empty = DefaultSerializer().DeserializeString<SaveRecord>(R"({"Levels": []})");
    EXPECT_TRUE(empty.Levels.empty());
}

TEST(DefaultSerializer, KeysMatchExactlyFirstThenIgnoringCaseAndUnknownKeysAreIgnored) {
    DefaultSerializer serializer;
    auto folded = serializer.DeserializeString<SaveRecord>(R"({"name": "lower", "PROGRESS": {"level": 4}, "Whatever": 1})");
    EXPECT_EQ(folded.Name, "lower");
    EXPECT_EQ(folded.Progress.Level, 4);
    // The exact key wins in both orders, so a later key that matches only by ignoring case must
    // not overwrite it.
    for (const std::string text : {R"({"name": "folded", "Name": "exact"})", R"({"Name": "exact", "NAME": "folded"})"}) {
        EXPECT_EQ(serializer.DeserializeString<SaveRecord>(text).Name, "exact") << text;
    }
}

TEST(DefaultSerializer, ComputedMembersAreWrittenAndSkippedAndPrivateSettersAreRestored) {
    Wallet wallet;
    wallet.Earn(5);
    wallet.Earn(2);
    DefaultSerializer serializer;
    std::string text = serializer.SerializeString(wallet);
    EXPECT_NE(text.find("\"Doubled\": 14"), std::string::npos) << text;

    // The 100 is ignored and Doubled is worked out again from 7 coins. The history is exactly [7],
    // so the setter and the field were used, not Earn.
    auto read = serializer.DeserializeString<Wallet>(R"({"Coins": 7, "Doubled": 100, "_history": [7]})");
    EXPECT_EQ(read.Coins(), 7);
    EXPECT_EQ(read.Doubled(), 14);
    EXPECT_EQ(read.History(), std::vector<int>{7});
}

TEST(DefaultSerializer, EnumerationsAreNumbers) {
    SaveRecord record;
    record.Mood = MoodKind::Angry;
    DefaultSerializer serializer;
    EXPECT_NE(serializer.SerializeString(record).find("\"Mood\": 5"), std::string::npos);
    EXPECT_EQ(serializer.DeserializeString<SaveRecord>(R"({"Mood": 1})").Mood, MoodKind::Busy);
}

TEST(DefaultSerializer, DictionariesAreWrittenSortedByKeyTextInByteOrder) {
    Grid grid;
    grid.ById = {{9, "nine"}, {10, "ten"}, {-1, "minus"}};
    // Keys are compared as bytes of text, not as numbers: "10" comes before "9" because '1' is
    // less than '9', and the minus sign is below the digits. Capitals come before small letters,
    // and the bytes C3 A9 of a non-ASCII letter come last.
    grid.Unordered = {{"b", 1}, {"\xC3\xA9", 2}, {"B", 3}, {"a", 4}, {"10", 5}, {"9", 6}};
    std::string text = Engine::Json::ToText(grid, Engine::Json::Formatting::None);
    EXPECT_NE(text.find(R"("ById":{"-1":"minus","10":"ten","9":"nine"})"), std::string::npos) << text;
    // An ordinary literal, since \x escapes aren't decoded in a raw string.
    EXPECT_NE(text.find("\"Unordered\":{\"10\":5,\"9\":6,\"B\":3,\"a\":4,\"b\":1,\"\xC3\xA9\":2}"), std::string::npos) << text;

    auto read = DefaultSerializer().DeserializeString<Grid>(DefaultSerializer().SerializeString(grid));
    EXPECT_EQ(read.ById, grid.ById);
    EXPECT_EQ(read.Unordered, grid.Unordered);
}

TEST(DefaultSerializer, TwoDimensionalArraysAreArraysOfRows) {
    auto read = DefaultSerializer().DeserializeString<Grid>(R"({"Cells": [[1, 2], [3, 4], [5, 6]]})");
    ASSERT_EQ(read.Cells.size(), 3u);
    EXPECT_EQ(read.Cells[2], (std::vector<int>{5, 6}));
    EXPECT_NE(Engine::Json::ToText(read, Engine::Json::Formatting::None).find(R"("Cells":[[1,2],[3,4],[5,6]])"),
              std::string::npos);
}

TEST(DefaultSerializer, TimeSpansReadEveryInvariantFormAndWriteTheShortestOne) {
    using namespace std::chrono;
    struct Case {
        std::string Text;
        Engine::Json::Ticks Expected;
        std::string Written;
    };
    // The full form is days.hours:minutes:seconds.fraction. A single number means days, two parts
    // mean hours and minutes, and a leading minus covers the whole value: -3.00:00:00.0000001 is
    // three days and one tick below zero. On writing, the fraction has seven digits or is left
    // out, and so are zero days.
    const std::vector<Case> cases{
        {"00:00:01", seconds(1), "00:00:01"},
        {"00:00:01.5", milliseconds(1500), "00:00:01.5000000"},
        {"-00:00:01.25", -milliseconds(1250), "-00:00:01.2500000"},
        {"1.02:03:04", days(1) + hours(2) + minutes(3) + seconds(4), "1.02:03:04"},
        {"-3.00:00:00.0000001", -(days(3) + Engine::Json::Ticks(1)), "-3.00:00:00.0000001"},
        {"2", days(2), "2.00:00:00"},
        {"10:30", hours(10) + minutes(30), "10:30:00"},
    };
    DefaultSerializer serializer;
    for (const auto& c : cases) {
        auto read = serializer.DeserializeString<Timing>(R"({"Precise": ")" + c.Text + R"("})");
        EXPECT_EQ(read.Precise, c.Expected) << c.Text;
        std::string text = Engine::Json::ToText(read, Engine::Json::Formatting::None);
        EXPECT_NE(text.find("\"Precise\":\"" + c.Written + "\""), std::string::npos) << text;
    }
    auto coarse = serializer.DeserializeString<Timing>(R"({"Delay": "00:01:00.25", "Long": "1.00:00:00"})");
    EXPECT_EQ(coarse.Delay, milliseconds(60250));
    EXPECT_EQ(coarse.Long, hours(24));
    // 25 is too much for the hour part; such a span is written as 1.01:00:00.
    EXPECT_NE(MessageOf<Timing>(R"({"Delay": "25:00:00"})").find("as a time span"), std::string::npos);
}

TEST(DefaultSerializer, BadTextFailsWithTheMemberPath) {
    struct Case {
        std::string Text;
        std::string Message;
    };
    // Failures inside a member end with its path; those of the root have none. The first text has
    // 9 characters, so the parser stops at column 10, just past the end. In the range case
    // 3000000000 is a valid JSON number but above the int limit.
    const std::vector<Case> cases{
        {R"({"Name": )", "Invalid JSON text: parse error at line 1, column 10"},
        {R"({"Progress": {"Level": "abc"}})", "Can't read text \"abc\" as an integer. (at Progress.Level)"},
        {R"({"Levels": [1, true]})", "Expected an integer, found boolean true. (at Levels[1])"},
        {R"({"Levels": {"a": 1}})", "Expected a JSON array for 'list', found object {\"a\":1}. (at Levels)"},
        {R"({"Progress": 3})",
         "Expected a JSON object for 'SerializerTest.ProgressState', found number 3. (at Progress)"},
        {R"({"Progress": {"Level": 3000000000}})",
         "Value 3000000000 is outside the range of the integer type (-2147483648 to 2147483647). (at Progress.Level)"},
        {"[1]", "Expected a JSON object for 'SerializerTest.SaveRecord', found array [1]."},
        {"null", "JSON null can't be read as 'SerializerTest.SaveRecord'."},
    };
    for (const auto& c : cases) {
        std::string message = MessageOf<SaveRecord>(c.Text);
        // Only the start is compared, so a message may go on after the expected part, as the
        // parser's text for broken JSON can.
        EXPECT_EQ(message.substr(0, c.Message.size()), c.Message) << c.Text;
    }
}

TEST(DefaultSerializer, NullOrEmptyTextReadsAsNullWhereTheTargetCanHoldIt) {
    DefaultSerializer serializer;
    EXPECT_EQ(serializer.DeserializeString<std::shared_ptr<SaveRecord>>("null"), nullptr);
    // Blank text counts as null. A target without a null state fails instead, as the last case of
    // the test above shows.
    EXPECT_EQ(serializer.DeserializeString<std::shared_ptr<SaveRecord>>("  "), nullptr);
    EXPECT_FALSE(serializer.DeserializeString<std::optional<SaveRecord>>("null").has_value());
    // A null root is written out, unlike a null member, which is left out.
    EXPECT_EQ(serializer.SerializeString(std::shared_ptr<SaveRecord>()), "null");
}

TEST(DefaultSerializer, BytesAreUtf8WithoutAByteOrderMarkAndReadWithOne) {
    SaveRecord record;
    record.Name = "Zo\xC3\xAB";
    DefaultSerializer serializer;
    auto bytes = serializer.Serialize(record);
    std::string text = serializer.SerializeString(record);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);
    ASSERT_GE(bytes.size(), 1u);
    // A brace as the first byte means that no byte order mark was written.
    EXPECT_EQ(bytes[0], '{');

    // EF BB BF is the UTF-8 byte order mark; in front of the same bytes it must be skipped on
    // reading.
    std::vector<std::uint8_t> marked{0xEF, 0xBB, 0xBF};
    marked.insert(marked.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(serializer.Deserialize<SaveRecord>(marked).Name, "Zo\xC3\xAB");
}

} // namespace SerializerTest
