/*
 * Takes a screenshot by starting a routine on the DebugRoutineProcessor that waits for the frame
 * to be rendered, captures the screen and hands the texture to the callback. The wait is a
 * subscription to the world's rendered event, which EndOfFrame adds on suspension and removes on
 * resumption or destruction.
 */
#include "core/enginetools/RuntimeScreenshotMaker.h"

#include <coroutine>

#include "core/enginetools/DebugRoutineProcessor.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/FrameLoop.h"
#include "engine/platform/Screen.h"
#include "engine/render/ScreenCapture.h"

namespace Core::Runtime::EngineTools {

namespace {

// Completes once the frame in progress has been rendered, before the frame ends. Destroying a
// waiting routine withdraws the wait.
class EndOfFrame {
public:
    EndOfFrame() = default;
    // The handler captures this object's address, so a copy would carry a handler that points at
    // the original.
    EndOfFrame(const EndOfFrame&) = delete;
    EndOfFrame& operator=(const EndOfFrame&) = delete;
    ~EndOfFrame() { Withdraw(); }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        _world = &Engine::World::Current();
        _awaiting = awaiting;
        _handler = Engine::Delegate<void()>([this] {
            // Withdrawing must come first: resuming can run the coroutine to its end and destroy
            // this object, so no member may be touched afterwards.
            Withdraw();
            _awaiting.resume();
        });
        _world->OnFrameRendered().Add(_handler);
    }
    void await_resume() const noexcept {}

private:
    void Withdraw() {
        if (!_world) return;
        _world->OnFrameRendered().Remove(_handler);
        _world = nullptr;
    }

    Engine::World* _world = nullptr;
    std::coroutine_handle<> _awaiting;
    Engine::Delegate<void()> _handler;
};

Engine::Tasks::Task Capture(RuntimeScreenshotMaker::Callback callback) {
    EndOfFrame endOfFrame;
    co_await endOfFrame;
    // The size is read after the wait, so a resize during the frame is taken into account.
    auto texture = Engine::Render::ScreenCapture::Capture(Engine::Platform::Screen::Width(),
                                                          Engine::Platform::Screen::Height());
    callback(std::move(texture));
}

} // namespace

void RuntimeScreenshotMaker::CaptureScreenshot(Callback callback) {
    // Checked here so that the caller gets the exception; inside the routine it would only reach
    // the log.
    if (!callback) throw Engine::ArgumentNullException("callback");
    DebugRoutineProcessor::Instance().StartRoutine(
        [callback = std::move(callback)]() -> Engine::Tasks::Task { return Capture(callback); });
}

} // namespace Core::Runtime::EngineTools
