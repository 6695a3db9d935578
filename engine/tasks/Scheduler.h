#pragma once
// The main-thread scheduler of the task library. The frame loop runs each phase of a frame
// through RunPhase; routines waiting for that phase continue there.
namespace Engine::Tasks {

enum class LoopPhase { Physics, Regular, BeforeLate, AfterLate };

struct PhaseTime {
    float DeltaTime = 0.0f;         // scaled frame (or fixed step) time
    float UnscaledDeltaTime = 0.0f; // unscaled frame time
};

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the running world; none outside a world.
    static Scheduler* Current();
    static void SetCurrent(Scheduler* scheduler);

    void RunPhase(LoopPhase phase, const PhaseTime& time);
};

} // namespace Engine::Tasks
