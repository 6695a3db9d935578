#pragma once
// One frame: input, fixed physics steps, Regular (tasks then component updates), BeforeLate,
// LateUpdate, AfterLate, rendering, end of frame (deferred destroys, scene loads).
#include <memory>

#include "engine/base/Signal.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Touch.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"

namespace Engine {

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render() = 0;
};

class NullRenderer : public IRenderer {
public:
    void Render() override { ++FramesRendered; }
    long long FramesRendered = 0;
};

struct WorldOptions {
    float FixedDeltaTime = 0.02f;
};

// The running engine: scenes, frame loop, time, input and the task scheduler. One world is
// current at a time; the application creates one, and so does every test fixture.
class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* TryCurrent();

    // Runs one frame of dt seconds of real time.
    void Tick(float dt);

    SceneManager& Scenes() { return *_scenes; }
    Tasks::Scheduler& Scheduler() { return _scheduler; }
    Input::Keyboard& Keyboard() { return _keyboard; }
    Input::TouchInput& Touch() { return _touch; }
    TimeState& TimeData() { return _time; }
    void SetRenderer(std::shared_ptr<IRenderer> renderer) { _renderer = std::move(renderer); }
    IRenderer& Renderer() { return *_renderer; }

    // The physics layer steps here, once per fixed step, after the components' PhysicsStep.
    Signal<float>& OnFixedStep() { return _onFixedStep; }
    // Raised at the start of every frame, before input is read (backends poll events here).
    Signal<>& OnFrameStart() { return _onFrameStart; }
    // Raised once the frame has been rendered, before deferred destroys and scene loads.
    Signal<>& OnFrameRendered() { return _onFrameRendered; }
    // Raised in every world's frame just before the renderer draws, headless too: where the
    // render pipeline's begin-of-frame callback hooks in.
    static Signal<>& BeforeRender();

private:
    World* _previous;
    TimeState _time;
    Tasks::Scheduler _scheduler;
    std::unique_ptr<SceneManager> _scenes;
    Input::Keyboard _keyboard;
    Input::TouchInput _touch;
    std::shared_ptr<IRenderer> _renderer;
    Signal<float> _onFixedStep;
    Signal<> _onFrameStart;
    Signal<> _onFrameRendered;
};

namespace Input {
Keyboard& CurrentKeyboard();
TouchInput& CurrentTouch();
} // namespace Input

} // namespace Engine
