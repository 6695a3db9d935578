#include "engine/tasks/WhenAll.h"

#include <coroutine>
#include <exception>

namespace Engine::Tasks {

namespace {

struct JoinState {
    std::size_t Remaining = 0;
    std::coroutine_handle<> Waiter;
    std::exception_ptr FirstFailure;
};

// Hands control to the waiting routine by transfer and stays suspended, so a waiter that goes
// on to destroy everything never returns into a frame that is gone.
struct ResumeWaiter {
    std::coroutine_handle<> Waiter;
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<>) const noexcept { return Waiter; }
    void await_resume() const noexcept {}
};

struct AllEnded {
    JoinState* State;
    bool await_ready() const noexcept { return State->Remaining == 0; }
    void await_suspend(std::coroutine_handle<> awaiting) const noexcept { State->Waiter = awaiting; }
    void await_resume() const noexcept {}
};

Task RunOne(Task& task, JoinState& state) {
    try {
        co_await task;
    } catch (...) {
        if (!state.FirstFailure) state.FirstFailure = std::current_exception();
    }
    if (--state.Remaining == 0 && state.Waiter) {
        ResumeWaiter resume{state.Waiter};
        co_await resume;
    }
}

// Owns the runner frames: they are started by hand rather than awaited, so no Task keeps them.
struct RunnerFrames {
    std::vector<Task::Handle> Handles;
    RunnerFrames() = default;
    RunnerFrames(const RunnerFrames&) = delete;
    RunnerFrames& operator=(const RunnerFrames&) = delete;
    ~RunnerFrames() {
        for (auto handle : Handles) handle.destroy();
    }
};

} // namespace

Task WhenAll(std::vector<Task> tasks) {
    JoinState state;
    state.Remaining = tasks.size();
    RunnerFrames runners;
    runners.Handles.reserve(tasks.size());
    for (auto& task : tasks) {
        Task runner = RunOne(task, state);
        runners.Handles.push_back(runner.Release());
    }
    for (auto handle : runners.Handles) handle.resume();
    AllEnded allEnded{&state};
    co_await allEnded;
    if (state.FirstFailure) std::rethrow_exception(state.FirstFailure);
}

} // namespace Engine::Tasks
