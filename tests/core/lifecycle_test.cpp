/*
 * Checks how a container starts and ends its members, and how the three static dependency scopes
 * resolve, clear and rebuild. In the container tests each Member writes its calls to a shared
 * journal, and comparing the whole journal checks both which calls were made and in what order.
 * Refusals are compared by their message text, caught through MessageOf. The scope tests work on
 * static state that outlives a single test, so their fixture clears it afterwards, and after a
 * Clear the scopes are fetched again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/lifecycle/DependencyScope.h"
#include "core/lifecycle/IInitializable.h"
#include "core/lifecycle/InitializableContainer.h"
#include "engine/base/Exceptions.h"
#include "engine/di/Injector.h"

namespace LifecycleTest {

using Core::Runtime::Initializables::IInitializable;
using Core::Runtime::Initializables::InitializableContainer;

// Both texts hold the dotted type name that the IsTheDottedName test expects from
// Engine::FullTypeName, so renaming the container or its namespace means changing them too.
const std::string AlreadyInited = "Manager Core.Runtime.Initializables.InitializableContainer, already inited";
const std::string AlreadyTerminated = "Manager Core.Runtime.Initializables.InitializableContainer, already terminated";

// Writes "<name>.Initialize" / "<name>.Terminate" to a shared journal; can fail or run a hook.
class Member : public IInitializable {
public:
    Member(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
    void Initialize() override {
        // The entry is written before the failure flag is looked at, so a call that throws still
        // shows in the journal. The failure tests count on this: when B fails, "B.Initialize" is
        // the last entry.
        _journal.push_back(_name + ".Initialize");
        if (FailInitialize) throw Engine::InvalidOperationException(_name + " init failed");
        // Reached only when FailInitialize is clear, and after the entry is written, so whatever
        // the hook registers starts later than this member's own entry.
        if (OnInitialize) OnInitialize();
    }
    void Terminate() override {
        _journal.push_back(_name + ".Terminate");
        if (FailTerminate) throw Engine::InvalidOperationException(_name + " terminate failed");
    }
    // Read at call time and public, so a test can let one pass fail and then clear the flag for
    // the next pass over the same registered object.
    bool FailInitialize = false;
    bool FailTerminate = false;
    std::function<void()> OnInitialize;

private:
    std::string _name;
    // Held by reference: the journal has to outlive every member that writes to it.
    std::vector<std::string>& _journal;
};

// Turns the expected kind of failure into text, so one EXPECT_EQ covers both that it failed and
// why. An exception of another type is not caught here and fails the test through the framework.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Engine::InvalidOperationException& error) {
        return error.Message();
    }
    return "<no failure>";
}

class InitializableContainerTest : public ::testing::Test {
protected:
    // The container and the caller share the object, so a test can still set failure flags or a
    // hook on it after it was registered.
    std::shared_ptr<Member> Add(const std::string& name) {
        auto member = std::make_shared<Member>(name, Journal);
        Container.Register(member);
        return member;
    }
    // Declared before Container and so destroyed after it, which keeps the members' journal
    // reference valid for as long as the container holds them.
    std::vector<std::string> Journal;
    InitializableContainer Container;
};

TEST_F(InitializableContainerTest, StartsInRegistrationOrderAndEndsInReverse) {
    Add("A");
    Add("B");
    Add("C");
    Container.Initialize();
    EXPECT_TRUE(Container.IsInitialized());
    Container.Terminate();
    EXPECT_FALSE(Container.IsInitialized());
    EXPECT_EQ(Journal, (std::vector<std::string>{"A.Initialize", "B.Initialize", "C.Initialize", "C.Terminate",
                                                 "B.Terminate", "A.Terminate"}));
}

TEST_F(InitializableContainerTest, WrongOrderFailsWithoutCallingMembersOrChangingTheFlag) {
    // Every row first brings a new container into a state through Setup, then makes one call that
    // must be refused.
    struct Case {
        const char* Name;
        std::vector<int> Setup; // 1 = Initialize, 0 = Terminate, done first
        bool Call;              // true = Initialize, false = Terminate
        std::string Message;
        bool FlagAfter;
    };
    const Case cases[] = {
        {"terminate never initialized", {}, false, AlreadyTerminated, false},
        {"initialize twice", {1}, true, AlreadyInited, true},
        {"terminate twice", {1, 0}, false, AlreadyTerminated, false},
        {"initialize twice after a cycle", {1, 0, 1}, true, AlreadyInited, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        std::vector<std::string> journal;
        InitializableContainer container;
        container.Register(std::make_shared<Member>("A", journal));
        // For {1, 0, 1} this runs Initialize, Terminate, Initialize and leaves the container
        // initialized with three journal entries.
        for (int step : testCase.Setup) step ? container.Initialize() : container.Terminate();
        // Setup has already written entries, so the refused call is checked against this copy and
        // not against an empty journal.
        auto before = journal;
        EXPECT_EQ(MessageOf([&] { testCase.Call ? container.Initialize() : container.Terminate(); }), testCase.Message);
        EXPECT_EQ(journal, before);
        EXPECT_EQ(container.IsInitialized(), testCase.FlagAfter);
    }
}

TEST_F(InitializableContainerTest, NullMemberFails) {
    try {
        // Null is refused in both forms of Register: an empty shared pointer here, and below a raw
        // null, whose cast selects the raw pointer overload.
        Container.Register(std::shared_ptr<IInitializable>());
        FAIL() << "expected a failure";
    } catch (const Engine::NullReferenceException& error) {
        EXPECT_EQ(error.Message(), "Can't add null initializable to Container");
    }
    EXPECT_THROW(Container.Register(static_cast<IInitializable*>(nullptr)), Engine::NullReferenceException);
    // The check for null comes before the list is changed, so a refused registration leaves no
    // empty slot for a later pass to call.
    EXPECT_EQ(Container.Count(), 0u);
}

TEST_F(InitializableContainerTest, TheSameObjectMayStandTwice) {
    auto a = Add("A");
    // Registration does not look for duplicates. The list now has two entries for one object, and
    // each pass calls it twice.
    Container.Register(a);
    Container.Initialize();
    Container.Terminate();
    EXPECT_EQ(Journal, (std::vector<std::string>{"A.Initialize", "A.Initialize", "A.Terminate", "A.Terminate"}));
}

TEST_F(InitializableContainerTest, NonOwningRegistration) {
    // The raw pointer overload must not take ownership, since deleting an object on the stack
    // would be undefined. The member dies at the end of the test body, before the fixture's
    // container, which by then has been terminated.
    Member onStack("S", Journal);
    Container.Register(&onStack);
    Container.Initialize();
    Container.Terminate();
    EXPECT_EQ(Journal, (std::vector<std::string>{"S.Initialize", "S.Terminate"}));
}

TEST_F(InitializableContainerTest, MemberAppendedDuringThePassIsInitializedInIt) {
    auto a = Add("A");
    std::shared_ptr<Member> late;
    // The hook captures the local `late` by reference, which holds because it runs only inside the
    // Initialize call of this test.
    a->OnInitialize = [&] {
        late = std::make_shared<Member>("Late", Journal);
        Container.Register(late);
        // Force a reallocation of the list while the pass runs.
        for (int i = 0; i < 16; ++i) Container.Register(std::make_shared<Member>("Filler", Journal));
    };
    Add("B");
    Container.Initialize();
    // Stops the test when the journal is too short, because the indexed reads below would
    // otherwise go past its end.
    ASSERT_GE(Journal.size(), 3u);
    EXPECT_EQ(Journal[0], "A.Initialize");
    EXPECT_EQ(Journal[1], "B.Initialize");
    EXPECT_EQ(Journal[2], "Late.Initialize");
    // A and B, Late, and 16 fillers make 2 + 1 + 16 = 19, so the growing list is walked to its new
    // end with no member skipped or started twice.
    EXPECT_EQ(Journal.size(), 19u);
}

TEST_F(InitializableContainerTest, MemberRegisteredAfterInitializeIsOnlyTerminated) {
    Add("A");
    Container.Initialize();
    // Registering with an initialized container does not start the member. Terminate goes by the
    // list and not by what was started, so B, the last in the list, is the first to be ended.
    Add("B");
    Container.Terminate();
    EXPECT_EQ(Journal, (std::vector<std::string>{"A.Initialize", "B.Terminate", "A.Terminate"}));
}

TEST_F(InitializableContainerTest, FailingInitializeEndsThePassAndLeavesTheFlagClear) {
    Add("A");
    auto b = Add("B");
    Add("C");
    b->FailInitialize = true;
    EXPECT_THROW(Container.Initialize(), Engine::InvalidOperationException);
    // C is missing because the exception leaves the pass at B; the container does not go on to
    // later members.
    EXPECT_EQ(Journal, (std::vector<std::string>{"A.Initialize", "B.Initialize"}));
    EXPECT_FALSE(Container.IsInitialized());

    Journal.clear();
    // With the flag clear, plain Terminate is refused, so A is not ended by it. TerminateAll is
    // the call that ends members of a start that broke off.
    EXPECT_EQ(MessageOf([&] { Container.Terminate(); }), AlreadyTerminated);
    EXPECT_TRUE(Journal.empty());

    b->FailInitialize = false;
    // A receives a second Initialize with no Terminate in between, so a member has to cope with
    // that when a start is repeated after a failure.
    Container.Initialize(); // starts every member again from the first
    EXPECT_EQ(Journal, (std::vector<std::string>{"A.Initialize", "B.Initialize", "C.Initialize"}));
    EXPECT_TRUE(Container.IsInitialized());
}

TEST_F(InitializableContainerTest, FailingTerminateEndsTheReversePassAndLeavesTheFlagSet) {
    Add("A");
    auto b = Add("B");
    Add("C");
    Container.Initialize();
    Journal.clear();
    b->FailTerminate = true;
    EXPECT_THROW(Container.Terminate(), Engine::InvalidOperationException);
    // The reverse pass runs C, then B, which throws, so A is not reached. The flag stays set, and
    // that is why the Initialize below is refused as a repeated one.
    EXPECT_EQ(Journal, (std::vector<std::string>{"C.Terminate", "B.Terminate"}));
    EXPECT_TRUE(Container.IsInitialized());
    EXPECT_EQ(MessageOf([&] { Container.Initialize(); }), AlreadyInited);
}

TEST_F(InitializableContainerTest, TerminateAllGoesOnPastFailuresAndEndsOnlyWhatStarted) {
    Add("A");
    auto b = Add("B");
    auto c = Add("C");
    Add("D");
    std::vector<std::string> failures;
    // Receives each failure as an exception_ptr and rethrows it to get at the type and message.
    // Another exception type would leave the collector uncaught.
    auto collect = [&failures](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const Engine::InvalidOperationException& failure) {
            failures.push_back(failure.Message());
        }
    };

    Container.Initialize();
    Journal.clear();
    b->FailTerminate = c->FailTerminate = true;
    Container.TerminateAll(collect);
    // Unlike Terminate, the failures of C and B do not stop the pass: A is still ended, the
    // failures arrive in the order in which they happened, and the flag is cleared.
    EXPECT_EQ(Journal, (std::vector<std::string>{"D.Terminate", "C.Terminate", "B.Terminate", "A.Terminate"}));
    EXPECT_EQ(failures, (std::vector<std::string>{"C terminate failed", "B terminate failed"}));
    EXPECT_FALSE(Container.IsInitialized());

    // A start that failed at C: A and B were started and are ended, C and D are not.
    b->FailTerminate = c->FailTerminate = false;
    c->FailInitialize = true;
    Journal.clear();
    EXPECT_THROW(Container.Initialize(), Engine::InvalidOperationException);
    // Drops the entries of the failed start (A, B and C's own attempt), so that only the calls of
    // TerminateAll are compared next.
    Journal.clear();
    Container.TerminateAll(collect);
    EXPECT_EQ(Journal, (std::vector<std::string>{"B.Terminate", "A.Terminate"}));
    Journal.clear();
    Container.TerminateAll(collect);
    EXPECT_TRUE(Journal.empty()) << "nothing is started any more";
    // Still the two failures from the first TerminateAll, so neither of the later calls reported
    // anything to the collector.
    EXPECT_EQ(failures.size(), 2u);
}

TEST_F(InitializableContainerTest, ListIsKeptAcrossCycles) {
    Add("A");
    Add("B");
    Container.Initialize();
    Container.Terminate();
    Journal.clear();
    // No member is registered again after the first cycle: Terminate ends the members but keeps
    // them in the list, in the same order.
    Container.Initialize();
    EXPECT_EQ(Journal, (std::vector<std::string>{"A.Initialize", "B.Initialize"}));
    EXPECT_EQ(Container.Count(), 2u);
}

TEST(InitializableContainerName, IsTheDottedName) {
    // The C++ scope separators come out as dots in the full name, and the short name is only its
    // last part. Messages and log sources are compared against this form.
    EXPECT_EQ(Engine::FullTypeName<InitializableContainer>(), "Core.Runtime.Initializables.InitializableContainer");
    EXPECT_EQ(Engine::ShortTypeName<InitializableContainer>(), "InitializableContainer");
}

// ---- DependencyScope ----------------------------------------------------------------------------

using App::Runtime::DependencyInjection::DependencyScope;

// Empty types that serve only as binding keys. With one type bound per scope, a successful resolve
// tells which scope the binding came from.
struct InApplication {};
struct InGame {};
struct InUserState {};
struct Transient {};

class DependencyScopeTest : public ::testing::Test {
protected:
    // The scopes are static, so without this the bindings of one test would still resolve in the
    // next.
    void TearDown() override { DependencyScope::Clear(); }
};

TEST_F(DependencyScopeTest, GameIsAChildOfApplicationAndUserStateARoot) {
    EXPECT_EQ(DependencyScope::Application().Parent(), nullptr);
    // Compared by address: a scope's parent is the very object that the accessor returns, not an
    // equal copy. A null parent means that a lookup ends in that scope.
    EXPECT_EQ(DependencyScope::Game().Parent(), &DependencyScope::Application());
    EXPECT_EQ(DependencyScope::UserState().Parent(), nullptr);
    EXPECT_NE(&DependencyScope::UserState(), &DependencyScope::Application());
}

TEST_F(DependencyScopeTest, ScopeFallbacks) {
    auto app = std::make_shared<InApplication>();
    auto game = std::make_shared<InGame>();
    DependencyScope::Application().BindInstance(app);
    DependencyScope::Game().BindInstance(game);
    DependencyScope::UserState().BindInstance(std::make_shared<InUserState>());

    // The flags spell out one-way fallback. The Game row is true, true, false because Game asks
    // its parent Application, while Application does not look down into Game, and UserState is
    // linked to neither.
    struct Case {
        const char* Name;
        Engine::Di::Injector& Scope;
        bool SeesApplication, SeesGame, SeesUserState;
    };
    const Case cases[] = {
        {"Application", DependencyScope::Application(), true, false, false},
        {"Game", DependencyScope::Game(), true, true, false},
        {"UserState", DependencyScope::UserState(), false, false, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.Name);
        // TryResolve answers a missing binding with null, where Resolve throws, as the last line
        // of this test shows.
        EXPECT_EQ(testCase.Scope.TryResolve<InApplication>() != nullptr, testCase.SeesApplication);
        EXPECT_EQ(testCase.Scope.TryResolve<InGame>() != nullptr, testCase.SeesGame);
        EXPECT_EQ(testCase.Scope.TryResolve<InUserState>() != nullptr, testCase.SeesUserState);
    }
    EXPECT_EQ(DependencyScope::Game().Resolve<InApplication>(), app);
    EXPECT_THROW(DependencyScope::Application().Resolve<InGame>(), Engine::Di::InjectionException);
}

TEST_F(DependencyScopeTest, TransientGivesDistinctInstances) {
    // Bound in the parent but resolved through the child, so the fallback has to create a new
    // object per call too. Both results are kept alive, which rules out equal addresses through
    // reuse of freed memory.
    DependencyScope::Application().BindTransient<Transient>();
    auto first = DependencyScope::Game().Resolve<Transient>();
    auto second = DependencyScope::Game().Resolve<Transient>();
    EXPECT_NE(first, second);
    EXPECT_NE(DependencyScope::Application().Resolve<Transient>(), first);
}

TEST_F(DependencyScopeTest, AfterClearNothingBoundBeforeIsFound) {
    auto app = std::make_shared<InApplication>();
    std::weak_ptr<InApplication> watch = app;
    // Moving hands over the test's only strong reference. If a copy stayed here, `watch` could not
    // expire even after the scope let go of the instance.
    DependencyScope::Application().BindInstance(std::move(app));
    DependencyScope::Application().BindTransient<Transient>();
    DependencyScope::Game().BindInstance(std::make_shared<InGame>());
    DependencyScope::UserState().BindInstance(std::make_shared<InUserState>());

    DependencyScope::Clear();
    EXPECT_TRUE(watch.expired());
    // The addresses are taken after Clear, so these twelve checks (four types in three scopes)
    // look at the rebuilt scopes.
    for (auto* scope : {&DependencyScope::Application(), &DependencyScope::Game(), &DependencyScope::UserState()}) {
        EXPECT_THROW(scope->Resolve<InApplication>(), Engine::Di::InjectionException);
        EXPECT_THROW(scope->Resolve<Transient>(), Engine::Di::InjectionException);
        EXPECT_THROW(scope->Resolve<InGame>(), Engine::Di::InjectionException);
        EXPECT_THROW(scope->Resolve<InUserState>(), Engine::Di::InjectionException);
    }
    // The new scopes keep their shape, and the next start-up binds into them.
    EXPECT_EQ(DependencyScope::Game().Parent(), &DependencyScope::Application());
    DependencyScope::Application().BindInstance(std::make_shared<InApplication>());
    EXPECT_NE(DependencyScope::Game().Resolve<InApplication>(), nullptr);
}

// Clear empties Application, Game and UserState in that order (observed through the release
// of the bound instances), before the new containers are built.
struct ReleaseProbe {
    std::string Name;
    std::vector<std::string>* Journal;
    ~ReleaseProbe() { Journal->push_back(Name); }
};

TEST_F(DependencyScopeTest, ClearEmptiesTheScopesInOrder) {
    std::vector<std::string> journal;
    // Bound in the opposite order to the expected release, so a Clear that followed the order of
    // binding would give a different journal. The scopes hold the only references, hence each
    // destructor runs as its scope is emptied.
    DependencyScope::UserState().BindInstance(std::make_shared<ReleaseProbe>("UserState", &journal));
    DependencyScope::Game().BindInstance(std::make_shared<ReleaseProbe>("Game", &journal));
    DependencyScope::Application().BindInstance(std::make_shared<ReleaseProbe>("Application", &journal));
    DependencyScope::Clear();
    EXPECT_EQ(journal, (std::vector<std::string>{"Application", "Game", "UserState"}));
}

} // namespace LifecycleTest
