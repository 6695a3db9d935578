#include "engine/tasks/Scheduler.h"

namespace Engine::Tasks {

namespace {
Scheduler* current = nullptr;
}

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() {
    if (current == this) current = nullptr;
}
Scheduler* Scheduler::Current() { return current; }
void Scheduler::SetCurrent(Scheduler* scheduler) { current = scheduler; }
void Scheduler::RunPhase(LoopPhase, const PhaseTime&) {}

} // namespace Engine::Tasks
