/*
 * Checks how the Template module's saved progress is loaded, changed, repaired and written back.
 * Tests usually place a record in the store, launch the module, run commands and then compare the
 * controllers in memory with the stored JSON. Level is an index into the authored levels; once it
 * reaches their count, the module plays generated levels and counts them in VirtualLevel. A
 * storage wrapper counts or refuses writes, which shows whether a failed command is undone in
 * memory as well. A record must be stored before the launch, since that is when it is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TemplateFixture.h"

namespace {

using namespace GameTesting;
using Engine::Logging::LogLevel;
using RootState = Tpl::UserState::State::RootState;
using Storage = UserStateCore::Runtime::IUserStateStorage<RootState>;

std::string LevelsText(int count) {
    // The text is built piece by piece, with a comma before each entry except the first. A count
    // of 2 gives {"Levels": [{}, {}]}, and 0 gives an empty list.
    std::string text = R"({"Levels": [)";
    for (int i = 0; i < count; ++i) text += i ? ", {}" : "{}";
    return text + "]}";
}

ShellOptions WithLevels(int count) {
    ShellOptions options;
    // Replaces the module's authored level list for a launch, so a fixture can pick the number of
    // levels.
    options.Resources["Definitions/Template/Levels"] = LevelsText(count);
    return options;
}

// Passes writes on to the real storage, counting them, or refuses them while Fail is set.
class ProbeStorage : public Storage {
public:
    explicit ProbeStorage(std::shared_ptr<Storage> inner) : _inner(std::move(inner)) {}
    std::shared_ptr<RootState> Load() override { return _inner->Load(); }
    void Save(const RootState& state) override {
        // Throws before counting and before forwarding, so a refused write neither raises Saves
        // nor touches the real store.
        if (Fail) throw std::runtime_error("the store refused the write");
        ++Saves;
        _inner->Save(state);
    }
    bool Fail = false;
    int Saves = 0;

private:
    std::shared_ptr<Storage> _inner;
};

class SkeletonUserStateTest : public TemplateTest {
protected:
    // Does not launch, unlike a fixture that starts the module for the test. Each test launches by
    // itself and can therefore store a record beforehand.
    explicit SkeletonUserStateTest(ShellOptions options = {}) : TemplateTest(std::move(options)) {}

    std::shared_ptr<Tpl::UserState::Controller::ProgressController> Progress() { return State()->Progress(); }
    nlohmann::ordered_json StoredJson() { return nlohmann::ordered_json::parse(StoredRecord()); }
    // An executor over the launch's controller whose writes the test watches.
    std::pair<std::unique_ptr<Executor>, std::shared_ptr<ProbeStorage>> ProbedExecutor() {
        auto probe = std::make_shared<ProbeStorage>(Commands()->UserStateStorage());
        // The executor works on the launch's own state, so its changes show through Progress() and
        // State(). The probe is shared with the executor, which lets the test switch Fail while
        // commands run. Call this only after Launch.
        return {std::make_unique<Executor>(State(), probe), probe};
    }
};

TEST_F(SkeletonUserStateTest, LevelChangesRunThroughTheAuthoredLevelsIntoGeneratedOnes) {
    auto entry = Launch();
    auto defs = DependencyScope::Game().Resolve<Tpl::Definitions::DefinitionsHolder>();
    // Compares addresses: an authored level is handed out from the loaded definitions, not as a
    // copy.
    EXPECT_EQ(Progress()->LevelDef().get(), &defs->Levels.Levels[0]);

    struct Expected {
        int Level;
        bool InVirtualMode;
        int VirtualLevel;
    };
    // With three authored levels, the third change takes Level from 2 to 3, which is the count,
    // and enters generated levels at VirtualLevel 0. The fourth leaves Level at 3 and raises
    // VirtualLevel to 1.
    const std::vector<Expected> afterEachChange{{1, false, 0}, {2, false, 0}, {3, true, 0}, {3, true, 1}};
    // Holding the previous level keeps it alive, so a new one cannot land at the same address and
    // the pointer comparison below is reliable. It starts as null, so the first comparison also
    // proves that a generated level exists.
    std::shared_ptr<const Tpl::Definitions::LevelDef> previousGenerated;
    for (std::size_t i = 0; i < afterEachChange.size(); ++i) {
        Commands()->ExecuteChangeLevelCommand();
        const auto& expected = afterEachChange[i];
        SCOPED_TRACE("change " + std::to_string(i + 1));
        EXPECT_EQ(Progress()->Level(), expected.Level);
        EXPECT_EQ(Progress()->InVirtualMode(), expected.InVirtualMode);
        EXPECT_EQ(Progress()->VirtualLevel(), expected.VirtualLevel);
        auto stored = StoredJson();
        EXPECT_EQ(stored["Progress"]["Level"], expected.Level);
        EXPECT_EQ(stored["Progress"]["InVirtualMode"], expected.InVirtualMode);
        if (expected.InVirtualMode) {
            // Every change that ends in generated levels replaces the generated level.
            auto generated = Progress()->LevelDef();
            EXPECT_NE(generated, previousGenerated);
            EXPECT_EQ(generated, State()->RawState()->VirtualLevel.Level);
            previousGenerated = generated;
            EXPECT_EQ(stored["VirtualLevel"], nlohmann::ordered_json({{"Level", nlohmann::ordered_json::object()}}));
        } else {
            EXPECT_EQ(Progress()->LevelDef().get(), &defs->Levels.Levels[static_cast<std::size_t>(expected.Level)]);
            // Until generated levels begin, the section is still written, but as an empty object.
            EXPECT_EQ(stored["VirtualLevel"], nlohmann::ordered_json::object());
        }
    }
}

TEST_F(SkeletonUserStateTest, TheRecordIsStoredWholeWithItsKeysInOrder) {
    auto entry = Launch();
    // Any command that saves would do here; this one makes the module write its record for the
    // first time in the test.
    Commands()->ExecuteCompleteTutorialCommand();
    auto stored = StoredJson();
    std::vector<std::string> keys;
    // Relies on ordered_json, which keeps the keys as they stand in the text. Plain json would
    // sort them and hide a wrong order.
    for (const auto& [key, value] : stored.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"PrivacyPolicy", "Progress", "VirtualLevel", "Tutorial"}));
    std::vector<std::string> progressKeys;
    for (const auto& [key, value] : stored["Progress"].items()) progressKeys.push_back(key);
    EXPECT_EQ(progressKeys, (std::vector<std::string>{"Level", "InVirtualMode", "VirtualLevel"}));
    EXPECT_EQ(stored["Tutorial"]["IsTutorialCompleted"], true);
    // The confirmation was never touched, yet it is written with its default, because a save
    // covers the whole record and not just the changed part.
    EXPECT_EQ(stored["PrivacyPolicy"]["IsPrivacyPolicyConfirmed"], false);
}

TEST_F(SkeletonUserStateTest, SetLevelLeavesGeneratedLevelsAndKeepsTheirCount) {
    StoreRecord(R"({"Progress": {"Level": 3, "InVirtualMode": true, "VirtualLevel": 4}, "VirtualLevel": {"Level": {}}})");
    auto entry = Launch();
    // Taken before the command so that the same object, not just an equal one, can be looked for
    // afterwards.
    auto generated = State()->RawState()->VirtualLevel.Level;
    ASSERT_NE(generated, nullptr);

    Commands()->ExecuteSetLevelCommand(1);
    EXPECT_EQ(Progress()->Level(), 1);
    EXPECT_FALSE(Progress()->InVirtualMode());
    // Setting a level turns generated mode off but keeps the count of 4 and the stored generated
    // level.
    EXPECT_EQ(Progress()->VirtualLevel(), 4);
    EXPECT_EQ(State()->RawState()->VirtualLevel.Level, generated);
    EXPECT_EQ(StoredJson()["Progress"]["Level"], 1);

    Commands()->ExecuteSetLevelCommand(0);
    EXPECT_EQ(Progress()->Level(), 0);
    EXPECT_FALSE(Progress()->InVirtualMode());
}

TEST_F(SkeletonUserStateTest, ARecordWithoutTheTutorialKeyReadsItFreshAndWritesItBack) {
    StoreRecord(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Progress": {"Level": 2, "InVirtualMode": false, "VirtualLevel": 0}})");
    auto entry = Launch();
    EXPECT_TRUE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());
    EXPECT_EQ(Progress()->Level(), 2);
    EXPECT_FALSE(State()->Tutorial()->IsTutorialCompleted());

    Commands()->ExecuteConfirmPrivacyPolicyCommand();
    // The command concerns the privacy policy only, but saving writes the missing section as well,
    // with its default value false.
    EXPECT_EQ(StoredJson()["Tutorial"], nlohmann::ordered_json({{"IsTutorialCompleted", false}}));
}

TEST_F(SkeletonUserStateTest, EachCommandWritesOnceAndAFailedOneLeavesTheRecordAsItWas) {
    auto entry = Launch();
    auto [executor, probe] = ProbedExecutor();
    executor->ExecuteConfirmPrivacyPolicyCommand();
    executor->ExecuteConfirmPrivacyPolicyCommand();
    // The second confirmation changes nothing and is still written: one save per command, whether
    // or not the state differs.
    EXPECT_EQ(probe->Saves, 2);
    EXPECT_TRUE(State()->PrivacyPolicy()->IsPrivacyPolicyConfirmed());

    // Two changes bring Level to 2, the last authored level, so that the next one would cross into
    // generated levels.
    executor->ExecuteChangeLevelCommand();
    executor->ExecuteChangeLevelCommand();
    probe->Fail = true;
    // The change that would enter generated levels, and a set-level, both refused by the store.
    EXPECT_THROW(executor->ExecuteChangeLevelCommand(), std::runtime_error);
    EXPECT_THROW(executor->ExecuteSetLevelCommand(0), std::runtime_error);
    // Memory must match the store after a refusal. Level 2 shows that neither the step to 3 nor
    // the reset to 0 was kept, and the null generated level shows that the one being entered was
    // dropped.
    EXPECT_EQ(Progress()->Level(), 2);
    EXPECT_FALSE(Progress()->InVirtualMode());
    EXPECT_EQ(State()->RawState()->VirtualLevel.Level, nullptr);

    // A later save writes the record as it was before the failed commands.
    probe->Fail = false;
    // Writes the whole record from memory, so any leftover of the refused commands would now
    // surface in the stored Level.
    executor->ExecuteCompleteTutorialCommand();
    auto stored = StoredJson();
    EXPECT_EQ(stored["Progress"]["Level"], 2);
    EXPECT_EQ(stored["Progress"]["InVirtualMode"], false);
    EXPECT_EQ(stored["Tutorial"]["IsTutorialCompleted"], true);
}

// A stored counter at the end of its type: the change is refused and the record stays as it was.
TEST_F(SkeletonUserStateTest, ALevelChangePastTheLargestStoredCountFailsAndChangesNothing) {
    StoreRecord(R"({"Progress": {"Level": 3, "InVirtualMode": true, "VirtualLevel": 2147483647}})");
    auto entry = Launch();
    // Taken after the launch, so the comparison covers the command alone and not what loading may
    // do to a record that lacks its generated level.
    const std::string before = StoredRecord();
    EXPECT_THROW(Commands()->ExecuteChangeLevelCommand(), Engine::OverflowException);
    EXPECT_EQ(Progress()->VirtualLevel(), 2147483647);
    EXPECT_TRUE(Progress()->InVirtualMode());
    EXPECT_EQ(StoredRecord(), before);
}

TEST(SkeletonStoredLevelTest, AStoredLevelNoLevelCanBeReadForIsRepairedWithAWarning) {
    using Controller = Tpl::UserState::Controller::UserStateController;
    struct Case {
        const char* Record;
        int Level;
        bool InVirtualMode;
        const char* Warning; // none: the record is playable as it is
    };
    // Three authored levels have the indices 0 to 2. Level 7 is brought down to 3, the count, and
    // continues in generated mode; -2 is raised to 0. The third record claims generated mode but
    // holds no generated level.
    const Case cases[] = {
        {R"({"Progress": {"Level": 7}})", 3, true, "beyond its 3 authored levels"},
        {R"({"Progress": {"Level": -2}})", 0, false, "below the first level"},
        {R"({"Progress": {"Level": 3, "InVirtualMode": true}})", 3, true, "without a stored generated level"},
        {R"({"Progress": {"Level": 2}})", 2, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Record);
        // A fresh world for each case, because the record has to be in the store before the module
        // loads.
        ShellWorld shell;
        Tpl::Content::RegisterContent(shell.Catalogue);
        shell.Store->SetString("UserState_Template_player-1", c.Record);
        Tpl::EntryPoint::GameEntry entry("Template");
        shell.Load(entry);
        auto progress = DependencyScope::Game().Resolve<Controller>()->Progress();
        EXPECT_EQ(progress->Level(), c.Level);
        EXPECT_EQ(progress->InVirtualMode(), c.InVirtualMode);
        EXPECT_NO_THROW(progress->LevelDef());
        // Counts all warnings about the module, so a repair that warns twice fails here even if
        // the expected text is among them.
        EXPECT_EQ(shell.CountLog(LogLevel::Warning, "of Template"), c.Warning ? 1 : 0);
        if (c.Warning) {
            EXPECT_EQ(shell.CountLog(LogLevel::Warning, c.Warning), 1);
        }
    }
}

TEST_F(SkeletonUserStateTest, ASetLevelOutsideTheAuthoredLevelsGoesOnPlayably) {
    auto entry = Launch();
    // With three authored levels, 10 becomes 3 in generated mode and -1 becomes 0, following the
    // same limits as the repair of a stored record.
    Commands()->ExecuteSetLevelCommand(10);
    EXPECT_EQ(Progress()->Level(), 3);
    EXPECT_TRUE(Progress()->InVirtualMode());
    EXPECT_NO_THROW(Progress()->LevelDef());
    Commands()->ExecuteSetLevelCommand(-1);
    EXPECT_EQ(Progress()->Level(), 0);
    EXPECT_FALSE(Progress()->InVirtualMode());
    EXPECT_EQ(Shell.CountLog(LogLevel::Warning, "Level 10 of Template"), 1);
}

class SkeletonNoLevelsTest : public SkeletonUserStateTest {
protected:
    SkeletonNoLevelsTest() : SkeletonUserStateTest(WithLevels(0)) {}
};

TEST_F(SkeletonNoLevelsTest, WithoutAuthoredLevelsTheFirstChangeEntersGeneratedLevels) {
    auto entry = Launch();
    // Level 0 has no authored entry here and generated mode is not on yet, so reading the level
    // throws until the first change.
    EXPECT_THROW(Progress()->LevelDef(), Engine::ArgumentOutOfRangeException);
    Commands()->ExecuteChangeLevelCommand();
    // The change raises Level from 0 to 1 before generated mode takes over, so Level ends at 1
    // although the count is 0.
    EXPECT_EQ(Progress()->Level(), 1);
    EXPECT_TRUE(Progress()->InVirtualMode());
    EXPECT_NE(Progress()->LevelDef(), nullptr);
}

class SkeletonAddedLevelsTest : public SkeletonUserStateTest {
protected:
    SkeletonAddedLevelsTest() : SkeletonUserStateTest(WithLevels(5)) {}
};

TEST_F(SkeletonAddedLevelsTest, LevelsAddedAfterTheRecordWasWrittenArePlayedAfterTheNextChange) {
    // Level 3 was the count when three levels existed. With five it is a valid index, the first of
    // the added ones.
    StoreRecord(R"({"Progress": {"Level": 3, "InVirtualMode": true, "VirtualLevel": 2}, "VirtualLevel": {"Level": {}}})");
    auto entry = Launch();
    EXPECT_TRUE(Progress()->InVirtualMode());
    Commands()->ExecuteChangeLevelCommand();
    EXPECT_FALSE(Progress()->InVirtualMode());
    EXPECT_EQ(Progress()->Level(), 3);
    // The change completes the generated level, raising the count from 2 to 3, and leaves Level at
    // 3 so that the added level is not skipped.
    EXPECT_EQ(Progress()->VirtualLevel(), 3);
    auto defs = DependencyScope::Game().Resolve<Tpl::Definitions::DefinitionsHolder>();
    EXPECT_EQ(Progress()->LevelDef().get(), &defs->Levels.Levels[3]);
}

} // namespace
