/*
 * Loads holder objects from JSON texts kept in an in-memory resource store and checks what ends up
 * in their members. The local records list their JSON fields in Describe, and the holders list
 * their definition files in DescribeDefinitions. A loader built on a path turns each listed file
 * into a resource name, reads that text and assigns the member. Texts therefore have to be in the
 * store before LoadFromResources runs. The store is shared between tests, so the fixture empties
 * it after each one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/di/Injector.h"
#include "engine/json/Json.h"
#include "engine/resources/TextResources.h"
#include "support/definitions/ConfigLoader.h"

namespace DefinitionsTests {

using namespace std::chrono_literals;
using DefinitionsCore::Runtime::ConfigLoader;
using DefinitionsCore::Runtime::ConfigLoaderTyped;
using DefinitionsCore::Runtime::ConfigLoaderUntyped;
using DefinitionsCore::Runtime::DefinitionResourceNotFoundException;
using DefinitionsCore::Runtime::HolderType;
using DefinitionsCore::Runtime::Attributes::DefinitionFiles;
using Engine::Json::JsonSerializationException;
using Engine::Json::Members;
using Engine::Json::Ticks;
using Engine::Resources::TextResources;

// The initial values differ from those in GameText, so a kept default can be told from a read one:
// "untitled" against "Hex", 30 s against 90 s. Lives is null there and Speeds is left out, so
// those two should stay as constructed.
struct GameDef {
    int Lives = 3;
    std::string Title = "untitled";
    std::vector<int> Speeds{1, 2, 3};
    Ticks RoundTime = 30s;
    static void Describe(Members<GameDef>& m) {
        m.Field("Lives", &GameDef::Lives);
        m.Field("Title", &GameDef::Title);
        m.Field("Speeds", &GameDef::Speeds);
        m.Field("RoundTime", &GameDef::RoundTime);
    }
};

// The virtual destructor makes the record polymorphic, which the dynamic_cast checks on the loaded
// waves depend on.
struct WaveDef {
    virtual ~WaveDef() = default;
    int Count = 1;
    Ticks Delay{};
    // Defined further down, because its body registers BurstWaveDef as a subtype and that type has
    // to be complete and named by then.
    static void Describe(Members<WaveDef>& m);
};

struct BurstWaveDef : WaveDef {
    float Spread = 0.5f;
    static void Describe(Members<BurstWaveDef>& m) {
        // Takes over Count and Delay from the base description, so a burst record can set them
        // beside its own Spread.
        m.Base<WaveDef>();
        m.Field("Spread", &BurstWaveDef::Spread);
    }
};

struct WavesDef {
    // Held by pointer so that one list can mix plain and burst waves; a vector of WaveDef values
    // would slice the derived part off.
    std::vector<std::shared_ptr<WaveDef>> Waves;
    // Uses milliseconds where the other records use Ticks, so the reader has to convert:
    // "00:00:00.25" becomes 250 ms.
    std::chrono::milliseconds Pause{0};
    static void Describe(Members<WavesDef>& m) {
        m.Field("Waves", &WavesDef::Waves);
        m.Field("Pause", &WavesDef::Pause);
    }
};

struct BaseHolder {
    GameDef Game;
    static void DescribeDefinitions(DefinitionFiles<BaseHolder>& d) { d.File("Game", &BaseHolder::Game); }
};

// Game comes from the base, Waves from the holder itself; Unmarked is no definition file.
struct SampleHolder : BaseHolder {
    WavesDef Waves;
    GameDef Unmarked;
    static void DescribeDefinitions(DefinitionFiles<SampleHolder>& d) {
        // The order of these two calls is the load order: Game from the base is read before Waves,
        // and the tests on order and on partial loads rely on it.
        d.Base<BaseHolder>();
        d.File("Waves", &SampleHolder::Waves);
    }
};

struct CatalogueDef {
    int Version = 0;
    std::map<std::string, GameDef> Items;
    static void Describe(Members<CatalogueDef>& m) {
        m.Field("Version", &CatalogueDef::Version);
        m.Field("Items", &CatalogueDef::Items);
    }
    // Items is described twice, as a JSON field above and as a folder here. The folder entry is
    // what makes the loader refuse the record.
    static void DescribeDefinitions(DefinitionFiles<CatalogueDef>& d) { d.Folder("Items", &CatalogueDef::Items); }
};

struct FolderHolder {
    CatalogueDef Catalogue;
    static void DescribeDefinitions(DefinitionFiles<FolderHolder>& d) { d.File("Catalogue", &FolderHolder::Catalogue); }
};

// Has no DescribeDefinitions, so although Game is a perfectly readable record, the loader finds no
// files to fill.
struct PlainHolder {
    GameDef Game;
};

} // namespace DefinitionsTests

// These names are what "$type" texts are matched against, with the second string as the module
// after the comma. SampleHolder's name also appears in the message for a missing resource.
GAMEHOST_TYPE_NAME(DefinitionsTests::WaveDef, "Games.Sample.Definitions.WaveDef", "Sample");
GAMEHOST_TYPE_NAME(DefinitionsTests::BurstWaveDef, "Games.Sample.Definitions.BurstWaveDef", "Sample");
GAMEHOST_TYPE_NAME(DefinitionsTests::SampleHolder, "Games.Sample.Definitions.SampleHolder", "Sample");

namespace DefinitionsTests {

void WaveDef::Describe(Members<WaveDef>& m) {
    m.Field("Count", &WaveDef::Count);
    m.Field("Delay", &WaveDef::Delay);
    // Lets "$type" select BurstWaveDef wherever a WaveDef is declared. A registered type that is
    // not listed as a subtype, such as SampleHolder, is rejected there.
    m.Subtype<BurstWaveDef>();
}

const std::string GameText = R"({"Lives": null, "Title": "Hex", "RoundTime": "00:01:30"})";
// Covers three ways to write a record: no "$type", the full name with its module, and the name
// alone. The delays cover a fraction (1.5 s), a negative sign (-5 s) and a day part, where
// "1.02:03:04" is 1 day, 2 h, 3 min and 4 s.
const std::string WavesText = R"({"Waves": [
    {"Count": 2, "Delay": "00:00:01.5"},
    {"$type": "Games.Sample.Definitions.BurstWaveDef, Sample", "Count": 4, "Delay": "-00:00:05", "Spread": 2.5},
    {"$type": "Games.Sample.Definitions.BurstWaveDef", "Delay": "1.02:03:04"}],
  "Pause": "00:00:00.25"})";

class DefinitionsTest : public ::testing::Test {
protected:
    void TearDown() override { TextResources::ClearForTests(); }

    // Exception comes first in the parameter list so that callers can name it while Holder is
    // deduced. An exception of another type passes through and fails the test, and a load that
    // succeeds returns a marker that none of the expected messages match.
    template <class Exception, class Holder>
    std::string FailureOf(ConfigLoaderTyped<Holder>& loader) {
        try {
            loader.LoadFromResources();
        } catch (const Exception& error) {
            return error.Message();
        }
        return "<no failure>";
    }
};

TEST_F(DefinitionsTest, FillsEachDefinitionFileOfTheHolderAndNothingElse) {
    TextResources::AddForTests("Definitions/Sample/Game", GameText);
    TextResources::AddForTests("Definitions/Sample/Waves", WavesText);
    // A text does exist under this name, so if the loader read the unlisted member, Lives would
    // become 99 instead of staying 3.
    TextResources::AddForTests("Definitions/Sample/Unmarked", R"({"Lives": 99})");

    ConfigLoaderTyped<SampleHolder> loader("Definitions/Sample");
    std::vector<std::string> order;
    // The list of files comes from the holder's description alone, so it can be checked before
    // anything is loaded.
    for (const auto& meta : ConfigLoader::GetAllDefinitionsFiles(loader.DefsHolderTyped())) {
        order.push_back(loader.GetResourcesPath(meta) + " <- " + meta.FileName());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Definitions/Sample/Game <- Game.json",
                                               "Definitions/Sample/Waves <- Waves.json"}))
        << "the base holder's files come first, in declared order";

    loader.LoadFromResources();
    const SampleHolder& defs = *loader.DefsHolderTyped();
    EXPECT_EQ(defs.Game.Title, "Hex");
    EXPECT_EQ(defs.Game.Lives, 3) << "a member set to null keeps its constructed value";
    EXPECT_EQ(defs.Game.Speeds, (std::vector<int>{1, 2, 3})) << "an omitted member keeps its constructed value";
    EXPECT_EQ(defs.Game.RoundTime, 90s);
    EXPECT_EQ(defs.Unmarked.Lives, 3) << "a member that is no definition file is never read";
    EXPECT_EQ(defs.Waves.Pause, 250ms);
}

TEST_F(DefinitionsTest, PolymorphicRecordsAndTimeSpansWithSignDaysAndFractions) {
    TextResources::AddForTests("Definitions/Sample/Game", GameText);
    TextResources::AddForTests("Definitions/Sample/Waves", WavesText);
    ConfigLoaderTyped<SampleHolder> loader("Definitions/Sample");
    loader.LoadFromResources();

    const auto& waves = loader.DefsHolderTyped()->Waves.Waves;
    // Stops the test here if the count is wrong, since the indexing below would otherwise run past
    // the end.
    ASSERT_EQ(waves.size(), 3u);
    EXPECT_EQ(dynamic_cast<BurstWaveDef*>(waves[0].get()), nullptr) << "an object without \"$type\" is the declared record";
    EXPECT_EQ(waves[0]->Count, 2);
    EXPECT_EQ(waves[0]->Delay, 1500ms);

    auto* burst = dynamic_cast<BurstWaveDef*>(waves[1].get());
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->Count, 4);
    EXPECT_EQ(burst->Spread, 2.5f);
    EXPECT_EQ(burst->Delay, -5s);

    auto* moduleless = dynamic_cast<BurstWaveDef*>(waves[2].get());
    ASSERT_NE(moduleless, nullptr) << "the module part of \"$type\" may be left out";
    // The third record gives only a Delay, so Count and Spread keep their constructed values of 1
    // and 0.5.
    EXPECT_EQ(moduleless->Count, 1);
    EXPECT_EQ(moduleless->Spread, 0.5f);
    EXPECT_EQ(moduleless->Delay, std::chrono::days(1) + 2h + 3min + 4s);
}

TEST_F(DefinitionsTest, TextThatDoesNotFitFailsWithTheReadersErrorNamingTheResource) {
    struct Case {
        std::string Waves;
        std::string Expected; // part of the message
    };
    // Each text pairs a fault with a piece of the message it must cause: an unregistered type, a
    // registered type that is no wave, an hour of 25, a number where a time text belongs, and JSON
    // cut off in the middle. Faults inside a record are reported by their path, such as
    // Waves[0].Delay.
    const std::vector<Case> cases{
        {R"({"Waves": [{"$type": "Games.Sample.Definitions.LostWaveDef, Sample"}]})", "LostWaveDef"},
        {R"({"Waves": [{"$type": "Games.Sample.Definitions.SampleHolder, Sample"}]})", "SampleHolder"},
        {R"({"Waves": [{"Delay": "25:00:00"}]})", "Waves[0].Delay"},
        {R"({"Waves": [{"Delay": 5}]})", "Waves[0].Delay"},
        {R"({"Pause": "00:00:01",)", "Invalid JSON"},
        {"", "null"},
    };
    TextResources::AddForTests("Definitions/Sample/Game", GameText);
    for (const auto& c : cases) {
        // Adding under a name already in use replaces the text, so each round reads its own case.
        // The new loader below starts from a freshly constructed holder.
        TextResources::AddForTests("Definitions/Sample/Waves", c.Waves);
        ConfigLoaderTyped<SampleHolder> loader("Definitions/Sample");
        std::string message = FailureOf<JsonSerializationException>(loader);
        EXPECT_NE(message.find("Definitions/Sample/Waves"), std::string::npos) << c.Waves << "\n" << message;
        EXPECT_NE(message.find(c.Expected), std::string::npos) << c.Waves << "\n" << message;
    }
}

TEST_F(DefinitionsTest, AMissingResourceFailsAtItsMemberAndKeepsTheMembersReadBefore) {
    ConfigLoaderTyped<SampleHolder> nothing("Definitions/Sample");
    EXPECT_NE(FailureOf<DefinitionResourceNotFoundException>(nothing).find("Definitions/Sample/Game doesn't exist"),
              std::string::npos)
        << "the first file in declared order fails first";

    TextResources::AddForTests("Definitions/Sample/Game", GameText);
    TextResources::AddForTests("Definitions/Sample/Waves", WavesText);
    // Adding and then removing the text checks that a removed name counts as missing, just like
    // one that was never added.
    TextResources::RemoveForTests("Definitions/Sample/Waves");
    ConfigLoaderTyped<SampleHolder> halfway("Definitions/Sample");
    std::string message = FailureOf<DefinitionResourceNotFoundException>(halfway);
    EXPECT_EQ(message, "Definition resource Definitions/Sample/Waves doesn't exist "
                       "(Waves of Games.Sample.Definitions.SampleHolder)");
    // Files are read and assigned one at a time, so Game stays filled when Waves fails after it;
    // nothing is rolled back.
    EXPECT_EQ(halfway.DefsHolderTyped()->Game.Title, "Hex");
    EXPECT_TRUE(halfway.DefsHolderTyped()->Waves.Waves.empty());
}

TEST_F(DefinitionsTest, ResourceNamesJoinThePathAndTheMemberWithOneSlash) {
    struct Case {
        std::string Path;
        std::string Resource;
        std::string Root;
    };
    // A trailing slash on the path must not produce a double slash in the resource name. Root is
    // the last segment of the path, so "Definitions/Sample/" and "Sample" both give "Sample".
    const std::vector<Case> cases{
        {"Definitions/Sample", "Definitions/Sample/Game", "Sample"},
        {"Definitions/Sample/", "Definitions/Sample/Game", "Sample"},
        {"Sample", "Sample/Game", "Sample"},
        {"", "Game", ""},
    };
    for (const auto& c : cases) {
        // Without this, the first case's text would still be there for the second, which expects
        // the same resource name, and a wrongly joined name could go unnoticed.
        TextResources::ClearForTests();
        TextResources::AddForTests(c.Resource, GameText);
        ConfigLoaderTyped<BaseHolder> loader(c.Path);
        EXPECT_EQ(loader.Root(), c.Root) << c.Path;
        ASSERT_NO_THROW(loader.LoadFromResources()) << c.Path;
        EXPECT_EQ(loader.DefsHolderTyped()->Game.Title, "Hex") << c.Path;
    }
}

TEST_F(DefinitionsTest, ARecordWithAFolderMemberIsAssignedAndThenRefused) {
    TextResources::AddForTests("Definitions/Sample/Catalogue", R"({"Version": 7})");
    ConfigLoaderTyped<FolderHolder> loader("Definitions/Sample");
    auto files = ConfigLoader::GetAllDefinitionsFiles(loader.DefsHolderTyped());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].Folders(), (std::vector<std::string>{"Items"}));

    EXPECT_EQ(FailureOf<Engine::NotSupportedException>(loader), "Can't load from folder yet!!!");
    // The JSON text is assigned before the folder is refused, so Version already holds 7 when the
    // exception arrives.
    EXPECT_EQ(loader.DefsHolderTyped()->Catalogue.Version, 7);
}

TEST_F(DefinitionsTest, AHolderWithoutDefinitionFilesLoadsNothing) {
    TextResources::AddForTests("Definitions/Sample/Game", GameText);
    ConfigLoaderTyped<PlainHolder> loader("Definitions/Sample");
    EXPECT_TRUE(ConfigLoader::GetAllDefinitionsFiles(loader.DefsHolderTyped()).empty());
    loader.LoadFromResources();
    EXPECT_EQ(loader.DefsHolderTyped()->Game.Title, "untitled");
}

TEST_F(DefinitionsTest, TheUntypedLoaderFillsAndBindsAHolderOfATypeChosenAtRunTime) {
    TextResources::AddForTests("Definitions/Sample/Game", GameText);
    TextResources::AddForTests("Definitions/Sample/Waves", WavesText);
    // Carries the holder type as a value, so the loader itself needs no template argument and the
    // type can be picked at run time.
    HolderType type = HolderType::Of<SampleHolder>();
    EXPECT_EQ(type.Identity().FullName, "Games.Sample.Definitions.SampleHolder");

    ConfigLoaderUntyped loader(type, "Definitions/Sample");
    loader.LoadFromResources();
    Engine::Di::Injector scope;
    loader.BindDefsHolder(scope);
    auto bound = scope.Resolve<SampleHolder>();
    // Comparing the pointers shows that the injector hands out the very object the loader filled,
    // not a copy or a fresh instance.
    EXPECT_EQ(bound.get(), loader.DefsHolder().get());
    EXPECT_EQ(bound->Waves.Waves.size(), 3u);
}

} // namespace DefinitionsTests
