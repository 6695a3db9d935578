#pragma once
// Handles to scene objects and components that know when their target was destroyed. A dead
// handle compares equal to nullptr; dereferencing it is a null-reference failure, so code that
// checks first never touches freed memory.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/base/Exceptions.h"
#include "engine/base/TypeName.h"

namespace Engine {

struct LifeToken {
    bool Alive = true;
};

// Base of everything that lives in a scene and can be destroyed.
class Object {
public:
    Object() : _life(std::make_shared<LifeToken>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { _life->Alive = false; }

    const std::shared_ptr<LifeToken>& Life() const { return _life; }
    bool IsAlive() const { return _life->Alive; }

private:
    std::shared_ptr<LifeToken> _life;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _target(target), _life(target ? target->Life() : nullptr) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : _target(other.Raw()), _life(other.Token()) {}

    bool IsAlive() const { return _target && _life && _life->Alive; }
    T* Get() const { return IsAlive() ? _target : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return IsAlive(); }

    bool operator==(std::nullptr_t) const { return !IsAlive(); }
    template <class U>
    bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    // The pointer even after destruction, for identity only (never dereference it).
    T* Raw() const { return _target; }
    const std::shared_ptr<LifeToken>& Token() const { return _life; }

    template <class U>
    Ref<U> As() const {
        auto* cast = dynamic_cast<U*>(Get());
        Ref<U> result(cast);
        return result;
    }

private:
    T& Checked() const {
        if (!IsAlive()) {
            throw NullReferenceException("The object of type '" + ShortTypeName<T>() +
                                         "' has been destroyed but you are still trying to access it.");
        }
        return *_target;
    }

    T* _target = nullptr;
    std::shared_ptr<LifeToken> _life;
};

} // namespace Engine
