/*
 * Runs one frame of the current world and answers the static Time, Input and Application calls. A
 * World makes itself current when built and hands back to the one before it when destroyed, so
 * nested worlds must end in reverse order. Time and Input go through the current world and throw
 * when there is none. Application keeps its state apart from the worlds, so a quit request or a
 * pause outlasts the world it was made in.
 */
#include "engine/loop/FrameLoop.h"

#include <algorithm>

#include "engine/base/Exceptions.h"
#include "engine/loop/Application.h"

namespace Engine {

namespace {
World* current = nullptr;

struct ApplicationState {
    Signal<> OnLowMemory;
    Signal<> OnQuitting;
    bool QuitRequested = false;
    int ExitCode = 0;
    bool Paused = false;
    std::string PersistentDataPath = ".";
};

ApplicationState& AppState() {
    static ApplicationState state;
    return state;
}

TimeState& CurrentTime() {
    if (!current) throw InvalidOperationException("No world is running");
    return current->TimeData();
}
} // namespace

// _previous takes the old current before the body replaces it. The world and its scheduler become
// current before the scene manager is built, so code run by that construction already finds them.
World::World(WorldOptions options) : _previous(current), _renderer(std::make_shared<NullRenderer>()) {
    _time.FixedDeltaTime = options.FixedDeltaTime;
    current = this;
    Tasks::Scheduler::SetCurrent(&_scheduler);
    _scenes = std::make_unique<SceneManager>();
    SceneManager::SetCurrent(_scenes.get());
}

World::~World() {
    // Scenes go first, while time, input and the scheduler are still there for their hooks.
    _scenes.reset();
    // The previous world's scene manager and scheduler take over again, or none when this was the
    // outermost world.
    SceneManager::SetCurrent(_previous ? _previous->_scenes.get() : nullptr);
    Tasks::Scheduler::SetCurrent(_previous ? &_previous->_scheduler : nullptr);
    current = _previous;
}

World& World::Current() {
    if (!current) throw InvalidOperationException("No world is running");
    return *current;
}

World* World::TryCurrent() { return current; }

Signal<>& World::BeforeRender() {
    static Signal<> signal;
    return signal;
}

void World::Tick(float dt) {
    dt = std::max(dt, 0.0f);
    _onFrameStart.Invoke();
    _time.FrameCount++;
    _time.UnscaledDeltaTime = dt;
    // The cap comes before the scale and leaves unscaled time alone: a frame of 2 s at scale 1
    // gives DeltaTime 1/3 and UnscaledDeltaTime 2, so a step of 0.02 runs about 16 times, not 100.
    float clamped = std::min(dt, _time.MaximumDeltaTime);
    _time.DeltaTime = clamped * _time.TimeScale;
    _time.Time += _time.DeltaTime;
    _time.UnscaledTime += dt;

    _keyboard.BeginFrame();
    _touch.Update();

    _time.FixedAccumulator += _time.DeltaTime;
    _time.InFixedStep = true;
    // A frame of 0.05 s with a step of 0.02 runs two steps and leaves about 0.01 for the next
    // frame. The step is read anew on each pass, and the test above zero matters because
    // WorldOptions sets it unchecked: a zero step would loop for ever.
    while (_time.FixedDeltaTime > 0.0f && _time.FixedAccumulator >= _time.FixedDeltaTime) {
        _time.FixedAccumulator -= _time.FixedDeltaTime;
        _scheduler.RunPhase(Tasks::LoopPhase::Physics, {_time.FixedDeltaTime, _time.FixedDeltaTime});
        _scenes->RunPhysicsStep();
        _onFixedStep.Invoke(_time.FixedDeltaTime);
    }
    _time.InFixedStep = false;

    // DeltaTime was fixed at the top of the frame, so a time scale set by a task or component
    // shows from the next Tick.
    Tasks::PhaseTime phaseTime{_time.DeltaTime, _time.UnscaledDeltaTime};
    _scheduler.RunPhase(Tasks::LoopPhase::Regular, phaseTime);
    _scenes->RunUpdate();
    _scheduler.RunPhase(Tasks::LoopPhase::BeforeLate, phaseTime);
    _scenes->RunLateUpdate();
    _scheduler.RunPhase(Tasks::LoopPhase::AfterLate, phaseTime);
    BeforeRender().Invoke();
    _renderer->Render();
    _onFrameRendered.Invoke();
    _scenes->EndOfFrame();
}

namespace Input {
Keyboard& CurrentKeyboard() { return World::Current().Keyboard(); }
TouchInput& CurrentTouch() { return World::Current().Touch(); }
} // namespace Input

float Time::DeltaTime() { return CurrentTime().DeltaTime; }
float Time::UnscaledDeltaTime() { return CurrentTime().UnscaledDeltaTime; }
float Time::TimeSinceStart() { return CurrentTime().Time; }
float Time::UnscaledTimeSinceStart() { return CurrentTime().UnscaledTime; }
float Time::TimeScale() { return CurrentTime().TimeScale; }
void Time::SetTimeScale(float scale) {
    if (scale < 0.0f) throw ArgumentOutOfRangeException("scale", "Time scale can not be negative");
    CurrentTime().TimeScale = scale;
}
float Time::FixedDeltaTime() { return CurrentTime().FixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
    if (step <= 0.0f) throw ArgumentOutOfRangeException("step", "Fixed step must be positive");
    CurrentTime().FixedDeltaTime = step;
}
long long Time::FrameCount() { return CurrentTime().FrameCount; }
int Time::TargetFrameRate() { return CurrentTime().TargetFrameRate; }
void Time::SetTargetFrameRate(int framesPerSecond) { CurrentTime().TargetFrameRate = framesPerSecond; }
int Time::VSyncCount() { return CurrentTime().VSyncCount; }
void Time::SetVSyncCount(int count) { CurrentTime().VSyncCount = count; }
bool Time::InFixedStep() { return CurrentTime().InFixedStep; }

Signal<>& Application::OnLowMemory() { return AppState().OnLowMemory; }
Signal<>& Application::OnQuitting() { return AppState().OnQuitting; }

void Application::Quit(int exitCode) {
    // The request is only recorded here; a later call replaces the exit code.
    AppState().QuitRequested = true;
    AppState().ExitCode = exitCode;
}
bool Application::IsQuitRequested() { return AppState().QuitRequested; }
int Application::ExitCode() { return AppState().ExitCode; }
void Application::ResetQuitRequest() {
    AppState().QuitRequested = false;
    AppState().ExitCode = 0;
}

void Application::NotifyPause(bool paused) {
    // Stored first, so a pause hook that asks IsPaused gets the new value.
    AppState().Paused = paused;
    if (auto* world = World::TryCurrent()) world->Scenes().BroadcastApplicationPause(paused);
}

void Application::NotifyQuit() {
    AppState().OnQuitting.Invoke();
    if (auto* world = World::TryCurrent()) world->Scenes().BroadcastApplicationQuit();
}

void Application::NotifyLowMemory() { AppState().OnLowMemory.Invoke(); }
bool Application::IsPaused() { return AppState().Paused; }

const std::string& Application::PersistentDataPath() { return AppState().PersistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { AppState().PersistentDataPath = std::move(path); }

} // namespace Engine
