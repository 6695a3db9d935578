#pragma once
// How a C++ record tells the JSON layer its members. A record declares them once:
//
//     struct LevelDef : BaseDef {
//         int Level = 0;
//         std::vector<BasketDef> Baskets;
//         int Total() const;
//         static void Describe(Engine::Json::Members<LevelDef>& m) {
//             m.Base<BaseDef>();                   // the base's members come first
//             m.Field("Level", &LevelDef::Level);  // read and written
//             m.Field("Baskets", &LevelDef::Baskets);
//             m.Computed("Total", &LevelDef::Total); // written, skipped on read
//         }
//     };
//
// Describe is a public static member, so private fields and setters can be named in it. A
// polymorphic base lists the closed set of types that "$type" may name with m.Subtype<D>();
// define such a Describe out of line, after the derived types and their GAMEHOST_TYPE_NAME.
// Include "engine/json/Json.h", which holds the rules for every value kind, rather than this
// header alone.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/JsonNode.h"

namespace Engine::Json {

// The member path of a read in progress, for error messages.
class ReadContext {
public:
    class Scope {
    public:
        explicit Scope(ReadContext& context) : _context(&context) {}
        Scope(Scope&& other) noexcept : _context(std::exchange(other._context, nullptr)) {}
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        Scope& operator=(Scope&&) = delete;
        ~Scope() {
            if (_context) _context->_segments.pop_back();
        }

    private:
        ReadContext* _context;
    };

    [[nodiscard]] Scope Member(std::string_view name);
    [[nodiscard]] Scope Index(std::size_t index);
    [[nodiscard]] Scope DictionaryKey(std::string_view key);

    // "Levels[2].Baskets"; empty at the root.
    std::string Path() const;
    // Throws JsonSerializationException with the message and the current path.
    [[noreturn]] void Fail(std::string_view message) const;

private:
    std::vector<std::string> _segments;
};

template <class T>
void WriteValue(Writer& writer, const T& value);
template <class T>
void ReadValue(const Node& node, T& value, ReadContext& context);

template <class T>
class Members;

// A type whose JSON form is its list of members.
template <class T>
concept Record = std::is_class_v<T> && requires(Members<T>& members) { T::Describe(members); };

template <class T>
const Members<T>& DescriptionOf();

namespace Detail {

template <class V>
bool IsNullValue(const V& value) {
    if constexpr (requires { value.has_value(); }) return !value.has_value();
    else if constexpr (requires { value.get(); value == nullptr; }) return value == nullptr;
    else return false;
}

// "Full.Name, Module": what "$type" holds.
std::string TypeNameText(const TypeIdentity& identity);
// Whether "$type" text names the type (module part optional, blanks around it ignored).
bool TypeNameMatches(std::string_view text, const TypeIdentity& identity);

template <class Base, class Derived>
void WriteDerivedMembers(Writer& writer, const Base& value);
template <class Base, class Derived>
void ReadDerivedMembers(const Node& node, Base& value, ReadContext& context);

} // namespace Detail

template <class T>
class Members {
public:
    struct Member {
        std::string Name;
        std::function<bool(const T&)> IsNull; // null members are not written
        std::function<void(Writer&, const T&)> Write;
        std::function<void(const Node&, T&, ReadContext&)> Read; // empty for computed members
    };

    struct SubtypeEntry {
        std::type_index Index;
        TypeIdentity Identity;
        std::string TypeName; // "Full.Name, Module"
        void (*WriteMembers)(Writer&, const T&);
        void (*ReadMembers)(const Node&, T&, ReadContext&);
        std::shared_ptr<T> (*MakeShared)();
        std::unique_ptr<T> (*MakeUnique)();
    };

    // Takes the members of a base record first, in its own order.
    template <class B>
    void Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base of the record");
        static_assert(Record<B>, "Base<B>: the base needs a Describe of its own");
        for (const auto& member : DescriptionOf<B>().List()) {
            Member adapted{member.Name,
                           [isNull = member.IsNull](const T& value) { return isNull(static_cast<const B&>(value)); },
                           [write = member.Write](Writer& writer, const T& value) { write(writer, static_cast<const B&>(value)); },
                           {}};
            if (member.Read) {
                adapted.Read = [read = member.Read](const Node& node, T& value, ReadContext& context) {
                    read(node, static_cast<B&>(value), context);
                };
            }
            _members.push_back(std::move(adapted));
        }
    }

    // A stored field, public or not, of the record or of a base that has no Describe. A JSON
    // null leaves it as constructed.
    template <class V, class Owner>
        requires std::is_base_of_v<Owner, T>
    void Field(std::string_view name, V Owner::*field) {
        static_assert(!std::is_function_v<V>, "Field takes a data member; use Computed or Property for functions");
        _members.push_back(Member{
            std::string(name),
            [field](const T& value) { return Detail::IsNullValue(value.*field); },
            [field](Writer& writer, const T& value) { WriteValue(writer, value.*field); },
            [field](const Node& node, T& value, ReadContext& context) { ReadValue(node, value.*field, context); }});
    }

    // A value computed from the record (a const member function or any callable on const T&):
    // written, never read.
    template <class Getter>
    void Computed(std::string_view name, Getter getter) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        _members.push_back(Member{
            std::string(name),
            [getter](const T& value) { return Detail::IsNullValue(V(std::invoke(getter, value))); },
            [getter](Writer& writer, const T& value) { WriteValue(writer, V(std::invoke(getter, value))); },
            {}});
    }

    // A value behind a getter and a setter (of any access, named inside Describe).
    template <class Getter, class Setter>
    void Property(std::string_view name, Getter getter, Setter setter) {
        using V = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        _members.push_back(Member{
            std::string(name),
            [getter](const T& value) { return Detail::IsNullValue(V(std::invoke(getter, value))); },
            [getter](Writer& writer, const T& value) { WriteValue(writer, V(std::invoke(getter, value))); },
            [setter](const Node& node, T& value, ReadContext& context) {
                V fresh{};
                ReadValue(node, fresh, context);
                std::invoke(setter, value, std::move(fresh));
            }});
    }

    // Registers Derived as a type that "$type" may name where T is declared. Derived needs a
    // declared type name (GAMEHOST_TYPE_NAME) and a Describe of its own.
    template <class Derived>
    void Subtype() {
        static_assert(std::is_base_of_v<T, Derived> && !std::is_same_v<T, Derived>,
                      "Subtype<D>: D must derive from the record");
        static_assert(std::is_polymorphic_v<T>, "Subtype<D>: the base must be polymorphic (a virtual destructor)");
        static_assert(HasTypeName<Derived>, "Subtype<D>: declare the dotted name of D with GAMEHOST_TYPE_NAME");
        static_assert(!std::is_abstract_v<Derived>, "Subtype<D>: D must be a concrete type");
        TypeIdentity identity = TypeName<Derived>::Identity;
        _subtypes.push_back(SubtypeEntry{
            std::type_index(typeid(Derived)), identity, Detail::TypeNameText(identity),
            &Detail::WriteDerivedMembers<T, Derived>, &Detail::ReadDerivedMembers<T, Derived>,
            []() -> std::shared_ptr<T> { return std::make_shared<Derived>(); },
            []() -> std::unique_ptr<T> { return std::make_unique<Derived>(); }});
    }

    const std::vector<Member>& List() const { return _members; }
    const std::vector<SubtypeEntry>& Subtypes() const { return _subtypes; }

    const SubtypeEntry* FindSubtype(const std::type_index& index) const {
        for (const auto& entry : _subtypes) {
            if (entry.Index == index) return &entry;
        }
        return nullptr;
    }

    const SubtypeEntry* FindSubtype(std::string_view typeNameText) const {
        for (const auto& entry : _subtypes) {
            if (Detail::TypeNameMatches(typeNameText, entry.Identity)) return &entry;
        }
        return nullptr;
    }

private:
    std::vector<Member> _members;
    std::vector<SubtypeEntry> _subtypes;
};

// Built once per record type, on first use.
template <class T>
const Members<T>& DescriptionOf() {
    static const Members<T> description = [] {
        Members<T> members;
        T::Describe(members);
        return members;
    }();
    return description;
}

} // namespace Engine::Json
