/*
 * Runs callbacks when a source is cancelled and lets tokens poll for it. Source, tokens and
 * registrations share one CancellationState through shared_ptr, so each can outlive the others.
 * Register stores a callback under a fresh id, a registration erases it by that id, and Cancel
 * sets the flag before draining the map. Nothing here locks, so one state must stay on one thread.
 */
#include "engine/tasks/Cancellation.h"

#include <map>
#include <utility>

#include "engine/base/Exceptions.h"

namespace Engine::Tasks {

namespace Detail {
struct CancellationState {
    bool Cancelled = false;
    // Starts at 1, so the id 0 of an empty or moved-from registration matches no callback.
    std::uint64_t NextId = 1;
    // Ordered by id, so callbacks run in registration order; a callback may register or remove
    // others while Cancel walks the map.
    std::map<std::uint64_t, std::function<void()>> Callbacks;
};
} // namespace Detail

CancellationRegistration::CancellationRegistration(std::shared_ptr<Detail::CancellationState> state, std::uint64_t id)
    : _state(std::move(state)), _id(id) {}

CancellationRegistration::~CancellationRegistration() { Dispose(); }

CancellationRegistration::CancellationRegistration(CancellationRegistration&& other) noexcept
    : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}

CancellationRegistration& CancellationRegistration::operator=(CancellationRegistration&& other) noexcept {
    if (this != &other) {
        // Removes the callback held so far; once its id is overwritten nothing could take it out.
        Dispose();
        _state = std::move(other._state);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

void CancellationRegistration::Dispose() {
    // Does nothing for a callback that ran or is running, as Cancel takes the entry out before
    // calling it.
    if (_state) _state->Callbacks.erase(_id);
    _state.reset();
    _id = 0;
}

bool CancellationToken::IsCancellationRequested() const { return _state && _state->Cancelled; }

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException();
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!_state || !callback) return {};
    if (_state->Cancelled) {
        // Runs in the caller's stack, so an exception from the callback leaves through Register.
        callback();
        return {};
    }
    auto id = _state->NextId++;
    _state->Callbacks.emplace(id, std::move(callback));
    return CancellationRegistration(_state, id);
}

CancellationSource::CancellationSource() : _state(std::make_shared<Detail::CancellationState>()) {}

CancellationSource::~CancellationSource() = default;

CancellationSource::CancellationSource(CancellationSource&& other) noexcept
    : _state(std::move(other._state)), _disposed(std::exchange(other._disposed, true)) {}

CancellationSource& CancellationSource::operator=(CancellationSource&& other) noexcept {
    if (this != &other) {
        _state = std::move(other._state);
        _disposed = std::exchange(other._disposed, true);
    }
    return *this;
}

void CancellationSource::ThrowIfDisposed() const {
    if (_disposed || !_state) throw ObjectDisposedException(FullTypeName<CancellationSource>());
}

CancellationToken CancellationSource::Token() const {
    ThrowIfDisposed();
    return CancellationToken(_state);
}

void CancellationSource::Cancel() {
    ThrowIfDisposed();
    auto state = _state; // a callback may drop the source
    if (state->Cancelled) return;
    state->Cancelled = true;
    std::exception_ptr firstFailure;
    // Looks up the first entry anew each round, because a callback may dispose other registrations
    // and would invalidate a kept iterator. With ids 1, 2 and 3, if callback 1 disposes 2, the
    // next round runs 3.
    while (!state->Callbacks.empty()) {
        auto callback = std::move(state->Callbacks.begin()->second);
        state->Callbacks.erase(state->Callbacks.begin());
        try {
            callback();
        } catch (...) {
            if (!firstFailure) firstFailure = std::current_exception();
        }
    }
    if (firstFailure) std::rethrow_exception(firstFailure);
}

bool CancellationSource::IsCancellationRequested() const { return _state && _state->Cancelled; }

void CancellationSource::Dispose() { _disposed = true; }

} // namespace Engine::Tasks
