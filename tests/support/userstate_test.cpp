/*
 * Exercises a user-state record kept as JSON text in a key-value store, and the privacy-policy
 * command that changes part of it. The fixture stacks a store and a prefs wrapper on a headless
 * world, and the tests build storage objects over that one wrapper, one per game and user. They
 * look at a record from both ends: through Save and Load, and as raw text in the store. The
 * command tests bind a controller into the static DependencyScope before building a command,
 * because the command looks its controller up while it is constructed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/lifecycle/DependencyScope.h"
#include "core/prefs/PrefsWrapper.h"
#include "core/serialization/DefaultSerializer.h"
#include "engine/di/Injector.h"
#include "engine/json/Json.h"
#include "engine/storage/KeyValueStore.h"
#include "support/HeadlessWorld.h"
#include "support/userstate/ConfirmPrivacyPolicyCommand.h"
#include "support/userstate/PrivacyPolicyController.h"
#include "support/userstate/PrivacyPolicyState.h"
#include "support/userstate/UserStatePrefsStorage.h"

namespace UserStateTests {

using App::Runtime::DependencyInjection::DependencyScope;
using Core::Runtime::PrefsUtil::PrefsWrapper;
using Core::Runtime::Serialization::DefaultSerializer;
using Engine::Logging::LogLevel;
using Engine::Storage::KeyValueStore;
using UserStateCore::Runtime::IUserState;
using UserStateCore::Runtime::UserStatePrefsStorage;
using UserStateCore::Runtime::Commands::ConfirmPrivacyPolicyCommand;
using UserStateCore::Runtime::Controller::PrivacyPolicyController;
using UserStateCore::Runtime::State::PrivacyPolicyState;

// Smallest root record the storage can be tried with: one shared sub-state and one plain number.
// The sub-state starts out allocated, so a new RootState can be used without a null check. The
// names given in Describe are the JSON keys that the raw texts below are written against.
struct RootState : IUserState {
    std::shared_ptr<PrivacyPolicyState> PrivacyPolicy = std::make_shared<PrivacyPolicyState>();
    int Level = 0;
    static void Describe(Engine::Json::Members<RootState>& m) {
        m.Field("PrivacyPolicy", &RootState::PrivacyPolicy);
        m.Field("Level", &RootState::Level);
    }
};

using Storage = UserStatePrefsStorage<RootState>;

class UserStateTest : public ::testing::Test {
protected:
    // The scopes are static and outlive the fixture, so a binding left behind would be visible to
    // the next test in the same process.
    void TearDown() override { DependencyScope::Clear(); }

    // Each call builds a new storage over the same Prefs, so a record saved through one object can
    // be read through another with the same ids.
    Storage StorageFor(const std::string& gameId, const std::string& userId) { return Storage(Prefs, gameId, userId); }

    // The returned pointers point into World.Log->Events itself, so use them before that list is
    // cleared or grows.
    std::vector<const Engine::Logging::LogEvent*> LogEventsAt(LogLevel level) const {
        std::vector<const Engine::Logging::LogEvent*> found;
        for (const auto& event : World.Log->Events) {
            if (event.Level == level) found.push_back(&event);
        }
        return found;
    }

    // The order of these three members matters: Store opens in World.DataDirectory and Prefs wraps
    // Store, and C++ initialises members in the order they are declared.
    Testing::HeadlessWorld World;
    std::shared_ptr<KeyValueStore> Store = KeyValueStore::OpenIn(World.DataDirectory);
    std::shared_ptr<PrefsWrapper> Prefs = std::make_shared<PrefsWrapper>(DefaultSerializer(), Store);
};

TEST_F(UserStateTest, TheKeyJoinsModuleAndUserWithoutEscaping) {
    struct Case {
        std::string GameId;
        std::string UserId;
        std::string Key;
    };
    // A key is "UserState_", the game id, "_" and the user id. An empty id still keeps its
    // underscore, so two empty ids give "UserState__", and slashes, spaces and quotes go through
    // unchanged.
    const std::vector<Case> cases{
        {"Template", "Test_42", "UserState_Template_Test_42"},
        {"Template", "", "UserState_Template_"},
        {"", "", "UserState__"},
        {"Pendrix", "../a b/\"c\"", "UserState_Pendrix_../a b/\"c\""},
    };
    for (const auto& c : cases) {
        Storage storage = StorageFor(c.GameId, c.UserId);
        EXPECT_EQ(storage.PrefsKey(), c.Key);
        RootState state;
        state.Level = 5;
        storage.Save(state);
        // Asks the store directly with the literal key, which shows that Save writes under the
        // same key that PrefsKey reports.
        EXPECT_TRUE(Store->HasKey(c.Key)) << c.Key;
    }
}

TEST_F(UserStateTest, EachModuleAndUserHasARecordOfItsOwn) {
    const std::vector<std::pair<std::string, std::string>> owners{
        {"Template", "Ann"}, {"Template", "Bob"}, {"Pendrix", "Ann"}, {"Pendrix", "Bob"}};
    // All four records, with levels 1 to 4, are written before any is read. If the user were left
    // out of the key, Template/Ann would come back with Bob's 2 instead of 1.
    for (std::size_t i = 0; i < owners.size(); ++i) {
        RootState state;
        state.Level = static_cast<int>(i) + 1;
        StorageFor(owners[i].first, owners[i].second).Save(state);
    }
    for (std::size_t i = 0; i < owners.size(); ++i) {
        auto loaded = StorageFor(owners[i].first, owners[i].second).Load();
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->Level, static_cast<int>(i) + 1) << owners[i].first << "/" << owners[i].second;
    }
    EXPECT_EQ(StorageFor("Template", "Cid").Load(), nullptr);
}

TEST_F(UserStateTest, ASaveIsLoadedBackAtOnceAndNothingStoredLoadsAsNull) {
    Storage storage = StorageFor("Template", "Ann");
    // Three stored texts that count as "nothing saved". They must give null without an error,
    // which the empty error list at the end of the test also covers.
    const std::vector<std::string> nothing{"", "null", " null "};
    for (const auto& text : nothing) {
        Store->SetString(storage.PrefsKey(), text);
        EXPECT_EQ(storage.Load(), nullptr) << "'" << text << "'";
    }

    RootState state;
    state.PrivacyPolicy->IsPrivacyPolicyConfirmed = true;
    state.Level = 3;
    storage.Save(state);
    auto loaded = storage.Load();
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->PrivacyPolicy->IsPrivacyPolicyConfirmed);
    EXPECT_EQ(loaded->Level, 3);
    EXPECT_TRUE(LogEventsAt(LogLevel::Error).empty());
}

TEST_F(UserStateTest, AnUnreadableEntryIsMovedAsideLoggedAndReplacedByAFreshRecord) {
    // One sample for each way of being unreadable: JSON cut short, a number where an object
    // belongs, text where a number belongs, a foreign type name, and an array as the root.
    const std::vector<std::string> unreadable{
        R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": tru)",
        R"({"PrivacyPolicy": 5, "Level": 2})",
        R"({"Level": "many"})",
        R"({"$type": "Games.Other.RootState, Other", "Level": 1})",
        R"([1, 2])",
    };
    for (const auto& text : unreadable) {
        // Both resets are needed in each round. The log must start empty for the count of exactly
        // one error, and a copy kept aside from the round before would push this one to another
        // key.
        World.Log->Events.clear();
        Store->DeleteAll();
        Storage storage = StorageFor("Template", "Ann");
        Store->SetString(storage.PrefsKey(), text);

        // The load that meets the bad text still returns null; the fresh record it leaves behind
        // is first seen by the next load.
        EXPECT_EQ(storage.Load(), nullptr) << text;
        EXPECT_EQ(Store->GetString("UserState_Template_Ann.unreadable"), text);
        auto errors = LogEventsAt(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << text;
        EXPECT_EQ(errors[0]->SourceContext, "UserStateCore.Runtime.UserStatePrefsStorage");
        ASSERT_NE(errors[0]->FindProperty("Key"), nullptr);
        EXPECT_EQ(errors[0]->FindProperty("Key")->Text, "UserState_Template_Ann");
        EXPECT_NE(errors[0]->Exception, nullptr);

        // The next launch reads the fresh record and reports nothing more.
        auto next = storage.Load();
        ASSERT_NE(next, nullptr) << text;
        EXPECT_FALSE(next->PrivacyPolicy->IsPrivacyPolicyConfirmed);
        EXPECT_EQ(next->Level, 0);
        // The log was not cleared between the two loads, so a count of one proves that the second
        // load added no error.
        EXPECT_EQ(LogEventsAt(LogLevel::Error).size(), 1u) << text;
    }
}

TEST_F(UserStateTest, ASecondUnreadableEntryDoesNotOverwriteTheFirstOneKeptAside) {
    Storage storage = StorageFor("Template", "Ann");
    Store->SetString(storage.PrefsKey(), "first broken");
    // Loading is what moves the text aside, so each broken text needs its own Load before the next
    // one is written to the same key.
    storage.Load();
    Store->SetString(storage.PrefsKey(), "second broken");
    storage.Load();
    EXPECT_EQ(Store->GetString("UserState_Template_Ann.unreadable"), "first broken");
    EXPECT_EQ(Store->GetString("UserState_Template_Ann.unreadable.2"), "second broken");
}

TEST_F(UserStateTest, ConfirmingThePrivacyPolicyThroughTheCommandIsStored) {
    Storage storage = StorageFor("Template", "Ann");
    auto root = std::make_shared<RootState>();
    // The controller shares the sub-state object owned by root, so what the command confirms is
    // already in root when it is saved.
    auto controller = std::make_shared<PrivacyPolicyController>(root->PrivacyPolicy);
    DependencyScope::UserState().BindInstance(controller);
    EXPECT_FALSE(controller->IsPrivacyPolicyConfirmed());

    ConfirmPrivacyPolicyCommand command;
    EXPECT_TRUE(command.IsCheat());
    // The second run shows that confirming again leaves the flag set rather than toggling it.
    for (int run = 0; run < 2; ++run) {
        command.Execute({});
        EXPECT_TRUE(controller->IsPrivacyPolicyConfirmed()) << "run " << run;
    }
    storage.Save(*root);

    // The stored form every module shares: {"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, ...}.
    Engine::Json::Document stored(Store->GetString(storage.PrefsKey()));
    auto privacy = stored.Root().Find("PrivacyPolicy");
    ASSERT_TRUE(privacy && privacy->IsObject());
    ASSERT_EQ(privacy->Size(), 1u);
    EXPECT_EQ(privacy->KeyAt(0), "IsPrivacyPolicyConfirmed");
    EXPECT_TRUE(privacy->ValueAt(0).AsBool());
    EXPECT_TRUE(storage.Load()->PrivacyPolicy->IsPrivacyPolicyConfirmed);
}

TEST_F(UserStateTest, ACommandTakesItsCollaboratorsFromTheUserStateScopeOnlyAtConstruction) {
    auto controller = std::make_shared<PrivacyPolicyController>(std::make_shared<PrivacyPolicyState>());
    DependencyScope::Application().BindInstance(controller);
    DependencyScope::Game().BindInstance(controller);
    EXPECT_THROW(ConfirmPrivacyPolicyCommand(), Engine::Di::InjectionException)
        << "the user-state scope sees nothing of Application or Game";

    DependencyScope::UserState().BindInstance(controller);
    ConfirmPrivacyPolicyCommand command;
    // Clearing the scope between construction and Execute proves that the command holds on to its
    // controller and does not look it up again.
    DependencyScope::Clear();
    command.Execute({});
    EXPECT_TRUE(controller->IsPrivacyPolicyConfirmed()) << "the collaborator was taken when the command was built";
}

} // namespace UserStateTests
