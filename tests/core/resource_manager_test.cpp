/*
 * Checks a manager that preloads catalogue assets on behalf of an owner, hands them out by name
 * and releases them per owner or on Terminate. Asynchronous calls are started detached through
 * Start, which records their end in an Outcome, and World.Tick() then lets pending loads run.
 * Failures are compared as "type: message" text. Most checks also count references and handles in
 * the catalogue, because a handle that was not given back shows up there and not in the manager's
 * answers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/resources/ResourceManager.h"
#include "core/resources/ResourceOwners.h"
#include "core/ui/ResourceManagerUiResourceLoader.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/base/Exceptions.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Sprite.h"
#include "support/HeadlessWorld.h"

namespace ResourceManagerTest {

using Core::Runtime::ResourceStorage::ResourceManager;
using Core::Runtime::ResourceStorage::ResourceOwner;
using Core::Runtime::ResourceStorage::ResourceOwners;
using Core::Runtime::ResourceStorage::ResourceSystemException;
using Core::Runtime::Ui::ResourceLoaders::ResourceManagerUiResourceLoader;
using Engine::ObjectTemplate;
using Engine::Assets::AssetCatalogue;
using Engine::Tasks::CancellationSource;
using Engine::Tasks::Task;
using Engine::Ui::Sprite;

// Done is set however the routine ended, so success means Done without a Failure, and Done still
// false means that it is waiting for a tick.
struct Outcome {
    bool Done = false;
    std::exception_ptr Failure;
};

// Both parameters are taken by value so that the coroutine's frame owns them; Start has returned
// long before a suspended load ends, and references would dangle.
Task Track(Task task, std::shared_ptr<Outcome> outcome) {
    try {
        co_await task;
    } catch (...) {
        // Stored instead of passed on, because nobody awaits a detached task. Cancellations arrive
        // here as well.
        outcome->Failure = std::current_exception();
    }
    outcome->Done = true;
}

// Runs the routine the way a load task would, detached on the world's scheduler.
std::shared_ptr<Outcome> Start(Task task) {
    auto outcome = std::make_shared<Outcome>();
    // The routine runs at once up to its first suspension. A call that is refused early is
    // therefore Done before any tick, which several tests rely on.
    Engine::Tasks::Forget(Track(std::move(task), outcome));
    return outcome;
}

// "<Type>: <message>" of a failure, so one comparison checks both.
std::string Described(const std::exception_ptr& failure) {
    if (!failure) return "<no failure>";
    auto details = Engine::Describe(failure);
    return details.ShortTypeName + ": " + details.Message;
}

// Synchronous counterpart of the overload above: runs the action and describes whatever it throws,
// of any type.
std::string Described(const std::function<void()>& action) {
    try {
        action();
    } catch (...) {
        return Described(std::current_exception());
    }
    return "<no failure>";
}

class ResourceManagerTest : public ::testing::Test {
protected:
    // The catalogue is filled before any test body runs. Loading these assets is left to the
    // tests, so every count starts from zero.
    ResourceManagerTest() {
        // Asset names equal to their addresses, as preloading by name expects.
        for (const char* name : {"A", "B", "C"}) Catalogue.RegisterTemplate(name, {"Letters"}, nullptr);
        // The shell's views, addressed by path; their names are the last part.
        Catalogue.RegisterTemplate("system/ScreenSystemLogin", {"SystemPack"}, nullptr);
        Catalogue.RegisterTemplate("system/WidgetButton", {"SystemPack"}, nullptr);
        // Carries the same label as the two templates, so a preload of templates by that label can
        // be seen to leave another type out.
        Catalogue.Register("system/Icon", {"SystemPack"}, Sprite::Plain("Icon", Engine::Color::White(), glm::vec2(4.0f)));
        // Required before any preload, which the manager refuses while it is not initialized.
        Manager.Initialize();
    }

    // Starts the load and runs a single tick, after which the tests expect it to have ended, well
    // or not. Tests that need to act between the start and the tick call Start themselves.
    std::shared_ptr<Outcome> Preload(const std::string& label, const ResourceOwner& owner,
                                     Engine::Tasks::CancellationToken token = {}) {
        auto outcome = Start(Manager.PreloadResourcesByLabelAsync<ObjectTemplate>(label, owner, token));
        World.Tick();
        return outcome;
    }
    std::shared_ptr<Outcome> PreloadNames(std::vector<std::string> names, const ResourceOwner& owner) {
        auto outcome = Start(Manager.PreloadResourcesAsync<ObjectTemplate>(std::move(names), owner));
        World.Tick();
        return outcome;
    }
    // Every reference the catalogue counts, over all its assets.
    int TotalReferences() const {
        // Sums a fixed list of addresses. Assets that a test registers on its own, such as
        // "first/X", are not included and need their own check.
        int total = 0;
        for (const char* address : {"A", "B", "C", "system/ScreenSystemLogin", "system/WidgetButton", "system/Icon"})
            total += Catalogue.ReferenceCount(address);
        return total;
    }

    // The manager is built on the catalogue, so it is declared after it and destroyed before it.
    Testing::HeadlessWorld World;
    AssetCatalogue Catalogue;
    ResourceManager Manager{Catalogue};
};

TEST_F(ResourceManagerTest, LabelPreloadServesAssetsByTheirOwnNameUntilTerminate) {
    auto outcome = Preload("SystemPack", ResourceOwners::UiOwner);
    ASSERT_TRUE(outcome->Done);
    ASSERT_FALSE(outcome->Failure) << Described(outcome->Failure);

    auto login = Manager.LoadResourcePreloaded<ObjectTemplate>("ScreenSystemLogin");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->Name(), "ScreenSystemLogin");
    EXPECT_EQ(Described([&] { Manager.LoadResourcePreloaded<ObjectTemplate>("system/ScreenSystemLogin"); }),
              "ResourceSystemException: Can't found preloaded resource for system/ScreenSystemLogin")
        << "assets go by their object name, not their address";
    EXPECT_EQ(Described([&] { Manager.LoadResourcePreloaded<ObjectTemplate>("Icon"); }),
              "ResourceSystemException: Can't found preloaded resource for Icon")
        << "only the requested type is preloaded";
    // A label preload takes one handle for the whole result, not one per asset, while each asset
    // under it is referenced once.
    EXPECT_EQ(Manager.HandleCount(ResourceOwners::UiOwner), 1u);
    EXPECT_EQ(Catalogue.ReferenceCount("system/WidgetButton"), 1);

    // Terminate releases what the owners still hold, so no UnloadForOwner has to come first.
    Manager.Terminate();
    EXPECT_EQ(TotalReferences(), 0);
    EXPECT_EQ(Catalogue.HandleCount(), 0u);
    EXPECT_FALSE(Manager.IsInitialized());
}

TEST_F(ResourceManagerTest, LaterPreloadOfAnEqualNameWinsAndUnloadingTheEarlierOwnerLeavesIt) {
    // Three distinct objects with one name, registered under different addresses. As the manager
    // looks assets up by name, they all compete for the single entry "X".
    auto earlier = std::make_shared<const ObjectTemplate>("X", nullptr);
    auto later = std::make_shared<const ObjectTemplate>("X", nullptr);
    auto laterStill = std::make_shared<const ObjectTemplate>("X", nullptr);
    Catalogue.Register("first/X", {"First"}, earlier);
    Catalogue.Register("second/X", {"Second"}, later);
    Catalogue.Register("second/more/X", {"Second"}, laterStill);
    ResourceOwner firstOwner("First");
    ResourceOwner secondOwner("Second");
    ASSERT_FALSE(Preload("First", firstOwner)->Failure);
    ASSERT_FALSE(Preload("Second", secondOwner)->Failure);

    EXPECT_EQ(Manager.LoadResourcePreloaded<ObjectTemplate>("X"), laterStill)
        << "within one result, too, the later asset wins";
    ASSERT_NE(Manager.FindHandler("X"), nullptr);
    EXPECT_EQ(Manager.FindHandler("X")->Owners, (std::set<ResourceOwner>{secondOwner}))
        << "the replaced entry's owners are forgotten";

    // The entry no longer lists the first owner, so it survives this call. Only the handle that
    // the owner still held goes back.
    Manager.UnloadForOwner(firstOwner);
    EXPECT_EQ(Manager.LoadResourcePreloaded<ObjectTemplate>("X"), laterStill);
    EXPECT_EQ(Catalogue.ReferenceCount("first/X"), 0) << "the owner's handle is released";
    EXPECT_EQ(Catalogue.ReferenceCount("second/X"), 1);

    Manager.UnloadForOwner(secondOwner);
    // The second owner was the only one left on the entry, so the entry disappears together with
    // the handle.
    EXPECT_EQ(Manager.FindHandler("X"), nullptr);
    EXPECT_EQ(Catalogue.ReferenceCount("second/X"), 0);
    EXPECT_EQ(Catalogue.HandleCount(), 0u);
}

TEST_F(ResourceManagerTest, UnloadingAnOwnerThatNeverPreloadedChangesNothing) {
    ASSERT_FALSE(Preload("SystemPack", ResourceOwners::UiOwner)->Failure);
    // An owner without handles is accepted silently, so callers can unload without asking first,
    // and other owners keep theirs.
    Manager.UnloadForOwner(ResourceOwners::GameOwner);
    EXPECT_TRUE(Manager.LoadResourcePreloaded<ObjectTemplate>("WidgetButton"));
    EXPECT_EQ(Manager.HandleCount(ResourceOwners::UiOwner), 1u);
    EXPECT_EQ(Catalogue.ReferenceCount("system/WidgetButton"), 1);
}

TEST_F(ResourceManagerTest, FetchingRefusesEmptyUnknownAndMistypedNames) {
    ASSERT_FALSE(Preload("SystemPack", ResourceOwners::UiOwner)->Failure);
    struct Case {
        const char* Name;
        std::string Expected;
    };
    for (const auto& c : {Case{"", "ResourceSystemException: Resource name can not be null or empty"},
                          Case{"Never", "ResourceSystemException: Can't found preloaded resource for Never"}}) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Described([&] { Manager.LoadResourcePreloaded<ObjectTemplate>(c.Name); }), c.Expected);
    }
    // The name is found and then the type does not fit, so this is a cast failure. A name that was
    // not preloaded gives a ResourceSystemException whatever type is asked for.
    EXPECT_THROW(Manager.LoadResourcePreloaded<Sprite>("WidgetButton"), Engine::InvalidCastException);
}

TEST_F(ResourceManagerTest, ManyNamesComeBackInTheGivenOrderAndStopAtTheFirstMissingOne) {
    ASSERT_FALSE(Preload("SystemPack", ResourceOwners::UiOwner)->Failure);
    // A repeated name is allowed and yields the same object twice; the result has one entry per
    // requested name.
    auto views = Manager.LoadResourcesPreloaded<ObjectTemplate>({"WidgetButton", "ScreenSystemLogin", "WidgetButton"});
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->Name(), "WidgetButton");
    EXPECT_EQ(views[1]->Name(), "ScreenSystemLogin");
    EXPECT_EQ(views[2], views[0]);
    // "Never" is missing as well, but only "Gone" is reported, because fetching ends at the first
    // name without an entry.
    EXPECT_EQ(Described([&] { Manager.LoadResourcesPreloaded<ObjectTemplate>({"WidgetButton", "Gone", "Never"}); }),
              "ResourceSystemException: Can't found preloaded resource for Gone");
}

TEST_F(ResourceManagerTest, PreloadByNamesLoadsExactlyTheNamedAssetsOnce) {
    // "B" is asked for twice within one request and still loaded once. This differs from asking
    // for a name that an earlier preload already holds, which fails in the next test.
    auto outcome = PreloadNames({"B", "A", "B"}, ResourceOwners::GameOwner);
    ASSERT_TRUE(outcome->Done);
    ASSERT_FALSE(outcome->Failure) << Described(outcome->Failure);
    EXPECT_TRUE(Manager.LoadResourcePreloaded<ObjectTemplate>("A"));
    EXPECT_TRUE(Manager.LoadResourcePreloaded<ObjectTemplate>("B"));
    EXPECT_EQ(Manager.FindHandler("C"), nullptr);
    EXPECT_EQ(Manager.HandleCount(ResourceOwners::GameOwner), 1u);
    EXPECT_EQ(Catalogue.ReferenceCount("B"), 1);
}

// Every failing preload leaves the owner without a handle and the catalogue without references.
TEST_F(ResourceManagerTest, FailingPreloadByNamesReportsWhyAndReleasesItsHandle) {
    // PreloadedAfter lists which of the probed names the manager still finds once the request has
    // failed.
    struct Case {
        const char* Description;
        std::vector<std::string> Names;
        std::string Expected;
        std::vector<std::string> PreloadedAfter;
    };
    // The rows separate three kinds of missing assets: one found under a name other than the one
    // requested, some of several keys not found, and no key found at all, where the catalogue's
    // own error comes through. The last row shows a rule of preloading by names: a name that is
    // already held is refused, while a label preload replaces it.
    const std::vector<Case> cases{
        {"an asset whose name is not its address", {"A", "system/WidgetButton"},
         "ResourceSystemException: Not found resource with id: WidgetButton", {}},
        {"only the first of three found", {"A", "Missing1", "Missing2"},
         "ResourceSystemException: Request not loaded resources: Missing1, Missing2", {}},
        {"nothing found", {"Missing1"}, "InvalidKeyException: No asset of type Engine.ObjectTemplate is registered "
                                        "under the key 'Missing1'", {}},
        // "B" is preloaded before each case; "A" goes in before the duplicate is met and stays.
        {"a name already preloaded", {"A", "B"},
         "DuplicateKeyException: An item with the same key has already been added. Key: B", {"A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Description);
        // A fresh manager per row over the shared catalogue. The fixture's manager holds nothing
        // in this test, so the catalogue's counts belong to this one alone.
        ResourceManager manager(Catalogue);
        manager.Initialize();
        // Preloaded for another owner than the failing request, so that owner's handle must
        // survive while GameOwner ends up with none.
        Task first = manager.PreloadResourcesAsync<ObjectTemplate>({"B"}, ResourceOwners::UiOwner);
        auto preloadB = Start(std::move(first));
        World.Tick();
        ASSERT_FALSE(preloadB->Failure);

        auto outcome = Start(manager.PreloadResourcesAsync<ObjectTemplate>(c.Names, ResourceOwners::GameOwner));
        World.Tick();
        ASSERT_TRUE(outcome->Done);
        EXPECT_EQ(Described(outcome->Failure), c.Expected);
        EXPECT_EQ(manager.HandleCount(ResourceOwners::GameOwner), 0u);
        EXPECT_EQ(TotalReferences(), 1) << "only B's own preload still references anything";
        EXPECT_EQ(Catalogue.HandleCount(), 1u);
        // "C" is not requested by any row and serves as a control; the others are looked up by
        // object name.
        for (const char* name : {"A", "C", "WidgetButton"}) {
            bool expected = std::find(c.PreloadedAfter.begin(), c.PreloadedAfter.end(), name) != c.PreloadedAfter.end();
            EXPECT_EQ(manager.FindHandler(name) != nullptr, expected) << name;
        }
        manager.Terminate();
        // Confirms that Terminate gave back B's handle, so the next row starts from zero again.
        EXPECT_EQ(Catalogue.HandleCount(), 0u);
    }
}

TEST_F(ResourceManagerTest, CanceledOrFailingLabelPreloadRecordsNothingAndReleasesItsHandle) {
    CancellationSource source;
    auto canceled = Start(Manager.PreloadResourcesByLabelAsync<ObjectTemplate>("SystemPack", ResourceOwners::UiOwner,
                                                                               source.Token()));
    // Canceled after the start but before the tick, so the load is already under way and its
    // handle has to be released on the failure path.
    source.Cancel();
    World.Tick();
    ASSERT_TRUE(canceled->Done);
    EXPECT_TRUE(Engine::IsCancellation(canceled->Failure)) << Described(canceled->Failure);

    // Uses the same owner and manager again, which shows that the canceled preload left nothing
    // behind that would block a later one.
    auto unknown = Preload("NoSuchLabel", ResourceOwners::UiOwner);
    ASSERT_TRUE(unknown->Done);
    EXPECT_NE(Described(unknown->Failure).find("InvalidKeyException: "), std::string::npos)
        << Described(unknown->Failure);
    EXPECT_NE(Described(unknown->Failure).find("'NoSuchLabel'"), std::string::npos);

    EXPECT_EQ(Manager.HandleCount(ResourceOwners::UiOwner), 0u);
    EXPECT_EQ(Manager.FindHandler("WidgetButton"), nullptr);
    EXPECT_EQ(Catalogue.HandleCount(), 0u);
    EXPECT_EQ(TotalReferences(), 0);
}

TEST_F(ResourceManagerTest, PreloadOutsideInitializeAndTerminateIsRefused) {
    ResourceManager manager(Catalogue);
    // No tick follows: the state is checked before the first suspension, so the task is already
    // Done and the catalogue has not been asked for anything.
    auto outcome = Start(manager.PreloadResourcesByLabelAsync<ObjectTemplate>("SystemPack", ResourceOwners::UiOwner));
    ASSERT_TRUE(outcome->Done) << "refused before anything is loaded";
    EXPECT_EQ(Described(outcome->Failure),
              "InvalidOperationException: Core.Runtime.ResourceStorage.ResourceManager is not initialized");
    EXPECT_EQ(Catalogue.HandleCount(), 0u);

    // A preload still in flight when the manager terminates gives its handle back.
    manager.Initialize();
    auto inFlight = Start(manager.PreloadResourcesByLabelAsync<ObjectTemplate>("SystemPack", ResourceOwners::UiOwner));
    // Falls between the start and the end of the load. The manager has to check its state again
    // when the load resumes; recording the assets now would leave a handle that no later Terminate
    // releases.
    manager.Terminate();
    World.Tick();
    ASSERT_TRUE(inFlight->Done);
    EXPECT_NE(Described(inFlight->Failure).find("is not initialized"), std::string::npos);
    EXPECT_EQ(Catalogue.HandleCount(), 0u);
    EXPECT_EQ(TotalReferences(), 0);
}

TEST_F(ResourceManagerTest, SceneLoadReplacesTheLoadedScenes) {
    Catalogue.RegisterScene("Pendrix", {}, [](Engine::Scene&) { Engine::SceneObject::Create("PendrixRoot"); });
    // Stands in the active scene beforehand. A single root afterwards shows that the load replaced
    // the scene and did not add to it.
    Engine::SceneObject::Create("Previous");
    auto outcome = Start(Manager.LoadSceneAsync("Pendrix"));
    // Unlike the refused and canceled calls, a valid scene load needs a tick before it is done.
    EXPECT_FALSE(outcome->Done);
    World.Tick();
    ASSERT_TRUE(outcome->Done);
    ASSERT_FALSE(outcome->Failure) << Described(outcome->Failure);
    auto roots = World.Scenes().ActiveScene().RootObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->Name(), "PendrixRoot");

    auto missing = Start(Manager.LoadSceneAsync("Marrowby"));
    World.Tick();
    ASSERT_TRUE(missing->Done);
    EXPECT_NE(Described(missing->Failure).find("InvalidKeyException: "), std::string::npos);
    // An unknown scene fails before the current one is given up, so the scene loaded earlier stays
    // active.
    EXPECT_EQ(World.Scenes().ActiveScene().Name(), "Pendrix");

    CancellationSource source;
    // The token is canceled before the call, so the load ends at once without a tick.
    source.Cancel();
    auto canceled = Start(Manager.LoadSceneAsync("Pendrix", source.Token()));
    ASSERT_TRUE(canceled->Done);
    EXPECT_TRUE(Engine::IsCancellation(canceled->Failure));
}

TEST_F(ResourceManagerTest, SceneLoadGoesAheadOfAssetLoadsDueInTheSameFrame) {
    // Starts as true so that the check below also fails if the scene's builder does not run at
    // all.
    bool assetsWereThere = true;
    Catalogue.RegisterScene("Pendrix", {}, [this, &assetsWereThere](Engine::Scene&) {
        assetsWereThere = Manager.FindHandler("WidgetButton") != nullptr;
    });
    auto preload = Start(Manager.PreloadResourcesByLabelAsync<ObjectTemplate>("SystemPack", ResourceOwners::UiOwner));
    auto scene = Start(Manager.LoadSceneAsync("Pendrix"));
    // Both loads complete in this one tick, so their order cannot come from being spread over two
    // frames.
    World.Tick();
    ASSERT_TRUE(preload->Done && scene->Done);
    EXPECT_FALSE(assetsWereThere) << "the scene, asked for later, was built first";
    EXPECT_EQ(Catalogue.ReferenceCount("Pendrix"), 1) << "the scene's handle is the catalogue's to release";
    // The preload still finishes in the same tick; it was only moved behind the scene.
    EXPECT_TRUE(Manager.LoadResourcePreloaded<ObjectTemplate>("WidgetButton"));
}

TEST_F(ResourceManagerTest, UiLoaderHandsOutPreloadedTemplatesWithTheManagersFailures) {
    // The loader takes the manager as a shared pointer, so the test makes its own instead of using
    // the fixture's member.
    auto shared = std::make_shared<ResourceManager>(Catalogue);
    shared->Initialize();
    auto outcome = Start(shared->PreloadResourcesByLabelAsync<ObjectTemplate>("SystemPack", ResourceOwners::UiOwner));
    World.Tick();
    ASSERT_FALSE(outcome->Failure);

    ResourceManagerUiResourceLoader loader(shared);
    auto view = loader.GetResource("WidgetButton");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->Name(), "WidgetButton");
    // The loader adds no error handling of its own: the text is the same as when asking the
    // manager directly.
    EXPECT_EQ(Described([&] { loader.GetResource("Nothing"); }),
              "ResourceSystemException: Can't found preloaded resource for Nothing");
    EXPECT_THROW(loader.GetResource("Icon"), ResourceSystemException) << "sprites are not preloaded as templates";
    shared->Terminate();
}

} // namespace ResourceManagerTest
