/*
 * Checks that aggregators and loggers bound in the application scope can be resolved through the
 * game scope, with a separate instance for each consumer. Inject calls the consumer's own Inject
 * method, which resolves its three members. A logger takes its source context from the type name
 * registered for the consumer being filled. The scopes are static, so each test binds in SetUp and
 * clears in TearDown.
 */
#include <gtest/gtest.h>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/errors/ErrorHandler.h"
#include "core/lifecycle/CoreBindings.h"
#include "core/lifecycle/DependencyScope.h"
#include "support/HeadlessWorld.h"

using App::Runtime::DependencyInjection::DependencyScope;
using namespace Core::Runtime::EngineTools::Aggregators;

namespace CoreBindingsTest {

class Consumer {
public:
    void Inject(Engine::Di::Injector& injector) {
        TaskAggregator = injector.Resolve<Core::Runtime::EngineTools::Aggregators::TaskAggregator>();
        SubscribeAggregator = injector.Resolve<Core::Runtime::EngineTools::Aggregators::SubscribeAggregator>();
        Logger = injector.Resolve<Engine::Logging::Logger>();
    }
    // The member has the same name as its type and hides it inside the class, which is why the
    // type is written out in full here and in Inject.
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::TaskAggregator> TaskAggregator;
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::SubscribeAggregator> SubscribeAggregator;
    std::shared_ptr<Engine::Logging::Logger> Logger;
};
// Adds nothing but a type of its own, so that a second name can be registered and show up in its
// logger.
class OtherConsumer : public Consumer {};

class CoreBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The error handler is bound first, ahead of the aggregators and the logger, and before
        // anything is resolved.
        DependencyScope::Application().BindInstance(std::make_shared<Core::Runtime::ErrorsHandling::ErrorHandler>());
        App::Runtime::DependencyInjection::BindAggregators(DependencyScope::Application());
        App::Runtime::DependencyInjection::BindLogger(DependencyScope::Application());
    }
    void TearDown() override { DependencyScope::Clear(); }
    Testing::HeadlessWorld World;
};

} // namespace CoreBindingsTest

GAMEHOST_TYPE_NAME(CoreBindingsTest::Consumer, "Games.Test.Logic.Consumer", "Test");
GAMEHOST_TYPE_NAME(CoreBindingsTest::OtherConsumer, "Games.Test.Logic.OtherConsumer", "Test");

namespace CoreBindingsTest {

TEST_F(CoreBindingsTest, EachConsumerFilledFromGameOwnsItsAggregatorsAndLogger) {
    Consumer first;
    OtherConsumer second;
    DependencyScope::Game().Inject(first);
    DependencyScope::Game().Inject(second);
    EXPECT_NE(first.TaskAggregator, second.TaskAggregator);
    EXPECT_NE(first.SubscribeAggregator, second.SubscribeAggregator);
    EXPECT_EQ(first.Logger->SourceContext(), "Games.Test.Logic.Consumer");
    EXPECT_EQ(second.Logger->SourceContext(), "Games.Test.Logic.OtherConsumer");

    int calls = 0;
    // Runs on the next frame, and just once: two ticks still leave the count at 1.
    first.TaskAggregator->LaunchOnNextFrame([&] { ++calls; });
    World.Tick(2);
    EXPECT_EQ(calls, 1) << "a resolved task aggregator runs on the world's frame loop";
    first.TaskAggregator->Terminate();
    second.TaskAggregator->Terminate();
}

TEST_F(CoreBindingsTest, NothingIsFoundAfterClear) {
    // TearDown clears the scopes a second time, so Clear has to accept scopes that are already
    // empty.
    DependencyScope::Clear();
    EXPECT_THROW(DependencyScope::Game().Resolve<TaskAggregator>(), Engine::Di::InjectionException);
    EXPECT_THROW(DependencyScope::Application().Resolve<Engine::Logging::Logger>(), Engine::Di::InjectionException);
}

} // namespace CoreBindingsTest
