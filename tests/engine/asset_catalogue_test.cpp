/*
 * Exercises an asset catalogue through its public calls: assets and scenes are registered under
 * addresses and labels, loaded through handles, and pinned by reference counts until those handles
 * are released. Loads are started first and complete when the headless world is ticked, so the
 * tests check state both before and after World.Tick(). Await starts a routine on a handle and
 * records its outcome in a shared Awaited, which the test reads after the tick. A fixture
 * registers a small fixed set of assets, and the expected names, orders and counts all follow from
 * that set. The last tests cover refused registrations, the current catalogue and assets made on
 * demand.
 */
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/base/Exceptions.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Sprite.h"
#include "support/HeadlessWorld.h"

namespace AssetCatalogueTest {

using Engine::ObjectTemplate;
using Engine::SceneObject;
using Engine::Assets::AssetCatalogue;
using Engine::Assets::AssetsHandle;
using Engine::Assets::AsyncStatus;
using Engine::Assets::AudioClip;
using Engine::Assets::InvalidKeyException;
using Engine::Assets::MergeMode;
using Engine::Tasks::CancellationSource;
using Engine::Tasks::Task;
using Engine::Ui::Sprite;

// The outcome of one awaiting routine, shared between that routine and the test. T is not used by
// the fields; it only ties the record to the asset type being awaited.
template <class T>
struct Awaited {
    // Set last, on success and failure alike. Done with a null Failure means the load succeeded;
    // Done still false means the routine has not resumed, or was destroyed while waiting.
    bool Done = false;
    std::vector<std::string> Names;
    std::exception_ptr Failure;
};

// The parameters are taken by value so that the coroutine frame holds its own copies: the caller's
// arguments may be gone by the time the await resumes. Any exception is stored rather than let
// out, so a failed or canceled load can be examined by the test.
template <class T>
Task AwaitLoad(AssetsHandle<T> handle, std::shared_ptr<Awaited<T>> out, std::shared_ptr<std::vector<std::string>> order,
               std::string tag) {
    try {
        std::vector<std::shared_ptr<const T>> assets = co_await handle;
        // Reads the name from the asset object itself, whereas NamesOf asks the entries of the
        // handle. The two routes are compared for a deferred asset in the last test.
        for (const auto& asset : assets) out->Names.push_back(Engine::Assets::ObjectNameOf(*asset));
    } catch (...) {
        out->Failure = std::current_exception();
    }
    out->Done = true;
    // Logged once the outcome is recorded, so a shared order list shows in which sequence several
    // routines finished. A null list means the test does not care.
    if (order) order->push_back(tag);
}

// Starts a routine that awaits the handle, as content code would.
template <class T>
std::shared_ptr<Awaited<T>> Await(AssetsHandle<T> handle, std::shared_ptr<std::vector<std::string>> order = nullptr,
                                  std::string tag = {}) {
    // Shared ownership lets the record outlive the routine, so it can still be read after the
    // routine has ended or been torn down.
    auto out = std::make_shared<Awaited<T>>();
    Engine::Tasks::Forget(AwaitLoad<T>(std::move(handle), out, std::move(order), std::move(tag)));
    return out;
}

// Lists names in the order the handle holds its assets, without needing a routine to await it.
template <class T>
std::vector<std::string> NamesOf(const AssetsHandle<T>& handle) {
    std::vector<std::string> names;
    for (const auto& asset : handle.Assets()) names.push_back(asset.Name());
    return names;
}

// The exception's message when it is of type E, else a note naming what it was.
template <class E>
std::string MessageIf(const std::exception_ptr& failure) {
    // std::rethrow_exception must not be given a null pointer, so the case without a failure is
    // answered first.
    if (!failure) return "<no failure>";
    try {
        // An exception_ptr cannot be inspected directly; rethrowing it lets the catch clauses sort
        // it by type.
        std::rethrow_exception(failure);
    } catch (const E& expected) {
        return expected.what();
    } catch (...) {
        return "<other failure: " + Engine::Describe(failure).FullTypeName + ">";
    }
}

std::shared_ptr<const Sprite> MakeSprite(const std::string& name) {
    return Sprite::Plain(name, Engine::Color::White(), glm::vec2(8.0f));
}

// GoogleTest builds a new fixture for each test, so what one test registers is not seen by the
// next. Members are built in declaration order and destroyed in reverse: the world is up before
// the catalogue is made and goes away after it.
class AssetCatalogueTest : public ::testing::Test {
protected:
    AssetCatalogueTest() {
        // Registration order matters to the expectations. Test_Objects covers Box, Coin, Ball and
        // Crate in that order; a load of templates skips the sprite Coin and gives Box, RoundBall,
        // Crate.
        Catalogue.RegisterTemplate("games/Test/Content/Box", {"Test_Objects"}, nullptr);
        Catalogue.Register("games/Test/Content/Coin", {"Test_Sprites", "Test_Objects"}, MakeSprite("Coin"));
        // An asset whose own name is not the last part of its address.
        Catalogue.Register("games/Test/Content/Ball", {"Test_Objects"},
                           std::make_shared<const ObjectTemplate>("RoundBall", nullptr));
        Catalogue.RegisterTemplate("games/Test/Content/Crate", {"Test_Objects", "Test_Extra"}, nullptr);
        Catalogue.Register("games/Test/Sounds/Click", {"Test_Sounds"},
                           std::make_shared<const AudioClip>(AudioClip{"Click", 100, std::vector<float>(50, 0.0f)}));
    }

    Testing::HeadlessWorld World;
    AssetCatalogue Catalogue;
};

TEST_F(AssetCatalogueTest, LabelLoadCompletesAtTheNextFrameWithTheAssetsOfItsTypeInRegistrationOrder) {
    auto handle = Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Objects");
    // The routine gets a copy of the handle, so the same load can be watched here through the
    // original.
    auto awaited = Await(handle);
    EXPECT_EQ(handle.Status(), AsyncStatus::Pending);
    EXPECT_FALSE(awaited->Done) << "a load never completes inside the call";

    World.Tick();

    ASSERT_TRUE(awaited->Done);
    ASSERT_FALSE(awaited->Failure) << Engine::Describe(awaited->Failure).Text;
    // The sprite under the same label is left out; the ball goes by its own name.
    EXPECT_EQ(awaited->Names, (std::vector<std::string>{"Box", "RoundBall", "Crate"}));
    EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded);
    // Index 1 is the ball because Coin, registered between Box and Ball, is not a template and
    // takes up no place in the result.
    EXPECT_EQ(handle.Assets()[1].Address(), "games/Test/Content/Ball");
    EXPECT_EQ(Catalogue.AddressesOf("Test_Extra"), (std::vector<std::string>{"games/Test/Content/Crate"}));
}

// A union load fails only when no key yields an asset of the asked type. For the keys Box,
// Test_Objects, Box, the first gives Box, the label adds RoundBall and Crate but not Box again,
// and the last adds nothing.
TEST_F(AssetCatalogueTest, KeysLoadMergesAddressesAndLabelsAsAUnion) {
    struct Case {
        const char* Description;
        std::vector<std::string> Keys;
        std::vector<std::string> Expected; // empty: the load fails
    };
    const std::vector<Case> cases{
        {"in the order of the keys", {"games/Test/Content/Crate", "games/Test/Content/Box"}, {"Crate", "Box"}},
        {"each asset once", {"games/Test/Content/Box", "Test_Objects", "games/Test/Content/Box"}, {"Box", "RoundBall", "Crate"}},
        {"unknown keys passed over", {"games/Test/Content/Missing", "games/Test/Content/Box"}, {"Box"}},
        {"an address of another type passed over", {"games/Test/Content/Coin", "Test_Extra"}, {"Crate"}},
        {"nothing found", {"games/Test/Content/Missing", "games/Test/Content/Coin"}, {}},
        {"no keys", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Description);
        auto handle = Catalogue.LoadAssetsAsync<ObjectTemplate>(c.Keys, MergeMode::Union);
        World.Tick();
        if (c.Expected.empty()) {
            EXPECT_EQ(handle.Status(), AsyncStatus::Failed);
            // Only the type is looked for in the message, since these loads may have been given
            // several keys or none.
            std::string message = MessageIf<InvalidKeyException>(handle.Failure());
            EXPECT_NE(message.find("ObjectTemplate"), std::string::npos) << message;
        } else {
            EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded);
            EXPECT_EQ(NamesOf(handle), c.Expected);
        }
        // Failed loads are released too: a failed handle still counts until its taker gives it
        // back, and the count after the loop must be zero.
        Catalogue.Release(handle);
    }
    EXPECT_EQ(Catalogue.HandleCount(), 0u);
}

TEST_F(AssetCatalogueTest, UnknownKeyFailsTheAwaitingRoutineNamingTheKeyAndType) {
    struct Case {
        std::string Key;
        bool AsSprite;
    };
    // Three ways to find nothing: Nope_Objects is not registered at all, Test_Sounds holds only an
    // audio clip when templates are asked for, and Test_Extra holds only a template when sprites
    // are asked for.
    for (const auto& c : {Case{"Nope_Objects", false}, Case{"Test_Sounds", false}, Case{"Test_Extra", true}}) {
        SCOPED_TRACE(c.Key);
        std::exception_ptr failure;
        // The asset type is a template argument, fixed at compile time, so the flag has to choose
        // between two separate calls. Both branches end with the same kind of failure pointer.
        if (c.AsSprite) {
            auto awaited = Await(Catalogue.LoadAssetsAsync<Sprite>(c.Key));
            World.Tick();
            ASSERT_TRUE(awaited->Done);
            failure = awaited->Failure;
        } else {
            auto awaited = Await(Catalogue.LoadAssetsAsync<ObjectTemplate>(c.Key));
            World.Tick();
            ASSERT_TRUE(awaited->Done);
            failure = awaited->Failure;
        }
        std::string message = MessageIf<InvalidKeyException>(failure);
        // The quotes are part of the search, so the key has to appear by itself and not merely
        // inside a longer name.
        EXPECT_NE(message.find("'" + c.Key + "'"), std::string::npos) << message;
        EXPECT_NE(message.find(c.AsSprite ? "Sprite" : "ObjectTemplate"), std::string::npos) << message;
    }
    // The sprite under Test_Objects is there when asked for by its own type.
    auto sprites = Catalogue.LoadAssetsAsync<Sprite>("Test_Objects");
    World.Tick();
    EXPECT_EQ(NamesOf(sprites), (std::vector<std::string>{"Coin"}));
}

TEST_F(AssetCatalogueTest, HandlesCountReferencesUntilReleased) {
    auto first = Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Objects");
    auto second = Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Extra");
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Crate"), 0) << "nothing is pinned before the load completes";
    World.Tick();
    // Crate carries both labels, so the two loads pin it once each, giving 2. Box is only under
    // Test_Objects, giving 1. Releasing the first load below brings these to 1 and 0.
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Crate"), 2);
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Box"), 1);
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Coin"), 0) << "a sprite was not asked for";
    EXPECT_EQ(Catalogue.HandleCount(), 2u);

    AssetsHandle<ObjectTemplate> copy = first; // copies share one load
    // Releasing through the copy ends the load for the original as well, which is why first is
    // invalid afterwards and a release through it throws.
    Catalogue.Release(copy);
    EXPECT_FALSE(first.IsValid());
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Crate"), 1);
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Box"), 0);
    EXPECT_TRUE(Catalogue.IsLoaded("games/Test/Content/Box")) << "unreferenced assets stay until released";
    EXPECT_EQ(Catalogue.HandleCount(), 1u);

    EXPECT_THROW(Catalogue.Release(first), Engine::InvalidOperationException);
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Crate"), 1) << "a second release takes nothing more";
    // A handle that never belonged to a load, and one issued by another catalogue, are refused as
    // bad arguments; releasing twice is reported as an invalid operation instead.
    EXPECT_THROW(Catalogue.Release(AssetsHandle<ObjectTemplate>()), Engine::ArgumentException);
    AssetCatalogue other;
    EXPECT_THROW(other.Release(second), Engine::ArgumentException);

    // The refused release by the other catalogue left this handle valid, so its own catalogue can
    // still take it back.
    Catalogue.Release(second);
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Crate"), 0);
    EXPECT_EQ(Catalogue.HandleCount(), 0u);
    // An unknown address throws, so a count of 0 always means a registered asset that nothing
    // pins.
    EXPECT_THROW(Catalogue.ReferenceCount("games/Test/Content/Missing"), InvalidKeyException);
}

// Two loads are ended before their frame, one by its token and one by releasing its handle. Both
// waiting routines must still be resumed, with a cancellation as their failure, instead of waiting
// forever.
TEST_F(AssetCatalogueTest, CancelingOrReleasingBeforeCompletionEndsTheLoadCanceledWithNothingPinned) {
    CancellationSource source;
    auto canceled = Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Objects", source.Token());
    auto awaited = Await(canceled);
    auto released = Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Extra");
    auto releasedAwaited = Await(released);
    source.Cancel();
    Catalogue.Release(released);
    EXPECT_FALSE(awaited->Done) << "cancellation takes effect at the next run, not inside Cancel";

    World.Tick();

    ASSERT_TRUE(awaited->Done);
    EXPECT_TRUE(Engine::IsCancellation(awaited->Failure));
    EXPECT_EQ(canceled.Status(), AsyncStatus::Canceled);
    ASSERT_TRUE(releasedAwaited->Done);
    EXPECT_TRUE(Engine::IsCancellation(releasedAwaited->Failure));
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Crate"), 0);
    EXPECT_EQ(Catalogue.LoadedCount(), 0u);
    // Of the two handles, the released one is already gone from the count and the one canceled by
    // token remains, hence 1.
    EXPECT_EQ(Catalogue.HandleCount(), 1u) << "a canceled handle is still released by its taker";
    Catalogue.Release(canceled);
    EXPECT_EQ(Catalogue.HandleCount(), 0u);

    // A token canceled beforehand ends the load at once.
    auto early = Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Objects", source.Token());
    EXPECT_EQ(early.Status(), AsyncStatus::Canceled);
    Catalogue.Release(early);
}

TEST_F(AssetCatalogueTest, ARoutineTornDownWhileAwaitingLeavesNothingBehindAndItsLoadRunsInTheNextWorld) {
    auto handle = Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Extra");
    auto awaited = Await(handle);
    // The old world is destroyed before the new one is built, so the two never exist side by side.
    // The record survives because the test shares it, and its Done flag must stay false from here
    // on.
    World.World.reset(); // the scheduler destroys the waiting routine
    World.World = std::make_unique<Engine::World>();
    EXPECT_FALSE(awaited->Done);

    auto later = Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Objects");
    World.Tick();

    EXPECT_EQ(handle.Status(), AsyncStatus::Succeeded);
    EXPECT_EQ(later.Status(), AsyncStatus::Succeeded);
    EXPECT_FALSE(awaited->Done);
    // Both the load begun in the old world and the later one pin Crate, although the routine that
    // awaited the first is gone.
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Crate"), 2);
}

TEST_F(AssetCatalogueTest, SceneLoadReplacesTheSceneKeepsKeptObjectsAndReleasesThePreviousSceneHandle) {
    Catalogue.RegisterScene("Board", {"Test_Scenes"}, [](Engine::Scene&) { SceneObject::Create("BoardRoot"); });
    Catalogue.RegisterScene("games/Test/Scenes/Shop", {}, [](Engine::Scene&) { SceneObject::Create("ShopRoot"); });
    SceneObject::Create("Old");
    // Moves this object out of the active scene into the kept one, so the active scene has just
    // one root, Old, when it is counted below.
    Engine::KeepAlive(SceneObject::Create("Kept"));

    auto board = Catalogue.LoadSceneAsync("Board");
    EXPECT_EQ(World.Scenes().ActiveScene().RootCount(), 1) << "the scene loads at the next frame";
    World.Tick();

    ASSERT_EQ(board.Status(), AsyncStatus::Succeeded) << Engine::Describe(board.Failure()).Text;
    EXPECT_EQ(World.Scenes().ActiveScene().Name(), "Board");
    // A single root named BoardRoot shows that Old went with the replaced scene, while Kept is
    // still counted in the kept scene.
    auto roots = World.Scenes().ActiveScene().RootObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->Name(), "BoardRoot");
    ASSERT_EQ(World.Scenes().KeptScene().RootCount(), 1);
    // Taken while the board handle is still valid, since loading the next scene invalidates that
    // handle. The instance can then be asked whether its scene is still active.
    Engine::Assets::SceneInstance boardInstance = board.Result();
    EXPECT_TRUE(boardInstance.IsActive());
    EXPECT_EQ(Catalogue.ReferenceCount("Board"), 1);

    auto shop = Catalogue.LoadSceneAsync("games/Test/Scenes/Shop");
    World.Tick();
    ASSERT_EQ(shop.Status(), AsyncStatus::Succeeded);
    EXPECT_EQ(World.Scenes().ActiveScene().RootObjects().at(0)->Name(), "ShopRoot");
    EXPECT_FALSE(boardInstance.IsActive());
    EXPECT_EQ(Catalogue.ReferenceCount("Board"), 0);
    EXPECT_FALSE(board.IsValid());
    // Unlike an asset handle released twice, a scene handle that lapsed by replacement may be
    // released without an exception.
    EXPECT_NO_THROW(Catalogue.Release(board)) << "the replaced scene's handle needs no release";
    // Only the shop's handle is left; the board's was dropped when its scene was replaced.
    EXPECT_EQ(Catalogue.HandleCount(), 1u);

    // Not a scene, and no asset at all.
    for (const char* address : {"games/Test/Content/Box", "Nowhere"}) {
        SCOPED_TRACE(address);
        auto failed = Catalogue.LoadSceneAsync(address);
        World.Tick();
        EXPECT_NE(MessageIf<InvalidKeyException>(failed.Failure()).find(address), std::string::npos);
        EXPECT_EQ(World.Scenes().ActiveScene().Name(), "games/Test/Scenes/Shop");
        Catalogue.Release(failed);
    }
}

// The loads are started as assets, scene, sprites. The scene, given priority 100, finishes first,
// and the two asset loads keep the order in which they were started.
TEST_F(AssetCatalogueTest, LoadsDueInOneFrameCompleteInDescendingPriority) {
    Catalogue.RegisterScene("Board", {}, [](Engine::Scene&) {});
    auto order = std::make_shared<std::vector<std::string>>();
    Await(Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Objects"), order, "assets");
    auto scene = Catalogue.LoadSceneAsync("Board", Engine::Assets::LoadSceneMode::Single, 100);
    // The lambda captures nothing and takes what it needs as parameters. Parameters are copied
    // into the coroutine frame, but captures would stay in the temporary closure, which is
    // destroyed at the end of this statement while the routine is still waiting.
    Engine::Tasks::Forget([](Engine::Assets::SceneHandle handle, std::shared_ptr<std::vector<std::string>> log) -> Task {
        co_await handle;
        log->push_back("scene");
    }(scene, order));
    Await(Catalogue.LoadAssetsAsync<Sprite>("Test_Sprites"), order, "sprites");
    World.Tick();
    EXPECT_EQ(*order, (std::vector<std::string>{"scene", "assets", "sprites"}));
}

TEST_F(AssetCatalogueTest, BuildScenesLoadByNameAndTheEmptySceneIsAlwaysThere) {
    Catalogue.RegisterBuildScene(Engine::Assets::BuildScenes::StartScene,
                                 [](Engine::Scene&) { SceneObject::Create("Starter"); });
    // The scene was registered through an enumerator and is asked for here by the text of its
    // name.
    Catalogue.LoadBuildScene("StartScene");
    World.Tick();
    EXPECT_EQ(World.Scenes().ActiveScene().Name(), "StartScene");
    EXPECT_EQ(World.Scenes().ActiveScene().RootObjects().at(0)->Name(), "Starter");

    // No test code has registered this scene; the catalogue supplies it, with no root objects.
    Catalogue.LoadBuildScene("EmptyScene");
    World.Tick();
    EXPECT_EQ(World.Scenes().ActiveScene().Name(), "EmptyScene");
    EXPECT_EQ(World.Scenes().ActiveScene().RootCount(), 0);
    // The unknown name is refused by the call itself, with no tick, whereas LoadSceneAsync reports
    // such a failure through its handle.
    EXPECT_THROW(Catalogue.LoadBuildScene("Board"), InvalidKeyException);

    // A scene manager's own empty scene is left alone.
    World.Scenes().RegisterScene("EmptyScene", [](Engine::Scene&) { SceneObject::Create("OwnEmpty"); });
    AssetCatalogue another;
    another.InstallScenes(World.Scenes());
    // Takes effect inside the call, so the root can be checked without a tick. Finding OwnEmpty
    // shows that InstallScenes did not replace the scene the manager already had.
    World.Scenes().LoadSceneNow("EmptyScene");
    EXPECT_EQ(World.Scenes().ActiveScene().RootObjects().at(0)->Name(), "OwnEmpty");

    // A scene manager made after registration is given the scenes.
    Engine::SceneManager fresh;
    EXPECT_FALSE(fresh.HasScene("StartScene"));
    Catalogue.InstallScenes(fresh);
    EXPECT_TRUE(fresh.HasScene("StartScene"));
    EXPECT_TRUE(fresh.HasScene("EmptyScene"));
}

TEST_F(AssetCatalogueTest, UnloadAllAndReleaseUnreferencedForTheRestart) {
    auto kept = Catalogue.LoadAssetsAsync<ObjectTemplate>("Test_Extra");
    auto dropped = Catalogue.LoadAssetsAsync<AudioClip>("Test_Sounds");
    World.Tick();
    // Takes away the clip's only reference but does not unload it; it stays loaded until
    // unreferenced assets are released below.
    Catalogue.Release(dropped);
    ASSERT_TRUE(Catalogue.IsLoaded("games/Test/Sounds/Click"));

    // The optional tells a routine that has not finished from one that released nothing: it is
    // empty until the result arrives, and could then hold 0.
    auto released = std::make_shared<std::optional<int>>();
    // The catalogue goes in by reference because the routine ends at the tick below, while the
    // fixture still stands. The result goes through a shared pointer, as in Await.
    Engine::Tasks::Forget([](AssetCatalogue& catalogue, std::shared_ptr<std::optional<int>> out) -> Task {
        Engine::Tasks::TaskOf<int> release = catalogue.ReleaseUnreferencedAsync();
        *out = co_await release;
    }(Catalogue, released));
    EXPECT_TRUE(Catalogue.IsLoaded("games/Test/Sounds/Click")) << "releasing finishes at the next frame";
    World.Tick();
    ASSERT_TRUE(released->has_value());
    // The first star follows the shared pointer and the second opens the optional. The count is 1
    // for Click alone: Crate is held by the kept handle, and the other assets were never loaded in
    // this test.
    EXPECT_EQ(**released, 1);
    EXPECT_FALSE(Catalogue.IsLoaded("games/Test/Sounds/Click"));
    EXPECT_TRUE(Catalogue.IsLoaded("games/Test/Content/Crate")) << "a referenced asset stays";

    // Started but not ticked before everything is unloaded, so it has pinned nothing yet and can
    // complete normally at the next frame.
    auto pending = Catalogue.LoadAssetsAsync<Sprite>("Test_Sprites");
    Catalogue.UnloadAllBundles();
    EXPECT_FALSE(Catalogue.IsLoaded("games/Test/Content/Crate"));
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Crate"), 0);
    EXPECT_FALSE(kept.IsValid());
    EXPECT_TRUE(kept.Assets().empty());
    EXPECT_NO_THROW(Catalogue.Release(kept)) << "an unloaded handle is simply dropped";

    World.Tick();
    EXPECT_EQ(pending.Status(), AsyncStatus::Succeeded) << "a load still pending is not touched";
    EXPECT_EQ(Catalogue.ReferenceCount("games/Test/Content/Coin"), 1);
    // The one handle left is the sprite load; the kept handle stopped counting when everything was
    // unloaded.
    EXPECT_EQ(Catalogue.HandleCount(), 1u);
}

TEST_F(AssetCatalogueTest, RegistrationRefusesDuplicateAndEmptyAddresses) {
    EXPECT_THROW(Catalogue.RegisterTemplate("games/Test/Content/Box", {}, nullptr), Engine::DuplicateKeyException);
    // Scenes and assets share one set of addresses, so a scene cannot take the address of a
    // template.
    EXPECT_THROW(Catalogue.RegisterScene("games/Test/Content/Box", {}, [](Engine::Scene&) {}),
                 Engine::DuplicateKeyException);
    EXPECT_THROW(Catalogue.RegisterTemplate("", {}, nullptr), Engine::ArgumentException);
    // The address is acceptable here and only the label is empty. The whole registration is
    // refused, and the check on Lid below makes sure that no entry was left behind.
    EXPECT_THROW(Catalogue.RegisterTemplate("games/Test/Content/Lid", {""}, nullptr), Engine::ArgumentException);
    EXPECT_THROW(Catalogue.Register("games/Test/Content/Null", {}, std::shared_ptr<const Sprite>()),
                 Engine::ArgumentNullException);
    EXPECT_FALSE(Catalogue.Contains("games/Test/Content/Lid"));
    // The four are Box, Coin, Ball and Crate: this lookup is by label alone and does not filter by
    // type.
    EXPECT_EQ(Catalogue.AddressesOf("Test_Objects").size(), 4u) << "a refused registration leaves the labels alone";
}

TEST(AssetCatalogueCurrentTest, CurrentIsTheOneSetWhileItLivesElseTheProcessWideOne) {
    // Taken before this test sets a catalogue of its own, to have something to compare with once
    // that one is gone.
    AssetCatalogue& processWide = AssetCatalogue::Current();
    {
        // The inner scope ends this catalogue's life before the last check. Nothing resets the
        // current one explicitly, so its destruction alone must bring back the process-wide
        // catalogue.
        AssetCatalogue mine;
        AssetCatalogue::SetCurrent(&mine);
        EXPECT_EQ(&AssetCatalogue::Current(), &mine);
    }
    EXPECT_EQ(&AssetCatalogue::Current(), &processWide);
}

TEST_F(AssetCatalogueTest, ADeferredAssetIsMadeOnceAtTheFirstLoadThatTakesIt) {
    // Counts the calls of the maker below, which captures it by reference; it has to outlive the
    // loads that may run the maker.
    int made = 0;
    Catalogue.RegisterDeferred<AudioClip>("games/Test/Sounds/Tune", {"Test_Sounds", "Test_Objects"}, "Tune", [&made] {
        ++made;
        return std::make_shared<const AudioClip>(AudioClip{"Tune", 100, std::vector<float>(10, 0.5f)});
    });
    EXPECT_TRUE(Catalogue.Contains("games/Test/Sounds/Tune"));
    // The label covers the deferred clip too, but a load of sprites skips it by type, so the maker
    // must not run.
    auto sprites = Catalogue.LoadAssetsAsync<Sprite>("Test_Objects");
    World.Tick();
    EXPECT_EQ(made, 0) << "neither registering nor a load of another type makes it";

    auto first = Catalogue.LoadAssetsAsync<AudioClip>("Test_Sounds");
    auto awaited = Await(first);
    World.Tick();
    ASSERT_TRUE(awaited->Done);
    // Click comes first because the fixture registered it before this test added Tune.
    EXPECT_EQ(awaited->Names, (std::vector<std::string>{"Click", "Tune"}));
    EXPECT_EQ(NamesOf(first), (std::vector<std::string>{"Click", "Tune"}));
    auto second = Catalogue.LoadAssetsAsync<AudioClip>("games/Test/Sounds/Tune");
    World.Tick();
    ASSERT_EQ(second.Result().size(), 1u);
    // Compares the pointers, not the contents: Tune is at index 1 of the label load and at index 0
    // of the load by address, and both must be the same object.
    EXPECT_EQ(second.Result()[0], first.Result()[1]) << "one object for every load";
    EXPECT_EQ(made, 1);
    // The address is already taken, so the registration is refused and this maker, which would
    // return null, is not stored.
    EXPECT_THROW(Catalogue.RegisterDeferred<AudioClip>("games/Test/Sounds/Tune", {}, "Tune", [] { return nullptr; }),
                 Engine::DuplicateKeyException);
    Catalogue.Release(first);
    Catalogue.Release(second);
    Catalogue.Release(sprites);
}

} // namespace AssetCatalogueTest
