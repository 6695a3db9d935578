/*
 * Runs a list of services through their lifecycle, starting them in the order of registration and
 * ending them in reverse, so a service can rely on those registered before it. Two fields carry
 * the state: _isInitialized tells whether a whole start pass succeeded, and _started how many
 * members got through an unfinished one. Terminate lets a member's failure out, while TerminateAll
 * carries on past it and also cleans up after a broken start.
 */
#include "core/lifecycle/InitializableContainer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/base/Exceptions.h"

namespace Core::Runtime::Initializables {

void InitializableContainer::Register(std::shared_ptr<IInitializable> initializable) {
    // Null is refused at registration because the passes call each member without a check.
    if (!initializable) throw Engine::NullReferenceException("Can't add null initializable to Container");
    _initializables.push_back(std::move(initializable));
}

void InitializableContainer::Register(IInitializable* initializable) {
    if (!initializable) throw Engine::NullReferenceException("Can't add null initializable to Container");
    // An aliasing pointer without an owner: the caller keeps the object alive.
    _initializables.push_back(std::shared_ptr<IInitializable>(std::shared_ptr<void>(), initializable));
}

void InitializableContainer::Initialize() {
    if (_isInitialized) {
        throw Engine::InvalidOperationException("Manager " + Engine::FullTypeName<InitializableContainer>() +
                                                ", already inited");
    }
    // The length is read anew before each step: a member appended during the pass joins it.
    _started = 0;
    for (std::size_t i = 0; i < _initializables.size(); ++i) {
        auto member = _initializables[i]; // a copy: registering may reallocate the list
        member->Initialize();
        // Counted only after the member's Initialize returns: if the second of three throws,
        // _started stays 1 and TerminateAll ends the first alone.
        _started = i + 1;
    }
    _isInitialized = true;
}

void InitializableContainer::Terminate() {
    if (!_isInitialized) {
        throw Engine::InvalidOperationException("Manager " + Engine::FullTypeName<InitializableContainer>() +
                                                ", already terminated");
    }
    // The index is unsigned, so it is compared before it is decremented; testing i >= 0 would
    // never end the loop.
    for (std::size_t i = _initializables.size(); i-- > 0;) {
        auto member = _initializables[i];
        member->Terminate();
    }
    _isInitialized = false;
    _started = 0;
}

void InitializableContainer::TerminateAll(const std::function<void(std::exception_ptr)>& onFailure) {
    std::size_t count = _isInitialized ? _initializables.size() : std::min(_started, _initializables.size());
    // The state is reset before the loop, so a further call, even one made by a member during this
    // pass, finds a count of 0.
    _isInitialized = false;
    _started = 0;
    for (std::size_t i = count; i-- > 0;) {
        auto member = _initializables[i];
        try {
            member->Terminate();
        } catch (...) {
            // An exception thrown by onFailure itself is not caught and ends the pass.
            if (onFailure) onFailure(std::current_exception());
        }
    }
}

} // namespace Core::Runtime::Initializables
