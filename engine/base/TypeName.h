#pragma once
// The system's messages print a type's dotted name ("Manager Core.Runtime.Initializables.
// InitializableContainer, already inited"); that name is declared once per type here instead of
// being recovered from compiler-specific typeid text.
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

namespace Engine {

struct TypeIdentity {
    std::string_view FullName;  // "Core.Runtime.Initializables.InitializableContainer"
    std::string_view ShortName; // "InitializableContainer"
    std::string_view Module;    // the code module the type belongs to, "Core"
};

constexpr std::string_view ShortNameOf(std::string_view fullName) {
    auto dot = fullName.rfind('.');
    return dot == std::string_view::npos ? fullName : fullName.substr(dot + 1);
}

// Specialised through GAMEHOST_TYPE_NAME for every type whose name the system prints.
template <class T>
struct TypeName;

template <class T>
concept HasTypeName = requires { TypeName<T>::Identity; };

// Readable name of a type that was never declared: the demangled compiler name.
std::string DemangledName(const std::type_info& info);

template <class T>
TypeIdentity TypeIdentityOf() {
    if constexpr (HasTypeName<T>) {
        return TypeName<T>::Identity;
    } else {
        static const std::string name = DemangledName(typeid(T));
        return TypeIdentity{name, ShortNameOf(name), ""};
    }
}

template <class T>
std::string FullTypeName() { return std::string(TypeIdentityOf<T>().FullName); }

template <class T>
std::string ShortTypeName() { return std::string(TypeIdentityOf<T>().ShortName); }

// A type key that also carries the printable name, for containers keyed by type.
struct TypeKey {
    std::type_index Index;
    TypeIdentity Identity;

    template <class T>
    static TypeKey Of() { return TypeKey{std::type_index(typeid(T)), TypeIdentityOf<T>()}; }

    bool operator==(const TypeKey& other) const { return Index == other.Index; }
};

} // namespace Engine

template <>
struct std::hash<Engine::TypeKey> {
    size_t operator()(const Engine::TypeKey& key) const noexcept { return key.Index.hash_code(); }
};

// Declares the dotted name of a type; use at global namespace scope.
#define GAMEHOST_TYPE_NAME(Type, FullNameText, ModuleText)                                   \
    template <>                                                                            \
    struct Engine::TypeName<Type> {                                                        \
        static constexpr Engine::TypeIdentity Identity{                                    \
            FullNameText, Engine::ShortNameOf(FullNameText), ModuleText};                  \
    }
