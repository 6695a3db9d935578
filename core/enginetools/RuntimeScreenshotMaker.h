#pragma once
// Screenshots from running code (debug tools). The capture runs as a routine on the kept
// DebugRoutineProcessor, so it needs no object of the caller's.
#include <functional>
#include <memory>

#include "engine/render/Texture.h"
#include "engine/scene/SceneObject.h"

namespace Core::Runtime::EngineTools {

class RuntimeScreenshotMaker : public Engine::Component {
public:
    using Callback = std::function<void(std::shared_ptr<Engine::Render::Texture>)>;

    // Waits for the end of the current frame, after it was rendered, captures the screen into a
    // new texture of the screen's size and passes it to callback. A missing callback is refused
    // with ArgumentNullException; a failure of the callback goes to the engine log.
    static void CaptureScreenshot(Callback callback);
};

} // namespace Core::Runtime::EngineTools

GAMEHOST_TYPE_NAME(Core::Runtime::EngineTools::RuntimeScreenshotMaker, "Core.Runtime.EngineTools.RuntimeScreenshotMaker",
                   "Core");
