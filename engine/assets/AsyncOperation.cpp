/*
 * Lets coroutines wait for a load and read its outcome through handles that share one Operation.
 * Awaiting a pending handle puts its own address in the operation's waiter list, and Finish stores
 * the outcome and resumes the waiters in the order they came. A handle that is destroyed or
 * reassigned while it waits takes itself off that list. Scene loads give a SceneInstance, which
 * checks against the scene manager whether its scene is still the active one.
 */
#include "engine/assets/AsyncOperation.h"

#include <algorithm>
#include <utility>

#include "engine/scene/Scene.h"

namespace Engine::Assets {

namespace Detail {

void Operation::Finish(AsyncStatus status, std::exception_ptr failure) {
    Status = status;
    Failure = std::move(failure);
    // A resumed awaiter may end other awaiters' routines, which then leave this list.
    while (!Waiters.empty()) {
        // The waiter leaves the list and loses its coroutine before the resume, because resuming
        // may destroy the handle. Its destructor then finds nothing to deregister, and the pointer
        // isn't touched again.
        AsyncOperationHandle* waiter = Waiters.front();
        Waiters.erase(Waiters.begin());
        auto awaiting = std::exchange(waiter->_awaiting, {});
        awaiting.resume();
    }
}

} // namespace Detail

namespace {

const std::vector<Asset>& NoAssets() {
    static const std::vector<Asset> none;
    return none;
}

// The parameters are taken by value, so the coroutine keeps its own copies and may outlive the
// instance it was made from.
Tasks::Task ConfirmActive(SceneInstance instance, Tasks::CancellationToken token) {
    token.ThrowIfCancellationRequested();
    if (!instance.IsActive())
        throw InvalidOperationException("The scene '" + instance.Address() + "' is no longer loaded");
    co_return;
}

} // namespace

AsyncOperationHandle& AsyncOperationHandle::operator=(const AsyncOperationHandle& other) {
    if (this != &other) {
        // Must come before the state changes, as it searches the waiter list of the old operation.
        StopWaiting();
        _state = other._state;
    }
    return *this;
}

AsyncOperationHandle::~AsyncOperationHandle() { StopWaiting(); }

void AsyncOperationHandle::StopWaiting() noexcept {
    if (!_awaiting || !_state) return;
    auto& waiters = _state->Waiters;
    waiters.erase(std::remove(waiters.begin(), waiters.end(), this), waiters.end());
    _awaiting = {};
}

bool AsyncOperationHandle::IsValid() const {
    return _state && _state->Owner && !_state->Released && !_state->Unloaded;
}

bool AsyncOperationHandle::IsDone() const { return _state && _state->Status != AsyncStatus::Pending; }

AsyncStatus AsyncOperationHandle::Status() const { return _state ? _state->Status : AsyncStatus::None; }

std::exception_ptr AsyncOperationHandle::Failure() const { return _state ? _state->Failure : nullptr; }

int AsyncOperationHandle::Priority() const { return _state ? _state->Priority : 0; }

const std::vector<Asset>& AsyncOperationHandle::Assets() const {
    if (!_state || _state->Status != AsyncStatus::Succeeded || _state->Unloaded) return NoAssets();
    return _state->Result;
}

void AsyncOperationHandle::await_suspend(std::coroutine_handle<> awaiting) {
    _awaiting = awaiting;
    _state->Waiters.push_back(this);
}

void AsyncOperationHandle::await_resume() const {
    if (!_state) throw InvalidOperationException("The handle belongs to no load");
    if (_state->Failure) std::rethrow_exception(_state->Failure);
}

void AsyncOperationHandle::ThrowUnlessSucceeded() const {
    if (!_state || _state->Status != AsyncStatus::Succeeded)
        throw InvalidOperationException("The load has no result: it has not succeeded");
    if (_state->Unloaded) throw InvalidOperationException("The assets of the load were unloaded");
}

bool SceneInstance::IsActive() const {
    // The stored scene pointer may be stale, so it is compared first and its name is read only
    // once it matches the live active scene. The name then rules out a differently named scene at
    // the same memory address.
    return _scenes && _scene && &_scenes->ActiveScene() == _scene && _scene->Name() == _address;
}

Tasks::Task SceneInstance::ActivateAsync(Tasks::CancellationToken token) const {
    return ConfirmActive(*this, std::move(token));
}

SceneInstance SceneHandle::Result() const {
    ThrowUnlessSucceeded();
    return SceneInstance(_state->Scenes, _state->LoadedScene, _state->Keys.front());
}

} // namespace Engine::Assets
