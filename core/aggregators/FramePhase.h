#pragma once
#include "engine/base/TypeName.h"

namespace Core::Runtime::EngineTools::Aggregators {

// The phase of the frame at which a frame wait of a TaskAggregator routine completes.
enum class FramePhase {
    Regular,    // with the scene components' regular per-frame callbacks, before them
    BeforeLate, // after the regular per-frame callbacks, before the late ones
    AfterLate,  // after the late per-frame callbacks, before the frame is rendered
};

} // namespace Core::Runtime::EngineTools::Aggregators

GAMEHOST_TYPE_NAME(Core::Runtime::EngineTools::Aggregators::FramePhase, "Core.Runtime.EngineTools.Aggregators.FramePhase",
                   "Core");
