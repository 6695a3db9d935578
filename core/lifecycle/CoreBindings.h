#pragma once
// The core services every consumer takes from the Application scope: one task and one subscribe
// aggregator per consumer, and a logger whose source context is the class being filled.
#include "engine/di/Injector.h"

namespace App::Runtime::DependencyInjection {

// Each request builds a new aggregator; the task aggregator takes the ErrorHandler bound in the
// same container, so bind that first.
void BindAggregators(Engine::Di::Injector& application);

// Each request gets the process-wide logger for the requesting type's full name (no source
// context when the request comes from no type).
void BindLogger(Engine::Di::Injector& application);

} // namespace App::Runtime::DependencyInjection
