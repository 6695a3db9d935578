#include "core/enginetools/DebugRoutineProcessor.h"

#include <algorithm>
#include <coroutine>
#include <utility>

#include "engine/base/Exceptions.h"
#include "engine/log/EngineLog.h"

namespace Core::Runtime::EngineTools {

namespace {

Engine::Ref<DebugRoutineProcessor>& CurrentInstance() {
    static Engine::Ref<DebugRoutineProcessor> instance;
    return instance;
}

// The processor's hold on one routine: a coroutine that starts at once, awaits the routine's
// task and stays suspended at its end until the processor lets go of it. Destroying it destroys
// the task it awaits, and with that every wait of the routine.
class Runner {
public:
    struct promise_type {
        Runner get_return_object() noexcept { return Runner(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { Engine::EngineLog::Exception(std::current_exception()); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Runner() = default;
    Runner(Runner&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Runner& operator=(Runner&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Runner() {
        if (_handle) _handle.destroy();
    }
    bool Done() const { return _handle && _handle.done(); }

private:
    explicit Runner(Handle handle) : _handle(handle) {}
    Handle _handle;
};

// Reports a failure the moment it happens, not when the slot is pruned.
Runner Run(const DebugRoutineProcessor::Routine& routine) {
    try {
        Engine::Tasks::Task task = routine();
        co_await task;
    } catch (...) {
        auto failure = std::current_exception();
        if (!Engine::IsCancellation(failure)) Engine::EngineLog::Exception(failure);
    }
}

} // namespace

struct DebugRoutineProcessor::Slot {
    Routine Body; // never moved once the runner refers to it
    Runner Running;
};

DebugRoutineProcessor& DebugRoutineProcessor::Instance() {
    auto& instance = CurrentInstance();
    if (auto* live = instance.Get()) return *live;
    auto* object = Engine::SceneObject::Create("-DebugRoutineProcessor");
    Engine::KeepAlive(object);
    auto* processor = object->AddComponent<DebugRoutineProcessor>();
    instance = Engine::Ref<DebugRoutineProcessor>(processor);
    return *processor;
}

void DebugRoutineProcessor::StartRoutine(Routine routine) {
    if (!routine) throw Engine::ArgumentNullException("routine");
    Prune();
    auto slot = std::make_unique<Slot>();
    slot->Body = std::move(routine);
    Slot& started = *slot;
    _routines.push_back(std::move(slot));
    started.Running = Run(started.Body); // runs up to the routine's first wait
    Prune();
}

void DebugRoutineProcessor::StopAllRoutines() {
    auto routines = std::move(_routines);
    _routines.clear();
    routines.clear(); // destroys the frames, and with them their waits
}

int DebugRoutineProcessor::RunningRoutineCount() const {
    return static_cast<int>(std::count_if(_routines.begin(), _routines.end(),
                                          [](const auto& slot) { return !slot->Running.Done(); }));
}

void DebugRoutineProcessor::Prune() {
    std::erase_if(_routines, [](const auto& slot) { return slot->Running.Done(); });
}

void DebugRoutineProcessor::Update() { Prune(); }

void DebugRoutineProcessor::OnDestroy() {
    StopAllRoutines();
    auto& instance = CurrentInstance();
    if (instance.Raw() == this) instance = nullptr;
}

} // namespace Core::Runtime::EngineTools
