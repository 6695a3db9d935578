/*
 * Checks settings saved as JSON in a key-value store: what each pair of load policies returns for
 * absent, readable and unreadable entries, where unreadable text is kept, and which store is used.
 * The fixture opens a store in the data directory of a headless world and puts a wrapper on top of
 * it. Tests write raw text straight into the store, load through the wrapper, and then look at the
 * result, the store's keys and the warnings in the world's log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/prefs/PrefsWrapper.h"
#include "core/serialization/DefaultSerializer.h"
#include "engine/base/Exceptions.h"
#include "engine/json/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "support/HeadlessWorld.h"

namespace PrefsWrapperTests {

using Core::Runtime::PrefsUtil::PrefsWrapper;
using Core::Runtime::Serialization::DefaultSerializer;
using Engine::Json::JsonSerializationException;
using Engine::Logging::LogLevel;
using Engine::Storage::KeyValueStore;
using NotFound = PrefsWrapper::NotFoundPolitics;
using OnFailure = PrefsWrapper::DeserializationExceptionPolitics;

// The default "fresh" marks an object that was newly created, as opposed to one read from the
// store. Describe ties the JSON names to the members for the serializer.
struct StartSettings {
    std::string UserId = "fresh";
    int Launches = 0;
    static void Describe(Engine::Json::Members<StartSettings>& m) {
        m.Field("UserId", &StartSettings::UserId);
        m.Field("Launches", &StartSettings::Launches);
    }
};

const std::string Key = "StartSettings";
// Three ways to be unreadable: text cut off inside a string, valid JSON with a string where a
// number belongs, and an object whose "$type" names a different type.
const std::string Malformed = R"({"UserId": "half)";
const std::string WrongKind = R"({"UserId": "x", "Launches": "many"})";
const std::string ForeignType = R"({"$type": "Games.Other.Settings, Other", "UserId": "x"})";

class PrefsWrapperTest : public ::testing::Test {
protected:
    std::shared_ptr<StartSettings> Load(NotFound notFound, OnFailure onFailure) {
        return Prefs.LoadPrefsFromJson<StartSettings>(Key, notFound, onFailure);
    }

    // Returns pointers to the events held by the world's log, not copies, so the world has to
    // outlive the result.
    std::vector<const Engine::Logging::LogEvent*> Warnings() const {
        std::vector<const Engine::Logging::LogEvent*> warnings;
        for (const auto& event : World.Log->Events) {
            if (event.Level == LogLevel::Warning) warnings.push_back(&event);
        }
        return warnings;
    }

    // Order matters: the store opens in the world's directory and the wrapper takes the store, so
    // each member needs the ones above it. Destruction runs the other way round.
    Testing::HeadlessWorld World;
    std::shared_ptr<KeyValueStore> Store = KeyValueStore::OpenIn(World.DataDirectory);
    PrefsWrapper Prefs{DefaultSerializer(), Store};
};

enum class Outcome { Default, Null, Stored, Throws };

TEST_F(PrefsWrapperTest, EachPolicyOnEachKindOfStoredEntry) {
    struct Case {
        std::optional<std::string> Stored; // none: the key is absent
        Outcome WithInstantiate;
        Outcome WithReturnNull;
        // Consulted only for Throws; with any other value the expectation comes from the two
        // columns above.
        Outcome WhenThrowing; // under ThrowException, where it differs from Ignore
    };
    // The stored text "null" is a readable value and not a missing one, so it gives a null result
    // even under Instantiate. The last four rows are the unreadable ones: Ignore treats them like
    // an absent key, and ThrowException throws.
    const std::vector<Case> cases{
        {std::nullopt, Outcome::Default, Outcome::Null, Outcome::Default},
        {"", Outcome::Default, Outcome::Null, Outcome::Default},
        {"null", Outcome::Null, Outcome::Null, Outcome::Null},
        {R"({"UserId": "kept", "Launches": 3})", Outcome::Stored, Outcome::Stored, Outcome::Stored},
        {Malformed, Outcome::Default, Outcome::Null, Outcome::Throws},
        {WrongKind, Outcome::Default, Outcome::Null, Outcome::Throws},
        {ForeignType, Outcome::Default, Outcome::Null, Outcome::Throws},
        {"[1, 2]", Outcome::Default, Outcome::Null, Outcome::Throws},
    };
    for (const auto& c : cases) {
        for (NotFound notFound : {NotFound::Instantiate, NotFound::ReturnNull}) {
            for (OnFailure onFailure : {OnFailure::Ignore, OnFailure::ThrowException}) {
                // Each of the 32 combinations (8 rows, 2 by 2 policies) starts from an empty
                // store. Otherwise the absent row would find the text of an earlier round, and
                // backup keys would pile up.
                Store->DeleteAll();
                if (c.Stored) Store->SetString(Key, *c.Stored);
                Outcome expected = notFound == NotFound::Instantiate ? c.WithInstantiate : c.WithReturnNull;
                // Malformed under Instantiate, for example, expects Default with Ignore, but this
                // line changes it to Throws with ThrowException.
                if (onFailure == OnFailure::ThrowException && c.WhenThrowing == Outcome::Throws) expected = Outcome::Throws;
                std::string label = c.Stored.value_or("<absent>") + " / " + std::to_string(static_cast<int>(notFound)) +
                                    " / " + std::to_string(static_cast<int>(onFailure));

                if (expected == Outcome::Throws) {
                    EXPECT_THROW(Load(notFound, onFailure), JsonSerializationException) << label;
                    continue;
                }
                auto result = Load(notFound, onFailure);
                switch (expected) {
                    case Outcome::Null: EXPECT_EQ(result, nullptr) << label; break;
                    case Outcome::Default:
                        ASSERT_NE(result, nullptr) << label;
                        EXPECT_EQ(result->UserId, "fresh") << label;
                        break;
                    case Outcome::Stored:
                        ASSERT_NE(result, nullptr) << label;
                        EXPECT_EQ(result->UserId, "kept") << label;
                        EXPECT_EQ(result->Launches, 3) << label;
                        break;
                    // Not reached, because the Throws case has already gone on to the next round;
                    // it keeps the switch complete over the enum.
                    case Outcome::Throws: break;
                }
            }
        }
    }
}

TEST_F(PrefsWrapperTest, ThrowExceptionPassesTheReadersErrorOnUnchangedAndKeepsNothingAside) {
    Store->SetString(Key, WrongKind);
    // Taken from the serializer itself, so the test compares the wrapper's error with the reader's
    // own wording and does not repeat that wording.
    std::string expected;
    try {
        DefaultSerializer().DeserializeString<StartSettings>(WrongKind);
    } catch (const JsonSerializationException& error) {
        expected = error.Message();
    }
    try {
        Load(NotFound::Instantiate, OnFailure::ThrowException);
        FAIL() << "no failure";
    } catch (const JsonSerializationException& error) {
        EXPECT_EQ(error.Message(), expected);
        // The error names the member whose value had the wrong kind, which shows that the original
        // exception came through and not a new one around it.
        EXPECT_EQ(error.Path(), "Launches");
    }
    // Under ThrowException the caller deals with the failure, so the wrapper writes no backup,
    // logs no warning and leaves the entry as it was.
    EXPECT_FALSE(Store->HasKey(Key + ".unreadable"));
    EXPECT_TRUE(Warnings().empty());
    EXPECT_EQ(Store->GetString(Key), WrongKind);
}

TEST_F(PrefsWrapperTest, IgnoreKeepsTheUnreadableTextAsideAndWarnsWithTheKey) {
    Store->SetString(Key, Malformed);
    auto result = Load(NotFound::Instantiate, OnFailure::Ignore);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->UserId, "fresh");

    EXPECT_EQ(Store->GetString(Key + ".unreadable"), Malformed);
    EXPECT_EQ(Store->GetString(Key), Malformed); // until the next save overwrites it
    auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // Asserted first, since the next line dereferences the result.
    ASSERT_NE(warnings[0]->FindProperty("Key"), nullptr);
    EXPECT_EQ(warnings[0]->FindProperty("Key")->Text, Key);
    EXPECT_EQ(warnings[0]->FindProperty("BackupKey")->Text, Key + ".unreadable");
    EXPECT_EQ(warnings[0]->SourceContext, "Core.Runtime.PrefsUtil.PrefsWrapper");
    // The reader's error travels with the event, so the cause can be found in the log although the
    // text that caused it is not there.
    EXPECT_TRUE(warnings[0]->Exception);
    // The stored text itself stays out of the log.
    EXPECT_EQ(warnings[0]->RenderMessage().find("half"), std::string::npos);
}

TEST_F(PrefsWrapperTest, NoUnreadableTextIsEverLost) {
    Store->SetString(Key, Malformed);
    Load(NotFound::ReturnNull, OnFailure::Ignore);
    Load(NotFound::ReturnNull, OnFailure::Ignore); // the same text again needs no second copy
    // The save replaces the unreadable entry under the key itself; the backup made by the loads
    // above must stay untouched by it.
    Prefs.SavePrefsAsJson(Key, StartSettings{"saved", 1}, false);
    Store->SetString(Key, WrongKind);
    Load(NotFound::ReturnNull, OnFailure::Ignore);
    Store->SetString(Key, ForeignType);
    Load(NotFound::ReturnNull, OnFailure::Ignore);

    // The first backup has no number and further different texts get .2 and .3. An existing backup
    // is not overwritten, which is why three distinct texts end up under three keys.
    EXPECT_EQ(Store->GetString(Key + ".unreadable"), Malformed);
    EXPECT_EQ(Store->GetString(Key + ".unreadable.2"), WrongKind);
    EXPECT_EQ(Store->GetString(Key + ".unreadable.3"), ForeignType);
    EXPECT_FALSE(Store->HasKey(Key + ".unreadable.4"));
    // Four loads give four warnings but only three copies: the second load found its text already
    // kept, and its warning names that existing backup key.
    ASSERT_EQ(Warnings().size(), 4u);
    EXPECT_EQ(Warnings()[1]->FindProperty("BackupKey")->Text, Key + ".unreadable");
    EXPECT_EQ(Warnings()[3]->FindProperty("BackupKey")->Text, Key + ".unreadable.3");
}

TEST_F(PrefsWrapperTest, ASaveWithoutFlushIsReadBackAtOnceAndSurvivesReopening) {
    Prefs.SavePrefsAsJson(Key, StartSettings{"Test_1", 2}, false);
    auto read = Load(NotFound::ReturnNull, OnFailure::ThrowException);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->UserId, "Test_1");
    // The entry holds exactly the serializer's output, with nothing added around it, so it can be
    // read without the wrapper as well.
    EXPECT_EQ(Store->GetString(Key), DefaultSerializer().SerializeString(StartSettings{"Test_1", 2}));

    // A second store object built from the same file plays the part of a restart, while the first
    // store is still open and was not asked to flush.
    PrefsWrapper reopened(DefaultSerializer(), std::make_shared<KeyValueStore>(Store->File()));
    EXPECT_EQ(reopened.LoadPrefsFromJson<StartSettings>(Key, NotFound::ReturnNull, OnFailure::ThrowException)->Launches, 2);
}

TEST_F(PrefsWrapperTest, WithoutAStoreOfItsOwnItUsesTheApplicationsStore) {
    PrefsWrapper shared{DefaultSerializer()};
    // No store has been set as current yet, so the save has nowhere to go and fails instead of
    // dropping the data.
    EXPECT_THROW(shared.SavePrefsAsJson(Key, StartSettings{}, false), Engine::InvalidOperationException);
    // Set after `shared` was built, and the next save still uses it: the wrapper looks up the
    // current store when it is called, not when it is constructed.
    KeyValueStore::SetCurrent(Store);
    shared.SavePrefsAsJson(Key, StartSettings{"current", 0}, false);
    // The current store is static and would otherwise remain set for later tests. The check below
    // is not affected, since Prefs was given its store directly.
    KeyValueStore::SetCurrent(nullptr);
    EXPECT_EQ(Load(NotFound::ReturnNull, OnFailure::ThrowException)->UserId, "current");
}

} // namespace PrefsWrapperTests
