#pragma once
// Cooperative cancellation. A source hands out tokens; cancelling the source marks every token
// taken from it and runs the callbacks registered on them. Waits of the scheduler look at their
// token at each run of their phase, so a cancelled wait ends there, never from inside Cancel.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/base/TypeName.h"

namespace Engine::Tasks {

namespace Detail {
struct CancellationState;
} // namespace Detail

// Keeps a callback registered on a token; ending the registration (or destroying it) removes
// the callback if it has not run yet.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    ~CancellationRegistration();
    CancellationRegistration(CancellationRegistration&& other) noexcept;
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept;
    CancellationRegistration(const CancellationRegistration&) = delete;
    CancellationRegistration& operator=(const CancellationRegistration&) = delete;

    void Dispose();

private:
    friend class CancellationToken;
    CancellationRegistration(std::shared_ptr<Detail::CancellationState> state, std::uint64_t id);

    std::shared_ptr<Detail::CancellationState> _state;
    std::uint64_t _id = 0;
};

class CancellationToken {
public:
    // The token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const;
    bool CanBeCanceled() const { return _state != nullptr; }
    // Throws OperationCanceledException when cancellation was requested.
    void ThrowIfCancellationRequested() const;

    // The callback runs once, inside the source's Cancel, or at once when the token is already
    // cancelled. On a token that can never be cancelled nothing is registered.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

    friend bool operator==(const CancellationToken&, const CancellationToken&) = default;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) : _state(std::move(state)) {}

    std::shared_ptr<Detail::CancellationState> _state;
};

class CancellationSource {
public:
    CancellationSource();
    ~CancellationSource();
    CancellationSource(CancellationSource&& other) noexcept;
    CancellationSource& operator=(CancellationSource&& other) noexcept;
    CancellationSource(const CancellationSource&) = delete;
    CancellationSource& operator=(const CancellationSource&) = delete;

    // Both refuse a disposed source with ObjectDisposedException.
    CancellationToken Token() const;
    // Marks the tokens and runs their callbacks in registration order; a second call does
    // nothing. A callback that throws does not stop the others; the first failure is rethrown.
    void Cancel();

    bool IsCancellationRequested() const;
    // Tokens already handed out keep working; the source itself refuses further use.
    void Dispose();
    bool IsDisposed() const { return _disposed; }

private:
    void ThrowIfDisposed() const;

    std::shared_ptr<Detail::CancellationState> _state;
    bool _disposed = false;
};

} // namespace Engine::Tasks

GAMEHOST_TYPE_NAME(Engine::Tasks::CancellationSource, "Engine.Tasks.CancellationSource", "Engine");
