/*
 * Tests the dependency container: instances, transients and factories are bound by type, and
 * Resolve finds the binding, builds what is needed and returns a shared pointer. Small helper
 * types ask for their dependencies through a static Create or an Inject method. The logger factory
 * makes the current requester visible, because the logger it returns carries the requester's type
 * name; many tests read that name to follow nested construction, failures and parent containers.
 * The remaining tests cover error messages, parent fallback and unbinding.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/di/Injector.h"
#include "engine/log/Logger.h"

namespace DiTest {

using Engine::Di::InjectContext;
using Engine::Di::InjectionException;
using Engine::Di::Injector;
using Engine::Logging::Logger;

struct Service {
    // Tests that build their own Service overwrite the default to tell one factory call from the
    // next.
    int Value = 7;
};

struct IFirst {
    virtual ~IFirst() = default;
    virtual int First() const = 0;
};
struct ISecond {
    virtual ~ISecond() = default;
    virtual int Second() const = 0;
};
// Two bases, so the second contract's pointer differs from the object's address.
struct Both : IFirst, ISecond {
    int First() const override { return 1; }
    int Second() const override { return 2; }
};

struct Counter {
    // Static, so the count carries over between tests; a test that checks it has to reset it
    // first.
    static inline int Constructed = 0;
    Counter() { ++Constructed; }
};

// A transient with constructor arguments resolved by its own Create.
struct WithCreate {
    std::shared_ptr<Service> Dependency;
    Logger Log;
    // The container calls this to build the object and passes itself in. Whatever is resolved here
    // is requested on behalf of WithCreate, not of the object that asked for a WithCreate.
    static std::shared_ptr<WithCreate> Create(Injector& injector) {
        auto object = std::make_shared<WithCreate>();
        object->Dependency = injector.Resolve<Service>();
        object->Log = *injector.Resolve<Logger>();
        return object;
    }
};

// A class with injected members.
struct Consumer {
    std::shared_ptr<Service> _service;
    Logger _logger;
    std::shared_ptr<WithCreate> _transient;
    // Resolved after the nested transient has been built, to show that the requester is Consumer
    // again by then.
    Logger _loggerAfter;
    // Off by default, so that tests which bind no WithCreate can still inject a Consumer.
    bool WithTransient = false;
    void Inject(Injector& injector) {
        // Service is asked for first, so a container without one fails here, before any logger is
        // requested.
        _service = injector.Resolve<Service>();
        _logger = *injector.Resolve<Logger>();
        if (WithTransient) {
            _transient = injector.Resolve<WithCreate>();
            _loggerAfter = *injector.Resolve<Logger>();
        }
    }
};

// A transient filled by the container after default construction.
struct AutoFilled {
    std::shared_ptr<Service> _service;
    // Shows that the container fills the object exactly once.
    int InjectCalls = 0;
    void Inject(Injector& injector) {
        ++InjectCalls;
        _service = injector.Resolve<Service>();
    }
};

struct Throwing {
    void Inject(Injector& injector) {
        (void)injector.Resolve<Logger>();
        // Thrown in the middle of an injection, after a successful Resolve, so the container has a
        // requester to put back.
        throw Engine::InvalidOperationException("inject failed");
    }
};

// Asks for itself while being built. The container has to stop the second request, or the
// recursion would not end.
struct Cyclic {
    static std::shared_ptr<Cyclic> Create(Injector& injector) {
        (void)injector.Resolve<Cyclic>();
        return std::make_shared<Cyclic>();
    }
};

// An empty marker type: what matters is which container binds it, not what it holds.
struct OnlyInChild {};
struct NeedsChildThing {
    static std::shared_ptr<NeedsChildThing> Create(Injector& injector) {
        (void)injector.Resolve<OnlyInChild>();
        return std::make_shared<NeedsChildThing>();
    }
};

// Stays without a binding in the tests for failed requests, but the UnbindAll test does bind it,
// in the parent.
struct Unbound {};

} // namespace DiTest

// Declared names fix the text that error messages and logger contexts are compared with. The
// helper types without one here are those whose names no test checks.
GAMEHOST_TYPE_NAME(DiTest::Service, "Tests.Di.Service", "Tests");
GAMEHOST_TYPE_NAME(DiTest::Consumer, "Tests.Di.Consumer", "Tests");
GAMEHOST_TYPE_NAME(DiTest::WithCreate, "Tests.Di.WithCreate", "Tests");
GAMEHOST_TYPE_NAME(DiTest::Throwing, "Tests.Di.Throwing", "Tests");
GAMEHOST_TYPE_NAME(DiTest::Unbound, "Tests.Di.Unbound", "Tests");
GAMEHOST_TYPE_NAME(DiTest::Cyclic, "Tests.Di.Cyclic", "Tests");
GAMEHOST_TYPE_NAME(DiTest::OnlyInChild, "Tests.Di.OnlyInChild", "Tests");

namespace DiTest {
namespace {

// The shell's logger binding: each requester gets a logger for its own type name.
void BindLoggerFactory(Injector& injector, std::shared_ptr<std::vector<std::string>> seen = nullptr) {
    // One core serves all loggers from this binding. The lambda holds it and the optional list by
    // value, because the binding outlives this function call.
    auto core = std::make_shared<Engine::Logging::LogCore>();
    injector.BindFactory<Logger>([core, seen](const InjectContext& context) {
        std::string sourceContext = context.Requester ? std::string(context.Requester->Identity.FullName) : "<none>";
        if (seen) seen->push_back(sourceContext);
        return std::make_shared<Logger>(core, sourceContext);
    });
}

TEST(Injector, SingleInstanceAnswersEveryRequest) {
    Injector injector;
    auto service = std::make_shared<Service>();
    injector.BindInstance(service);
    EXPECT_TRUE(injector.HasBinding<Service>());
    EXPECT_EQ(injector.Resolve<Service>(), service);
    EXPECT_EQ(injector.Resolve<Service>(), service);
    // TryResolve gives the same instance as Resolve; the two differ only when a request cannot be
    // answered.
    EXPECT_EQ(injector.TryResolve<Service>(), service);
}

TEST(Injector, SingleInstanceUnderContractTypes) {
    Injector injector;
    auto both = std::make_shared<Both>();
    // The first type is the object's own and the others are extra contracts for it. All three
    // requests lead to the same object.
    injector.BindInstance<Both, IFirst, ISecond>(both);
    EXPECT_EQ(injector.Resolve<Both>(), both);
    EXPECT_EQ(injector.Resolve<IFirst>().get(), static_cast<IFirst*>(both.get()));
    // The ISecond part lies at a different address than the object, so the container must convert
    // the pointer for each contract. The virtual call on the next line would go wrong on an
    // unconverted pointer.
    EXPECT_EQ(injector.Resolve<ISecond>().get(), static_cast<ISecond*>(both.get()));
    EXPECT_EQ(injector.Resolve<ISecond>()->Second(), 2);
    EXPECT_EQ(injector.Resolve<IFirst>()->First(), 1);
}

TEST(Injector, NonOwningInstanceIsNotReleasedByTheContainer) {
    Both both; // owned here, as a scene owns its components
    {
        Injector injector;
        // A raw pointer binds without taking ownership, so the object must outlive the container,
        // as the inner block ensures.
        injector.BindInstance<Both, ISecond>(&both);
        EXPECT_EQ(injector.Resolve<Both>().get(), &both);
        EXPECT_EQ(injector.Resolve<ISecond>().get(), static_cast<ISecond*>(&both));
        injector.UnbindAll();
    }
    EXPECT_EQ(both.Second(), 2); // still alive; ASan would report a double free otherwise
}

TEST(Injector, NullInstanceFails) {
    Injector injector;
    EXPECT_THROW(injector.BindInstance(std::shared_ptr<Service>()), Engine::ArgumentNullException);
    EXPECT_THROW(injector.BindInstance(static_cast<Service*>(nullptr)), Engine::ArgumentNullException);
    // The refused calls leave no half-made binding behind.
    EXPECT_FALSE(injector.HasBinding<Service>());
}

TEST(Injector, TwoRequestsForATransientReturnTwoInstances) {
    Injector injector;
    Counter::Constructed = 0;
    injector.BindTransient<Counter>();
    EXPECT_EQ(Counter::Constructed, 0); // nothing is made at binding
    auto first = injector.Resolve<Counter>();
    auto second = injector.Resolve<Counter>();
    // Both results are still held, so different pointers really mean two objects and not one
    // address used twice.
    EXPECT_NE(first, second);
    EXPECT_EQ(Counter::Constructed, 2);
}

TEST(Injector, TransientCreateResolvesItsArgumentsAsItsOwnRequester) {
    Injector injector;
    auto service = std::make_shared<Service>();
    injector.BindInstance(service);
    BindLoggerFactory(injector);
    injector.BindTransient<WithCreate>();
    auto made = injector.Resolve<WithCreate>();
    EXPECT_EQ(made->Dependency, service);
    // The outer request came from the test and had no requester; the name comes from the transient
    // that was under construction.
    EXPECT_EQ(made->Log.SourceContext(), "Tests.Di.WithCreate");
    EXPECT_NE(injector.Resolve<WithCreate>(), made);
}

TEST(Injector, TransientWithInjectIsFilledAfterConstruction) {
    Injector injector;
    auto service = std::make_shared<Service>();
    injector.BindInstance(service);
    // AutoFilled has no Create, so the container default-constructs it and then calls its Inject.
    injector.BindTransient<AutoFilled>();
    auto made = injector.Resolve<AutoFilled>();
    EXPECT_EQ(made->_service, service);
    EXPECT_EQ(made->InjectCalls, 1);
}

TEST(Injector, TransientWithExplicitFactory) {
    Injector injector;
    injector.BindInstance(std::make_shared<Service>());
    int calls = 0;
    // Joins the instance bound above instead of replacing it; the later binding does not win.
    injector.BindTransient<Service>(std::function<std::shared_ptr<Service>(Injector&)>([&calls](Injector&) {
        ++calls;
        auto made = std::make_shared<Service>();
        made->Value = calls;
        return made;
    }));
    // Two bindings of one type in one container: ambiguous.
    EXPECT_THROW(injector.Resolve<Service>(), InjectionException);

    Injector other;
    other.BindTransient<Service>([&calls](Injector&) { return std::make_shared<Service>(Service{++calls * 10}); });
    // The first value is 10 only if calls was still 0, so the ambiguous Resolve above failed
    // without running its factory.
    EXPECT_EQ(other.Resolve<Service>()->Value, 10);
    EXPECT_EQ(other.Resolve<Service>()->Value, 20);
}

TEST(Injector, MultipleMatchesMessageNamesTheType) {
    Injector injector;
    injector.BindInstance(std::make_shared<Service>());
    injector.BindInstance(std::make_shared<Service>());
    try {
        injector.Resolve<Service>();
        // Fails the test when nothing is thrown; without it, a Resolve that succeeded would pass
        // unnoticed.
        FAIL() << "expected a failure";
    } catch (const InjectionException& error) {
        EXPECT_EQ(error.Message(), "Found multiple matches when only one was expected for type 'Tests.Di.Service'");
    }
}

TEST(Injector, InjectGivesTheFactoryTheObjectsType) {
    Injector injector;
    auto seen = std::make_shared<std::vector<std::string>>();
    // The list is shared with the factory and receives one name per logger request, in request
    // order.
    BindLoggerFactory(injector, seen);
    injector.BindInstance(std::make_shared<Service>());
    injector.BindTransient<WithCreate>();

    struct Case {
        bool WithTransient;
        std::vector<std::string> Expected;
    };
    const Case cases[] = {
        {false, {"Tests.Di.Consumer"}},
        // The transient made inside names itself; the consumer is the requester again afterwards.
        {true, {"Tests.Di.Consumer", "Tests.Di.WithCreate", "Tests.Di.Consumer"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.WithTransient);
        // The injector and the list serve both cases, so names from the first would otherwise show
        // up in the second.
        seen->clear();
        Consumer consumer;
        consumer.WithTransient = testCase.WithTransient;
        injector.Inject(consumer);
        EXPECT_EQ(*seen, testCase.Expected);
        EXPECT_EQ(consumer._logger.SourceContext(), "Tests.Di.Consumer");
        EXPECT_NE(consumer._service, nullptr);
        if (testCase.WithTransient) {
            EXPECT_EQ(consumer._transient->Log.SourceContext(), "Tests.Di.WithCreate");
            EXPECT_EQ(consumer._loggerAfter.SourceContext(), "Tests.Di.Consumer");
        }
    }
    // Once the outermost injection is over there is no requester left.
    EXPECT_FALSE(injector.CurrentRequester().has_value());
}

TEST(Injector, DirectResolveHasNoRequester) {
    Injector injector;
    BindLoggerFactory(injector);
    EXPECT_EQ(injector.Resolve<Logger>()->SourceContext(), "<none>");
}

TEST(Injector, InjectAsNamesAnExplicitRequester) {
    Injector injector;
    BindLoggerFactory(injector);
    injector.BindInstance(std::make_shared<Service>());
    Consumer consumer;
    // The object filled is a Consumer, yet the logger is named after WithCreate: the key passed in
    // decides, not the object's type.
    injector.InjectAs(consumer, Engine::TypeKey::Of<WithCreate>());
    EXPECT_EQ(consumer._logger.SourceContext(), "Tests.Di.WithCreate");
}

TEST(Injector, RequesterIsRestoredWhenInjectFails) {
    Injector injector;
    BindLoggerFactory(injector);
    Throwing throwing;
    EXPECT_THROW(injector.Inject(throwing), Engine::InvalidOperationException);
    // The exception leaves through Inject, so the requester has to be cleared on that path too.
    // Otherwise the direct Resolve below would be credited to Throwing.
    EXPECT_FALSE(injector.CurrentRequester().has_value());
    EXPECT_EQ(injector.Resolve<Logger>()->SourceContext(), "<none>");
}

TEST(Injector, InjectIntoNullFails) {
    Injector injector;
    EXPECT_THROW(injector.Inject(static_cast<Consumer*>(nullptr)), Engine::ArgumentNullException);
}

TEST(Injector, UnanswerableRequestNamesTheType) {
    Injector injector;
    EXPECT_FALSE(injector.HasBinding<Unbound>());
    // For a missing binding, TryResolve returns null where Resolve throws.
    EXPECT_EQ(injector.TryResolve<Unbound>(), nullptr);
    try {
        injector.Resolve<Unbound>();
        FAIL() << "expected a failure";
    } catch (const Engine::InvalidOperationException& error) {
        EXPECT_EQ(error.Message(), "Unable to resolve 'Tests.Di.Unbound'");
        // The error is caught by its base class, but Type() still names the class that was thrown.
        EXPECT_EQ(error.Type().FullName, "Engine.Di.InjectionException");
    }
}

TEST(Injector, UnanswerableRequestWhileInjectingNamesTheRequester) {
    Injector injector;
    BindLoggerFactory(injector);
    Consumer consumer; // wants a Service, which is not bound
    try {
        injector.Inject(consumer);
        FAIL() << "expected a failure";
    } catch (const InjectionException& error) {
        // With a requester present, the message also says which object was being built; the direct
        // request in the test above has no such ending.
        EXPECT_EQ(error.Message(), "Unable to resolve 'Tests.Di.Service' while building object with type 'Tests.Di.Consumer'");
    }
}

TEST(Injector, CircularTransientFails) {
    Injector injector;
    injector.BindTransient<Cyclic>();
    try {
        // The first request starts a Cyclic, whose Create requests another. The container sees the
        // type already under construction and throws before Create can return.
        injector.Resolve<Cyclic>();
        FAIL() << "expected a failure";
    } catch (const InjectionException& error) {
        EXPECT_EQ(error.Message(), "Circular dependency while constructing 'Tests.Di.Cyclic'");
    }
    // The construction stack was unwound: a fresh binding works.
    Injector other;
    other.BindTransient<Counter>();
    EXPECT_NE(other.Resolve<Counter>(), nullptr);
}

TEST(Injector, ChildFallsBackToItsParent) {
    Injector parent;
    auto child = parent.CreateChild();
    EXPECT_EQ(child->Parent(), &parent);
    auto inParent = std::make_shared<Service>();
    // Bound after the child was created, so the child must look the parent up at each request and
    // cannot work from a copy of its bindings.
    parent.BindInstance(inParent);
    child->BindInstance(std::make_shared<OnlyInChild>());

    EXPECT_EQ(child->Resolve<Service>(), inParent);
    EXPECT_TRUE(child->HasBinding<Service>());
    // Passing false limits the question to the child's own bindings.
    EXPECT_FALSE(child->HasBinding<Service>(false));
    // Lookup goes upward only: a parent never sees what its child binds.
    EXPECT_FALSE(parent.HasBinding<OnlyInChild>());
    EXPECT_EQ(parent.TryResolve<OnlyInChild>(), nullptr);
    EXPECT_THROW(parent.Resolve<OnlyInChild>(), InjectionException);
}

TEST(Injector, ChildBindingShadowsTheParents) {
    Injector parent;
    Injector child(&parent);
    auto inParent = std::make_shared<Service>();
    auto inChild = std::make_shared<Service>();
    parent.BindInstance(inParent);
    child.BindInstance(inChild);
    // Two bindings of a type in one container are ambiguous, but on different levels the nearest
    // one wins and the parent's is not counted.
    EXPECT_EQ(child.Resolve<Service>(), inChild);
    EXPECT_EQ(parent.Resolve<Service>(), inParent);
}

TEST(Injector, ParentTransientConstructsThroughTheParent) {
    Injector parent;
    Injector child(&parent);
    parent.BindTransient<NeedsChildThing>();
    child.BindInstance(std::make_shared<OnlyInChild>());
    // The transient is the parent's: its arguments come from the parent, which lacks OnlyInChild.
    EXPECT_THROW(child.Resolve<NeedsChildThing>(), InjectionException);
    // Only the parent changes here, and the same request to the child now succeeds.
    parent.BindInstance(std::make_shared<OnlyInChild>());
    EXPECT_NE(child.Resolve<NeedsChildThing>(), nullptr);
}

TEST(Injector, ParentFactorySeesTheRequesterOfTheChildsInjection) {
    Injector parent;
    Injector child(&parent);
    // The logger comes from the parent and the service from the child, so one injection draws on
    // both. The requester set by the child has to reach the parent's factory.
    BindLoggerFactory(parent);
    child.BindInstance(std::make_shared<Service>());
    Consumer consumer;
    child.Inject(consumer);
    EXPECT_EQ(consumer._logger.SourceContext(), "Tests.Di.Consumer");
}

TEST(Injector, FactoryContextNamesTheHolderAndTheRequestedType) {
    Injector parent;
    Injector child(&parent);
    Injector* holder = nullptr;
    std::string requested;
    parent.BindFactory<Service>([&](const InjectContext& context) {
        // The context carries the container that holds the binding, not the child where the
        // request began.
        holder = &context.Container;
        requested = std::string(context.Requested.Identity.FullName);
        return std::make_shared<Service>();
    });
    child.Resolve<Service>();
    EXPECT_EQ(holder, &parent);
    EXPECT_EQ(requested, "Tests.Di.Service");
}

TEST(Injector, FactoryReturningNullFailsResolve) {
    Injector injector;
    injector.BindFactory<Service>([](const InjectContext&) { return std::shared_ptr<Service>(); });
    // A null from a factory counts as an unanswered request: Resolve throws, and TryResolve passes
    // the null on.
    EXPECT_THROW(injector.Resolve<Service>(), InjectionException);
    EXPECT_EQ(injector.TryResolve<Service>(), nullptr);
}

TEST(Injector, UnbindAllRemovesEveryBindingAndReleasesInstances) {
    Injector parent;
    Injector child(&parent);
    auto service = std::make_shared<Service>();
    std::weak_ptr<Service> watch = service;
    // Moving the pointer in leaves the container as the only owner. With a copy kept in the test,
    // the weak pointer could not expire and the release would go unseen.
    child.BindInstance(std::move(service));
    child.BindTransient<Counter>();
    parent.BindInstance(std::make_shared<Unbound>());

    child.UnbindAll();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(child.HasBinding<Service>());
    EXPECT_THROW(child.Resolve<Service>(), InjectionException);
    EXPECT_THROW(child.Resolve<Counter>(), InjectionException);
    // The parent keeps its own bindings, and the child still falls back to them.
    EXPECT_NE(child.Resolve<Unbound>(), nullptr);

    parent.UnbindAll();
    // The child's fallback stores nothing: what it resolved from the parent a moment ago is gone
    // with the parent's bindings.
    EXPECT_THROW(child.Resolve<Unbound>(), InjectionException);
    // A container stays usable after UnbindAll.
    child.BindInstance(std::make_shared<Service>());
    EXPECT_NE(child.Resolve<Service>(), nullptr);
}

} // namespace
} // namespace DiTest
