/*
 * Registers the aggregators and the logger with the container it is given. Nothing is created
 * here: the lambdas run when a consumer asks for the service.
 */
#include "core/lifecycle/CoreBindings.h"

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/errors/ErrorHandler.h"
#include "engine/log/Logger.h"

namespace App::Runtime::DependencyInjection {

using Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Core::Runtime::ErrorsHandling::ErrorHandler;

void BindAggregators(Engine::Di::Injector& application) {
    application.BindTransient<SubscribeAggregator>();
    // The factory looks up the ErrorHandler through the injector passed to it, at the time the
    // aggregator is requested.
    application.BindTransient<TaskAggregator>(
        [](Engine::Di::Injector& injector) { return std::make_shared<TaskAggregator>(injector.Resolve<ErrorHandler>()); });
}

void BindLogger(Engine::Di::Injector& application) {
    application.BindFactory<Engine::Logging::Logger>([](const Engine::Di::InjectContext& context) {
        // A request without a requester has a null pointer here, and the logger then gets an empty
        // source context.
        std::string sourceContext = context.Requester ? std::string(context.Requester->Identity.FullName) : std::string();
        return std::make_shared<Engine::Logging::Logger>(Engine::Logging::Log::ForContext(std::move(sourceContext)));
    });
}

} // namespace App::Runtime::DependencyInjection
