#pragma once
// The awaitable routine type of the task library.
//
// Tasks start lazily: calling a coroutine that returns a Task only builds its frame; the routine
// runs when it is awaited (or handed to Forget / the scheduler), and the awaiter goes on when it
// ends: at once when it ends without suspending, else from whoever resumed it last. The Task
// object owns the frame, so the frame never outlives
// the routine that awaits it, and destroying a suspended Task destroys the frame and with it
// every wait it has registered (waits deregister themselves), which keeps a routine torn down
// half-way safe.
//
// Failures travel as std::exception_ptr: a failure that escapes the routine is kept and rethrown
// at the awaiter's co_await.
//
// GCC 12 mishandles temporaries inside co_await expressions: name the awaitable first
// (`Task step = Step(); co_await step;`), never `co_await Step()` or a lambda built in place.
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/base/Exceptions.h"

namespace Engine::Tasks {

class Scheduler;

// Receives the failure of a routine nobody awaits; cancellations never reach it.
using FailureHandler = std::function<void(std::exception_ptr)>;

namespace Detail {

// Bookkeeping of a detached routine's frame held by the scheduler that owns it.
void AdoptRoutine(Scheduler* owner, void* frame);
void ReleaseRoutine(Scheduler* owner, void* frame);
// Calls the handler unless the failure is a cancellation; a throwing handler is contained.
void ReportFailure(const FailureHandler& handler, const std::exception_ptr& failure) noexcept;

struct PromiseBase {
    std::coroutine_handle<> Continuation;
    std::exception_ptr Failure;
    // True while the routine runs inside its awaiter's await_suspend.
    bool RunningInline = false;
    // Set for a detached routine: its frame destroys itself when it ends.
    bool Detached = false;
    FailureHandler OnFailure;
    Scheduler* Owner = nullptr;
    void* Frame = nullptr;

    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    ~PromiseBase() {
        if (Owner) ReleaseRoutine(Owner, Frame);
    }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            PromiseBase& promise = self.promise();
            // Ending inside the awaiter's await_suspend: that call carries on with the awaiter.
            if (promise.RunningInline) return std::noop_coroutine();
            if (promise.Continuation) return promise.Continuation;
            if (promise.Detached) {
                auto failure = std::move(promise.Failure);
                auto handler = std::move(promise.OnFailure);
                self.destroy();
                ReportFailure(handler, failure);
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { Failure = std::current_exception(); }
};

template <class T>
struct ValuePromise : PromiseBase {
    std::optional<T> Value;
    template <class U = T>
        requires std::is_convertible_v<U&&, T>
    void return_value(U&& value) {
        Value.emplace(std::forward<U>(value));
    }
};

template <>
struct ValuePromise<void> : PromiseBase {
    void return_void() noexcept {}
};

} // namespace Detail

template <class T>
class [[nodiscard]] BasicTask {
public:
    struct promise_type : Detail::ValuePromise<T> {
        BasicTask get_return_object() noexcept {
            return BasicTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    // A task without a routine; awaiting it fails with InvalidOperationException.
    BasicTask() = default;
    BasicTask(BasicTask&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    BasicTask& operator=(BasicTask&& other) noexcept {
        if (this != &other) {
            if (_handle) _handle.destroy();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    BasicTask(const BasicTask&) = delete;
    BasicTask& operator=(const BasicTask&) = delete;
    ~BasicTask() {
        if (_handle) _handle.destroy();
    }

    bool IsValid() const noexcept { return static_cast<bool>(_handle); }
    bool IsCompleted() const noexcept { return _handle && _handle.done(); }
    // The failure the routine ended with, once it has ended.
    std::exception_ptr Failure() const noexcept { return IsCompleted() ? _handle.promise().Failure : nullptr; }

    // The task is its own awaiter, so awaiting a named task builds no temporary.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    // The routine starts here rather than by symmetric transfer: without optimisation GCC makes
    // every transfer a nested call, so a loop of awaits that complete at once would grow the
    // stack until it overflows. A routine that ends at once lets the awaiter go on directly; one
    // that suspends resumes its awaiter by transfer when it ends, from its own resumer.
    bool await_suspend(std::coroutine_handle<> awaiting) noexcept {
        auto& promise = _handle.promise();
        promise.Continuation = awaiting;
        promise.RunningInline = true;
        _handle.resume();
        if (_handle.done()) return false;
        promise.RunningInline = false;
        return true;
    }
    T await_resume() {
        if (!_handle) throw InvalidOperationException("The task has no routine to await");
        auto& promise = _handle.promise();
        if (promise.Failure) std::rethrow_exception(promise.Failure);
        if constexpr (!std::is_void_v<T>) return std::move(*promise.Value);
    }

    // Gives up ownership of the frame (for detached starts).
    Handle Release() noexcept { return std::exchange(_handle, {}); }

private:
    explicit BasicTask(Handle handle) noexcept : _handle(handle) {}

    Handle _handle;
};

using Task = BasicTask<void>;
template <class T>
using TaskOf = BasicTask<T>;

namespace Detail {
template <class T>
void StartDetached(BasicTask<T> task, FailureHandler onFailure, Scheduler* owner) {
    auto handle = task.Release();
    if (!handle) return;
    auto& promise = handle.promise();
    if (handle.done()) { // already ran through an await: only its failure is left to report
        auto failure = promise.Failure;
        handle.destroy();
        ReportFailure(onFailure, failure);
        return;
    }
    promise.Detached = true;
    promise.OnFailure = std::move(onFailure);
    promise.Frame = handle.address();
    if (owner) {
        promise.Owner = owner;
        AdoptRoutine(owner, promise.Frame);
    }
    handle.resume(); // the frame may be gone after this
}
Scheduler* CurrentScheduler() noexcept;
} // namespace Detail

// Fire and forget: starts the task at once on the caller and lets it run to its end on its own.
// A failure goes to onFailure, a cancellation is dropped. The current scheduler keeps the frame
// and destroys it with itself if the routine is still waiting then.
template <class T>
void Forget(BasicTask<T> task, FailureHandler onFailure = {}) {
    Detail::StartDetached(std::move(task), std::move(onFailure), Detail::CurrentScheduler());
}

} // namespace Engine::Tasks
