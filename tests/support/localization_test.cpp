/*
 * Checks the dictionary that LocalizationManager builds from JSON resources, and the recount of
 * parameters in a single LocalizationDef. The fixture puts two localization files into the shared
 * text store and initializes the manager without loading either file. Each test then loads by path
 * and looks up keys. A manager has to be initialized before it loads or answers, and after
 * Terminate both calls throw until Initialize runs again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/resources/TextResources.h"
#include "support/definitions/ConfigLoader.h"
#include "support/localization/LocalizationDefs.h"
#include "support/localization/LocalizationManager.h"

namespace LocalizationTests {

using Engine::Resources::TextResources;
using Localizations::Runtime::LocalizationManager;
using Localizations::Runtime::Definitions::LocalizationDef;
using Localizations::Runtime::Definitions::LocalizationParameterDef;
using Localizations::Runtime::Definitions::LocalizationParameterType;

// A localization resource with the given keys and English texts.
std::string LocalizationText(const std::vector<std::pair<std::string, std::string>>& entries) {
    // Pastes keys and texts in without escaping, so neither may contain a quote or a backslash.
    // One entry {"A", "x"} gives {"Localizations": {"A": {"English": "x", "Parameters": []}}}.
    std::string text = R"({"Localizations": {)";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) text += ",";
        text += "\"" + entries[i].first + R"(": {"English": ")" + entries[i].second + R"(", "Parameters": []})";
    }
    return text + "}}";
}

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first and third keys differ only in case, so a lookup that ignored case would either
        // collide while loading or return the wrong text.
        TextResources::AddForTests("Localizations/Universal/Localization",
                                   LocalizationText({{"UniversalButtonPlay", "Play"},
                                                     {"UniversalLevel", "Level {0}"},
                                                     {"universalbuttonplay", "lower case"}}));
        TextResources::AddForTests("Localizations/Sample/Localization",
                                   LocalizationText({{"SampleWin", "You won {0} of {1}"}}));
        Manager.Initialize();
    }
    // The text store outlives the fixture object, unlike Manager, which is new for every test.
    void TearDown() override { TextResources::ClearForTests(); }

    // Catches only the duplicate-key error; a missing resource or an uninitialized manager still
    // surfaces as its own exception in the calling test.
    std::string DuplicateFailure(const std::string& path) {
        try {
            Manager.LoadDictionary(path);
        } catch (const Engine::DuplicateKeyException& error) {
            return error.Message();
        }
        return "<no failure>";
    }

    LocalizationManager Manager;
};

TEST_F(LocalizationTest, AnswersTheKeysOfEveryLoadedFileExactlyAsWritten) {
    // An initialized but empty manager reports an unknown key, whereas a terminated one reports an
    // invalid operation.
    EXPECT_THROW(Manager.GetValue("UniversalButtonPlay"), Engine::KeyNotFoundException) << "nothing loaded yet";

    Manager.LoadDictionary("Localizations/Universal");
    Manager.LoadDictionary("Localizations/Sample");
    EXPECT_EQ(Manager.GetValue("UniversalButtonPlay"), "Play");
    EXPECT_EQ(Manager.GetValue("universalbuttonplay"), "lower case") << "keys are case-sensitive";
    EXPECT_EQ(Manager.GetValue("UniversalLevel"), "Level {0}") << "placeholders stay in place";
    EXPECT_EQ(Manager.GetValue("SampleWin"), "You won {0} of {1}");
    EXPECT_THROW(Manager.GetValue("UNIVERSALBUTTONPLAY"), Engine::KeyNotFoundException);
    EXPECT_THROW(Manager.GetValue("SampleLose"), Engine::KeyNotFoundException);
}

TEST_F(LocalizationTest, AKeyDefinedInTwoFilesFailsTheSecondLoadAtThatKey) {
    Manager.LoadDictionary("Localizations/Universal");
    // In key order the module's file holds "A..." before the shared key and "Z..." after it.
    TextResources::AddForTests("Localizations/Sample/Localization",
                               LocalizationText({{"ZSampleLater", "never added"},
                                                 {"UniversalButtonPlay", "Start"},
                                                 {"ASampleEarlier", "added"}}));
    // The load adds keys in sorted order and stops at the first clash: "ASampleEarlier" goes in,
    // "UniversalButtonPlay" fails, and "ZSampleLater" is not reached. What was added before the
    // failure stays, as the checks below show.
    EXPECT_EQ(DuplicateFailure("Localizations/Sample"),
              "The localization key 'UniversalButtonPlay' of Localizations/Sample is already in the dictionary.");
    EXPECT_EQ(Manager.GetValue("UniversalButtonPlay"), "Play") << "the first file's text is kept";
    EXPECT_EQ(Manager.GetValue("ASampleEarlier"), "added");
    EXPECT_THROW(Manager.GetValue("ZSampleLater"), Engine::KeyNotFoundException);
}

TEST_F(LocalizationTest, LoadingTheSameFileTwiceFailsOnItsFirstKey) {
    Manager.LoadDictionary("Localizations/Universal");
    // Byte order puts capitals before small letters, so "UniversalButtonPlay" precedes
    // "universalbuttonplay", and its B sorts before the L of "UniversalLevel".
    EXPECT_EQ(DuplicateFailure("Localizations/Universal"),
              "The localization key 'UniversalButtonPlay' of Localizations/Universal is already in the dictionary.")
        << "the first key in byte order";
    EXPECT_EQ(Manager.GetValue("UniversalLevel"), "Level {0}");
}

TEST_F(LocalizationTest, AMissingResourceFailsTheLoadAndAddsNothing) {
    EXPECT_THROW(Manager.LoadDictionary("Localizations/Absent"), DefinitionsCore::Runtime::DefinitionResourceNotFoundException);
    // The manager remains usable after a failed load, and the next file goes in without a clash.
    Manager.LoadDictionary("Localizations/Universal");
    EXPECT_EQ(Manager.GetValue("UniversalButtonPlay"), "Play");
}

TEST_F(LocalizationTest, TerminateDropsEveryKeyAndAFreshInitializeStartsEmpty) {
    Manager.LoadDictionary("Localizations/Universal");
    Manager.Terminate();
    EXPECT_THROW(Manager.GetValue("UniversalButtonPlay"), Engine::InvalidOperationException);
    EXPECT_THROW(Manager.LoadDictionary("Localizations/Universal"), Engine::InvalidOperationException);

    Manager.Initialize();
    EXPECT_THROW(Manager.GetValue("UniversalButtonPlay"), Engine::KeyNotFoundException);
    // Loading the same file again would throw a duplicate-key error if any key had survived the
    // Terminate and Initialize pair.
    Manager.LoadDictionary("Localizations/Universal");
    EXPECT_EQ(Manager.GetValue("UniversalButtonPlay"), "Play") << "no duplicate left over from before";
}

TEST(LocalizationDef, RecalculateParametersCountsOneDigitPlaceholders) {
    // Typed String on purpose of contrast: entries added by the recount are Integer, so a kept
    // entry can be told from a new one by type as well as by name.
    const LocalizationParameterDef named{LocalizationParameterType::String, "player"};
    struct Case {
        std::string English;
        std::vector<LocalizationParameterDef> Before;
        std::vector<std::optional<std::string>> ExpectedNames; // every new entry is an unnamed Integer
    };
    // Every occurrence of a brace pair around one digit counts, even a repeated one, so "{0} and
    // {0} again" needs two parameters. Existing entries are kept from the front, surplus ones are
    // cut off, and missing ones are added unnamed. "{10}", "{a}", "{ 1}" and "{}" do not count,
    // while "{{3}}" counts once for its inner "{3}".
    const std::vector<Case> cases{
        {"{0} of {1}", {}, {std::nullopt, std::nullopt}},
        {"No placeholders", {named, named}, {}},
        {"{0} and {0} again", {named}, {"player", std::nullopt}},
        {"{0}{1}{2}", {named, named, named, named}, {"player", "player", "player"}},
        {"{10} {a} { 1} {}", {named}, {}},
        {"{{3}}", {}, {std::nullopt}},
    };
    for (const auto& c : cases) {
        LocalizationDef def{c.English, c.Before};
        def.RecalculateParameters();
        // Has to stop the test on a mismatch, because the loop below indexes ExpectedNames by the
        // size of Parameters.
        ASSERT_EQ(def.Parameters.size(), c.ExpectedNames.size()) << c.English;
        for (std::size_t i = 0; i < def.Parameters.size(); ++i) {
            EXPECT_EQ(def.Parameters[i].Name, c.ExpectedNames[i]) << c.English << " #" << i;
            auto expectedType = i < c.Before.size() ? c.Before[i].Type : LocalizationParameterType::Integer;
            EXPECT_EQ(def.Parameters[i].Type, expectedType) << c.English << " #" << i;
        }
    }
}

} // namespace LocalizationTests
