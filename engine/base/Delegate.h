#pragma once
// A callable with an identity. Events remove handlers by identity: two delegates are equal when
// they call the same member function on the same object, or the same free function; a lambda is
// equal only to copies of itself.
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/base/Exceptions.h"

namespace Engine {

namespace Detail {
inline std::uint64_t NextDelegateId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
} // namespace Detail

template <class Signature>
class Delegate;

template <class... Args>
class Delegate<void(Args...)> {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}

    // A free function: identified by its address.
    Delegate(void (*function)(Args...)) : _call(function) {
        if (function) {
            _kind = Kind::Function;
            std::memcpy(_key.data(), &function, sizeof(function));
        }
    }

    // A member function on an object: identified by the pair.
    template <class C>
    Delegate(C* target, void (C::*method)(Args...))
        : _call([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }),
          _kind(Kind::Method), _target(target) {
        static_assert(sizeof(method) <= sizeof(_key));
        std::memcpy(_key.data(), &method, sizeof(method));
    }

    template <class C>
    Delegate(const C* target, void (C::*method)(Args...) const)
        : _call([target, method](Args... args) { (target->*method)(std::forward<Args>(args)...); }),
          _kind(Kind::Method), _target(target) {
        static_assert(sizeof(method) <= sizeof(_key));
        std::memcpy(_key.data(), &method, sizeof(method));
    }

    // Any other callable: a fresh identity shared by its copies.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
                 std::is_invocable_v<F&, Args...>)
    Delegate(F&& callable) : _call(std::forward<F>(callable)), _kind(Kind::Callable) {
        auto id = Detail::NextDelegateId();
        std::memcpy(_key.data(), &id, sizeof(id));
    }

    void operator()(Args... args) const {
        if (!_call) throw NullReferenceException("Delegate is empty");
        _call(std::forward<Args>(args)...);
    }

    explicit operator bool() const { return static_cast<bool>(_call); }
    const void* Target() const { return _target; }

    bool operator==(const Delegate& other) const {
        return _kind == other._kind && _target == other._target && _key == other._key;
    }
    bool operator==(std::nullptr_t) const { return !_call; }

private:
    enum class Kind : std::uint8_t { None, Function, Method, Callable };
    std::function<void(Args...)> _call;
    Kind _kind = Kind::None;
    const void* _target = nullptr;
    std::array<unsigned char, 16> _key{};
};

template <class C, class... Args>
Delegate<void(Args...)> Bind(C* target, void (C::*method)(Args...)) {
    return Delegate<void(Args...)>(target, method);
}

} // namespace Engine
