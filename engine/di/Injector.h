#pragma once
// The injection container (seven operations): single instances (optionally under
// further contract types), transient classes, factories that receive the request's context, resolve,
// inject into an existing object, remove all bindings, and a child that falls back to its parent.
//
// C++ has no reflection and no member marks, so:
// - a transient class is either default-constructible or declares
//   `static std::shared_ptr<T> Create(Engine::Di::Injector&)` resolving its constructor arguments;
// - a class with injected members declares `void Inject(Engine::Di::Injector&)` that resolves them.
//   The container calls it on every object it constructs as transient, and `injector.Inject(obj)`
//   calls it on an existing object.
//
// Lookup: a request is answered by the nearest container (this one, then its parent, ...) that has
// a binding for the type. A transient or factory binding found in a parent constructs through
// that parent: the constructed object's own requests go to the parent, never back to the child
// (so a service bound in Application never sees what the running module bound in
// Game). The requesting type travels along, so a logger factory bound in Application still sees
// the class being filled from Game.
//
// Binding a type twice in one container is allowed; a request that then finds two bindings in
// the nearest container that has any fails ("Found multiple matches ...").
//
// Main thread only; nothing is locked.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Exceptions.h"
#include "engine/base/TypeName.h"

namespace Engine::Di {

// An unanswerable or ambiguous request, or a circular construction. The message names the
// requested type's full dotted name.
GAMEHOST_EXCEPTION(InjectionException, InvalidOperationException, "Engine.Di.InjectionException");

class Injector;

// What a factory binding receives.
struct InjectContext {
    Injector& Container;                  // the container holding the binding (resolve from it)
    TypeKey Requested;                    // the type being resolved
    std::optional<TypeKey> Requester;     // the type of the object being filled, or none
};

template <class T>
concept HasInjectMethod = requires(T& object, Injector& injector) { object.Inject(injector); };

template <class T>
concept HasCreateMethod = requires(Injector& injector) {
    { T::Create(injector) } -> std::convertible_to<std::shared_ptr<T>>;
};

class Injector {
public:
    // A root container.
    Injector() = default;
    // A child that answers what it lacks from `parent`; the parent must outlive it.
    explicit Injector(Injector* parent) : _parent(parent) {}
    ~Injector();

    Injector(const Injector&) = delete;
    Injector& operator=(const Injector&) = delete;

    std::unique_ptr<Injector> CreateChild() { return std::make_unique<Injector>(this); }
    Injector* Parent() const { return _parent; }

    // 1. One existing instance as the single answer for T and for each further contract type
    // (each a base of T). The shared form shares ownership; the pointer form does not own (for
    // scene components owned by the scene): the binder keeps the object alive while bound.
    template <class T, class... Contracts>
    void BindInstance(std::shared_ptr<T> instance) {
        static_assert((std::is_convertible_v<T*, Contracts*> && ...), "a contract type must be a base of the bound type");
        if (!instance) throw ArgumentNullException("instance");
        AddInstance<T>(instance);
        (AddInstance<Contracts>(std::static_pointer_cast<Contracts>(instance)), ...);
    }

    template <class T, class... Contracts>
    void BindInstance(T* instance) {
        if (!instance) throw ArgumentNullException("instance");
        // An aliasing pointer without an owner: non-null, owns nothing.
        BindInstance<T, Contracts...>(std::shared_ptr<T>(std::shared_ptr<void>(), instance));
    }

    // 2. Transient: every request constructs a new T (through T::Create, else by default
    // construction), then fills it through T::Inject when T declares it.
    template <class T>
    void BindTransient() {
        static_assert(HasCreateMethod<T> || std::is_default_constructible_v<T>,
                      "a transient class is default-constructible or declares static Create(Injector&)");
        BindTransient<T>([](Injector& injector) -> std::shared_ptr<T> {
            if constexpr (HasCreateMethod<T>) return T::Create(injector);
            else return std::make_shared<T>();
        });
    }

    // Transient with an explicit construction; the object is still filled through T::Inject.
    template <class T>
    void BindTransient(std::function<std::shared_ptr<T>(Injector&)> create) {
        if (!create) throw ArgumentNullException("create");
        AddBinding(TypeKey::Of<T>(), Binding{Kind::Transient, nullptr,
                                             [create = std::move(create)](const InjectContext& context) -> std::shared_ptr<void> {
                                                 std::shared_ptr<T> object = create(context.Container);
                                                 if constexpr (HasInjectMethod<T>) {
                                                     if (object) context.Container.Inject(*object);
                                                 }
                                                 return object;
                                             }});
    }

    // 3. A factory that receives the request's context (the requesting type, for the logger).
    template <class T>
    void BindFactory(std::function<std::shared_ptr<T>(const InjectContext&)> factory) {
        if (!factory) throw ArgumentNullException("factory");
        AddBinding(TypeKey::Of<T>(), Binding{Kind::Factory, nullptr,
                                             [factory = std::move(factory)](const InjectContext& context) -> std::shared_ptr<void> {
                                                 return factory(context);
                                             }});
    }

    // 4. Resolve: throws InjectionException when neither this container nor a parent can answer.
    template <class T>
    std::shared_ptr<T> Resolve() {
        auto key = TypeKey::Of<T>();
        auto object = ResolveKey(key, _currentRequester, true);
        if (!object) throw InjectionException(UnresolvedMessage(key, "the factory returned null"));
        return std::static_pointer_cast<T>(object);
    }

    // Null when nothing answers (an ambiguous binding or a failing construction still throws).
    template <class T>
    std::shared_ptr<T> TryResolve() {
        return std::static_pointer_cast<T>(ResolveKey(TypeKey::Of<T>(), _currentRequester, false));
    }

    template <class T>
    bool HasBinding(bool includeParents = true) const {
        return FindHolder(std::type_index(typeid(T)), includeParents) != nullptr;
    }

    // 5. Inject into an existing object: calls object.Inject(*this) with T as the requesting type
    // for the duration, so a factory (the logger) answering inside sees T.
    template <class T>
    void Inject(T& object) {
        InjectAs(object, TypeKey::Of<T>());
    }

    template <class T>
    void Inject(T* object) {
        if (!object) throw ArgumentNullException("injectable");
        Inject(*object);
    }

    // For callers that hold a base class: names the requesting type explicitly.
    template <class T>
    void InjectAs(T& object, TypeKey requester) {
        static_assert(HasInjectMethod<T>, "an injected class declares void Inject(Engine::Di::Injector&)");
        RequesterScope scope(*this, std::move(requester));
        object.Inject(*this);
    }

    // 6. Removes every binding of this container (not of its parent). Instances bound here are
    // released after the container is already empty, so their destructors see no bindings.
    void UnbindAll();

    // The requesting type in effect for requests made now (none outside Inject/construction).
    const std::optional<TypeKey>& CurrentRequester() const { return _currentRequester; }

private:
    enum class Kind { Instance, Transient, Factory };
    struct Binding {
        Kind BindingKind;
        std::shared_ptr<void> Instance;
        std::function<std::shared_ptr<void>(const InjectContext&)> Create;
    };

    class RequesterScope {
    public:
        RequesterScope(Injector& injector, std::optional<TypeKey> requester)
            : _injector(injector), _previous(std::move(injector._currentRequester)) {
            _injector._currentRequester = std::move(requester);
        }
        ~RequesterScope() { _injector._currentRequester = std::move(_previous); }
        RequesterScope(const RequesterScope&) = delete;
        RequesterScope& operator=(const RequesterScope&) = delete;

    private:
        Injector& _injector;
        std::optional<TypeKey> _previous;
    };

    template <class T>
    void AddInstance(std::shared_ptr<T> instance) {
        AddBinding(TypeKey::Of<T>(), Binding{Kind::Instance, std::move(instance), nullptr});
    }

    void AddBinding(const TypeKey& key, Binding binding);
    const Injector* FindHolder(std::type_index type, bool includeParents) const;
    std::shared_ptr<void> ResolveKey(const TypeKey& key, const std::optional<TypeKey>& requester, bool required);
    std::shared_ptr<void> Construct(const TypeKey& key, const std::optional<TypeKey>& requester,
                                    const std::shared_ptr<Binding>& binding);
    static std::string UnresolvedMessage(const TypeKey& key, const std::optional<TypeKey>& requester);
    static std::string UnresolvedMessage(const TypeKey& key, const char* reason);

    struct Entry {
        TypeKey Key;
        std::vector<std::shared_ptr<Binding>> Bindings;
    };

    Injector* _parent = nullptr;
    std::unordered_map<std::type_index, Entry> _bindings;
    std::optional<TypeKey> _currentRequester;
    std::vector<std::type_index> _constructing; // types whose transient/factory runs now, for cycles
};

} // namespace Engine::Di

GAMEHOST_TYPE_NAME(Engine::Di::Injector, "Engine.Di.Injector", "Engine");
GAMEHOST_TYPE_NAME(Engine::Di::InjectionException, "Engine.Di.InjectionException", "Engine");
