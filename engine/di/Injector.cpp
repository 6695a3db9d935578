/*
 * Stores bindings by type and resolves a type to an object through a chain of containers.
 * ResolveKey walks from this container up through its parents and stops at the first one that has
 * a binding for the type. A bound instance is returned as it is; other kinds go through Construct,
 * which guards against cycles and calls the binding's Create.
 */
#include "engine/di/Injector.h"

#include <algorithm>

namespace Engine::Di {

Injector::~Injector() = default;

void Injector::AddBinding(const TypeKey& key, Binding binding) {
    // An existing entry is kept, so a second binding of a type joins the first; the conflict
    // surfaces when ResolveKey finds more than one.
    auto [it, inserted] = _bindings.try_emplace(key.Index, Entry{key, {}});
    it->second.Bindings.push_back(std::make_shared<Binding>(std::move(binding)));
}

void Injector::UnbindAll() {
    // Swap first: destructors of released instances that touch the container find it empty.
    std::unordered_map<std::type_index, Entry> released;
    released.swap(_bindings);
    released.clear();
}

const Injector* Injector::FindHolder(std::type_index type, bool includeParents) const {
    // Without includeParents the loop ends after this container.
    for (const Injector* container = this; container; container = includeParents ? container->_parent : nullptr) {
        auto it = container->_bindings.find(type);
        if (it != container->_bindings.end() && !it->second.Bindings.empty()) return container;
    }
    return nullptr;
}

std::shared_ptr<void> Injector::ResolveKey(const TypeKey& key, const std::optional<TypeKey>& requester, bool required) {
    for (Injector* container = this; container; container = container->_parent) {
        auto it = container->_bindings.find(key.Index);
        if (it == container->_bindings.end() || it->second.Bindings.empty()) continue;
        if (it->second.Bindings.size() > 1) {
            throw InjectionException("Found multiple matches when only one was expected for type '" +
                                     std::string(key.Identity.FullName) + "'");
        }
        auto binding = it->second.Bindings.front(); // a copy: the call may bind or unbind
        if (binding->BindingKind == Kind::Instance) return binding->Instance;
        // Construction runs in the container that holds the binding, so Create gets that container
        // in its context, not the child that was asked.
        return container->Construct(key, requester, binding);
    }
    if (required) throw InjectionException(UnresolvedMessage(key, requester));
    return nullptr;
}

std::shared_ptr<void> Injector::Construct(const TypeKey& key, const std::optional<TypeKey>& requester,
                                          const std::shared_ptr<Binding>& binding) {
    // A type still under construction here is being requested again, as when A needs B and B needs
    // A; throwing stops endless recursion.
    if (std::find(_constructing.begin(), _constructing.end(), key.Index) != _constructing.end()) {
        throw InjectionException("Circular dependency while constructing '" + std::string(key.Identity.FullName) + "'");
    }
    _constructing.push_back(key.Index);
    // Pops on an exception too; a type left on the stack would make its next construction look
    // circular.
    struct PopGuard {
        std::vector<std::type_index>& Stack;
        ~PopGuard() { Stack.pop_back(); }
    } pop{_constructing};

    if (binding->BindingKind == Kind::Transient) {
        // The new object is the one being filled: its own requests name it as the requester.
        RequesterScope scope(*this, key);
        return binding->Create(InjectContext{*this, key, key});
    }
    // Other kinds pass on the original requester, which may be empty.
    return binding->Create(InjectContext{*this, key, requester});
}

std::string Injector::UnresolvedMessage(const TypeKey& key, const std::optional<TypeKey>& requester) {
    std::string message = "Unable to resolve '" + std::string(key.Identity.FullName) + "'";
    if (requester) message += " while building object with type '" + std::string(requester->Identity.FullName) + "'";
    return message;
}

std::string Injector::UnresolvedMessage(const TypeKey& key, const char* reason) {
    return "Unable to resolve '" + std::string(key.Identity.FullName) + "': " + reason;
}

} // namespace Engine::Di
