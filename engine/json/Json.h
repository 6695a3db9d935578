/*
 * Converts C++ values to JSON text and back, picking the form of a type at compile time. ToText
 * sends the value through WriteValue into a Writer; ReadText parses a Document and lets ReadValue
 * walk its nodes, and both recurse through containers, pointers and records. Records go through
 * the member list that DescriptionOf builds once per type, whose callbacks lead back into
 * WriteValue and ReadValue. A read shares one ReadContext, a stack of path segments pushed and
 * popped by scopes, so that a failure can say where it happened. The converters at the end take
 * precedence over the built-in branches for their types.
 */
#pragma once
// JSON for records and the values they hold. The rules, fixed for every stored text:
//
// - A record (see Members.h) is an object: its members in declared order, base members first.
//   Computed members are written and skipped on read. Members whose value is null (an empty
//   optional or pointer) are not written; a JSON null read into a member leaves it as the
//   record's constructor set it.
// - Reading matches each member's key exactly first, then ignoring ASCII case; keys that match
//   no member are ignored, members with no key keep their constructed values. Every record,
//   list, array and dictionary read is created anew and assigned, never merged into.
// - Integers and floats are JSON numbers (floats in their shortest exact form), enumerations
//   their numeric values, bool true/false, std::string text. Number members also read numeric
//   text, bool members 0/1 and "true"/"false", text members numbers; enumerations also read a
//   declared name (EnumNames), ignoring case.
// - std::vector and std::array are arrays; a vector of vectors is an array of rows. std::map and
//   std::unordered_map with text, integer or enumeration keys are objects keyed by the key's
//   text, written sorted by that text in byte order.
// - std::optional, std::shared_ptr and std::unique_ptr hold null or their value. A pointer to a
//   polymorphic record that holds a type other than the declared one is written with "$type"
//   ("Full.Type.Name, Module") as its first member; on reading, "$type" may name only the
//   declared type or a subtype the declared type registered (Members::Subtype). The root never
//   carries "$type".
// - Time spans (std::chrono::duration) are text "[-][d.]hh:mm:ss[.fffffff]"; Engine::Color is
//   {"r","g","b","a"} and also reads HTML colour text; glm vectors are {"x","y","z","w"} up to
//   their length (an integer cell vector glm::ivec2 is {"x","y"}), quaternions {"x","y","z","w"}.
//
// Anything that does not fit throws JsonSerializationException naming the member path
// ("... (at Levels[2].Baskets)").
// Other value types join through a specialisation of Converter<T> with
//     static void Write(Writer&, const T&);
//     static void Read(const Node&, T& target, ReadContext&);   // assigns target
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <glm/fwd.hpp>

#include "engine/base/Color.h"
#include "engine/base/EnumNames.h"
#include "engine/base/TypeName.h"
#include "engine/json/JsonNode.h"
#include "engine/json/JsonSerializationException.h"
#include "engine/json/Members.h"
#include "engine/json/TimeSpanText.h"

namespace Engine::Json {

// Empty on purpose, so that HasConverter is false for a type without a specialisation. A
// specialisation must be declared before anything instantiates a read or write of its type; by
// then the compiler has already settled on this primary template.
template <class T>
struct Converter {};

// Needs both functions, callable with exactly these arguments. With one missing or mismatched, the
// concept is false and the type falls to the later branches of WriteValue and ReadValue, where it
// may match another form or stop at the static_assert.
template <class T>
concept HasConverter = requires(Writer& writer, const T& value, const Node& node, T& target, ReadContext& context) {
    Converter<T>::Write(writer, value);
    Converter<T>::Read(node, target, context);
};

// ---- the whole-text entry points --------------------------------------------------------------

// The JSON text of a value; a polymorphic root is written as its actual type, without "$type".
template <class T>
std::string ToText(const T& value, Formatting formatting = Formatting::Indented);

// Reads the text into target (replacing its value). Empty text reads as null; null fits only
// optional and pointer types and fails for the others.
template <class T>
void ReadText(std::string_view text, T& target);

// T must be default-constructible, as a value is built first and then replaced. When reading
// throws, no partly read value reaches the caller.
template <class T>
T FromText(std::string_view text) {
    T value{};
    ReadText(text, value);
    return value;
}

// ---- implementation ---------------------------------------------------------------------------

namespace Detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsSmartPointer : std::false_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
// Matches the default deleter only. A unique_ptr with a custom deleter is not recognised here, and
// ReadValue could not build one with make_unique either.
template <class T>
struct IsSmartPointer<std::unique_ptr<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

// signed char and unsigned char are left out, so std::int8_t and std::uint8_t, which are normally
// aliases of them, still count as integers.
template <class T>
constexpr bool IsCharacter = std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char8_t> ||
                             std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t>;

template <class T>
constexpr bool IsNullable = IsOptional<T>::value || IsSmartPointer<T>::value;

// Depends on the template parameter, so a static_assert on it fires only when its branch is really
// instantiated; a plain false could be rejected even in branches that no type reaches.
template <class>
constexpr bool AlwaysFalse = false;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::Table; };

// Non-template pieces, in Json.cpp.
std::int64_t ReadSigned(const Node& node, ReadContext& context, std::int64_t min, std::int64_t max);
std::uint64_t ReadUnsigned(const Node& node, ReadContext& context, std::uint64_t max);
double ReadDouble(const Node& node, ReadContext& context);
bool ReadBool(const Node& node, ReadContext& context);
std::string ReadString(const Node& node, ReadContext& context);
// Called before a node is walked as an object or array, because the Node accessors assume that the
// kind has been checked.
void RequireKind(const Node& node, NodeKind kind, ReadContext& context, std::string_view typeName);
std::optional<std::int64_t> ParseSignedText(std::string_view text);
std::optional<std::uint64_t> ParseUnsignedText(std::string_view text);
bool EqualsIgnoreCase(std::string_view left, std::string_view right);
// Takes no ReadContext because it is raised while writing, when no member path is tracked.
[[noreturn]] void FailUnregisteredSubtype(std::string_view actual, std::string_view declared);
const std::string& ReadTypeName(const Node& typeNode, ReadContext& context);

template <class T>
std::string NameOf() {
    return FullTypeName<T>();
}

// Leaves opening and closing the object to the caller, which lets WriteDeclaredAs put "$type"
// ahead of the members. For Computed and Property members the getter runs once in IsNull and again
// in Write, so it should give the same answer both times.
template <class T>
void WriteMembers(Writer& writer, const T& value) {
    for (const auto& member : DescriptionOf<T>().List()) {
        if (member.IsNull(value)) continue;
        writer.Key(member.Name);
        member.Write(writer, value);
    }
}

// Loops over the declared members, not over the JSON keys. Members are therefore assigned in
// declared order whatever the order in the text, which matters when one Property setter relies on
// an earlier member. Callers pass a newly constructed value, so whatever is skipped here keeps its
// constructor's setting.
template <class T>
void ReadMembers(const Node& node, T& value, ReadContext& context) {
    for (const auto& member : DescriptionOf<T>().List()) {
        // Computed members carry an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (!member.Read) continue;
        auto found = node.FindMember(member.Name);
        // Null stops here, so the null branches of ReadValue serve the root, list and array
        // elements and dictionary values, not a record's direct members.
        if (!found || found->IsNull()) continue;
        // The scope must stay a named local: its destructor pops the path segment, so a discarded
        // temporary would drop the name before the member is read.
        auto scope = context.Member(member.Name);
        member.Read(*found, value, context);
    }
}

// Stored as a function pointer in SubtypeEntry, where only the base type is known. The downcast is
// unchecked; it holds because WriteDeclaredAs picks the entry whose type_index equals the value's
// actual type.
template <class Base, class Derived>
void WriteDerivedMembers(Writer& writer, const Base& value) {
    WriteMembers(writer, static_cast<const Derived&>(value));
}

// The downcast is valid only for an object made by MakeShared or MakeUnique of the same
// SubtypeEntry, which is how ReadPointedRecord pairs them.
template <class Base, class Derived>
void ReadDerivedMembers(const Node& node, Base& value, ReadContext& context) {
    ReadMembers(node, static_cast<Derived&>(value), context);
}

// A record whose actual type may differ from the declared type P.
template <class P>
void WriteDeclaredAs(Writer& writer, const P& value, bool withTypeName) {
    if constexpr (std::is_polymorphic_v<P>) {
        // On a polymorphic reference, typeid gives the dynamic type. The match is exact: a class
        // derived from a registered subtype needs its own registration with P, or writing fails
        // instead of dropping its extra members.
        if (typeid(value) != typeid(P)) {
            const auto* subtype = DescriptionOf<P>().FindSubtype(std::type_index(typeid(value)));
            if (!subtype) FailUnregisteredSubtype(DemangledName(typeid(value)), NameOf<P>());
            writer.BeginObject();
            // "$type" is written before any member. ToText passes false for the root, while
            // WriteValue passes true for pointers nested inside a value.
            if (withTypeName) {
                writer.Key("$type");
                writer.String(subtype->TypeName);
            }
            subtype->WriteMembers(writer, value);
            writer.EndObject();
            return;
        }
    }
    writer.BeginObject();
    WriteMembers(writer, value);
    writer.EndObject();
}

// For places where the type is fixed: records held by value and pointers to non-polymorphic
// records. A missing "$type" is fine, and one naming P itself is accepted; any other name fails
// instead of being read as the wrong type.
template <class P>
void CheckTypeNameIsOwn(const Node& node, ReadContext& context) {
    // Find matches the key exactly, so "$Type" is treated as an ordinary unknown key.
    auto typeNode = node.Find("$type");
    if (!typeNode) return;
    const std::string& name = ReadTypeName(*typeNode, context);
    if (!TypeNameMatches(name, TypeIdentityOf<P>())) {
        context.Fail("\"$type\" names '" + name + "', but only '" + NameOf<P>() + "' can stand here.");
    }
}

// Creates the type a record object names for a pointer declared as Ptr, and reads it.
template <class Ptr>
void ReadPointedRecord(const Node& node, Ptr& target, ReadContext& context) {
    using P = typename Ptr::element_type;
    constexpr bool isShared = std::is_same_v<Ptr, std::shared_ptr<P>>;
    RequireKind(node, NodeKind::Object, context, NameOf<P>());
    if constexpr (std::is_polymorphic_v<P>) {
        if (auto typeNode = node.Find("$type")) {
            const std::string& name = ReadTypeName(*typeNode, context);
            // When the text names P itself, no subtype entry is needed and control falls through
            // to the plain construction below, which still refuses an abstract P.
            if (!TypeNameMatches(name, TypeIdentityOf<P>())) {
                const auto* subtype = DescriptionOf<P>().FindSubtype(name);
                if (!subtype) {
                    context.Fail("\"$type\" names '" + name + "', which is not a subtype registered for '" +
                                 NameOf<P>() + "'.");
                }
                // The object is built and filled before it replaces target, so an exception while
                // reading its members leaves the old pointer in place.
                Ptr fresh;
                if constexpr (isShared) fresh = subtype->MakeShared();
                else fresh = subtype->MakeUnique();
                subtype->ReadMembers(node, *fresh, context);
                target = std::move(fresh);
                return;
            }
        }
    } else {
        CheckTypeNameIsOwn<P>(node, context);
    }
    // Reached when there is no "$type" or it names P. The compile-time test also keeps make_shared
    // and make_unique from being instantiated for an abstract class, which would not compile.
    if constexpr (std::is_abstract_v<P>) {
        context.Fail("'" + NameOf<P>() + "' is abstract, so the object needs a \"$type\" naming one of its subtypes.");
    } else {
        Ptr fresh;
        if constexpr (isShared) fresh = std::make_shared<P>();
        else fresh = std::make_unique<P>();
        ReadMembers(node, *fresh, context);
        target = std::move(fresh);
    }
}

template <class K>
std::string KeyText(const K& key) {
    // Tested first so that text keys pass through unchanged. ParseKey accepts only std::string as
    // a text key, so other string-like key types can be written but not read.
    if constexpr (std::is_convertible_v<const K&, std::string_view>) {
        return std::string(std::string_view(key));
    } else if constexpr (NamedEnum<K>) {
        // As a dictionary key a named enumeration is written through EnumName, whereas the same
        // enumeration as a value is written as its number by WriteValue.
        return EnumName(key);
    } else if constexpr (std::is_enum_v<K>) {
        return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else if constexpr (std::is_integral_v<K> && !std::is_same_v<K, bool> && !IsCharacter<K>) {
        return std::to_string(key);
    } else {
        static_assert(AlwaysFalse<K>, "dictionary keys must be text, integers or enumerations");
    }
}

// The reverse of KeyText. Integer text is parsed at 64 bits and then checked against the key type
// before narrowing: with std::int8_t keys "127" is accepted, while "200" parses but exceeds 127
// and fails.
template <class K>
K ParseKey(const std::string& text, ReadContext& context) {
    if constexpr (std::is_same_v<K, std::string>) {
        return text;
    } else if constexpr (std::is_enum_v<K>) {
        // Declared names are tried first, then the text is parsed as a number of the underlying
        // type. That number is checked against the underlying type's range, not against the table.
        if constexpr (NamedEnum<K>) {
            for (const auto& [entry, name] : EnumNames<K>::Table) {
                if (EqualsIgnoreCase(name, text)) return entry;
            }
        }
        using U = std::underlying_type_t<K>;
        return static_cast<K>(ParseKey<U>(text, context));
    } else if constexpr (std::is_integral_v<K> && std::is_signed_v<K>) {
        auto parsed = ParseSignedText(text);
        if (!parsed || *parsed < std::numeric_limits<K>::min() || *parsed > std::numeric_limits<K>::max()) {
            context.Fail("Can't read the dictionary key '" + text + "' as an integer of the key type.");
        }
        return static_cast<K>(*parsed);
    } else if constexpr (std::is_integral_v<K>) {
        auto parsed = ParseUnsignedText(text);
        if (!parsed || *parsed > std::numeric_limits<K>::max()) {
            context.Fail("Can't read the dictionary key '" + text + "' as an integer of the key type.");
        }
        return static_cast<K>(*parsed);
    } else {
        static_assert(AlwaysFalse<K>, "dictionary keys must be text, integers or enumerations");
    }
}

// Text that matches no declared name is not refused here; it goes on to the integer read, so
// numeric text can still succeed. The result is not compared with the table, so a number without a
// name is kept as it is.
template <class E>
E ReadEnum(const Node& node, ReadContext& context) {
    if constexpr (NamedEnum<E>) {
        if (node.IsString()) {
            for (const auto& [entry, name] : EnumNames<E>::Table) {
                if (EqualsIgnoreCase(name, node.AsString())) return entry;
            }
        }
    }
    std::underlying_type_t<E> raw{};
    ReadValue(node, raw, context);
    return static_cast<E>(raw);
}

} // namespace Detail

// The order of the branches is part of the rules. bool and the character types are integral too,
// so they must be caught before the integer branches, and float before the general floating-point
// branch. A converter comes first, so it overrides any built-in form.
template <class T>
void WriteValue(Writer& writer, const T& value) {
    using namespace Detail;
    if constexpr (HasConverter<T>) {
        Converter<T>::Write(writer, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
        WriteValue(writer, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (IsCharacter<T>) {
        static_assert(AlwaysFalse<T>, "single characters have no JSON form here; use std::string");
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        writer.Integer(value);
    } else if constexpr (std::is_integral_v<T>) {
        writer.Unsigned(value);
    } else if constexpr (std::is_same_v<T, float>) {
        // float has its own call because widening to double first would expose digits the float
        // never meant: 0.1f would come out as 0.10000000149011612 instead of 0.1.
        writer.Single(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        writer.Double(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        writer.String(value);
    } else if constexpr (IsOptional<T>::value) {
        // Empty optionals do appear as null inside lists, arrays and dictionaries, where leaving
        // them out would shift or lose an entry; only record members are omitted.
        if (value) WriteValue(writer, *value);
        else writer.Null();
    } else if constexpr (IsSmartPointer<T>::value) {
        using P = typename T::element_type;
        if (!value) writer.Null();
        else if constexpr (Record<P>) WriteDeclaredAs<P>(writer, *value, true);
        else WriteValue(writer, *value);
    } else if constexpr (IsMap<T>::value) {
        // Collects key texts with pointers to the values, so the mapped values are not copied and
        // move-only ones work. Ordering by text differs from numeric order even for a std::map:
        // keys 2 and 10 are written as "10", then "2".
        std::vector<std::pair<std::string, const typename T::mapped_type*>> entries;
        entries.reserve(value.size());
        for (const auto& [key, mapped] : value) entries.emplace_back(KeyText(key), &mapped);
        std::sort(entries.begin(), entries.end(),
                  [](const auto& left, const auto& right) { return left.first < right.first; });
        writer.BeginObject();
        for (const auto& [key, mapped] : entries) {
            writer.Key(key);
            WriteValue(writer, *mapped);
        }
        writer.EndObject();
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        writer.BeginArray();
        // The cast gives WriteValue the real element type, also where iteration yields a proxy, as
        // std::vector<bool> may do.
        for (const auto& element : value) WriteValue(writer, static_cast<const typename T::value_type&>(element));
        writer.EndArray();
    } else if constexpr (Record<T>) {
        writer.BeginObject();
        WriteMembers(writer, value);
        writer.EndObject();
    } else {
        static_assert(AlwaysFalse<T>, "no JSON form for this type: give it a Describe or a Converter");
    }
}

// The built-in branches finish reading before they assign, so a failure leaves value as it was.
// This requires default-constructible element, mapped and record types, and moving instead of
// copying lets containers hold unique_ptr.
template <class T>
void ReadValue(const Node& node, T& value, ReadContext& context) {
    using namespace Detail;
    if constexpr (HasConverter<T>) {
        Converter<T>::Read(node, value, context);
    } else if constexpr (std::is_same_v<T, bool>) {
        value = ReadBool(node, context);
    } else if constexpr (std::is_enum_v<T>) {
        value = ReadEnum<T>(node, context);
    } else if constexpr (IsCharacter<T>) {
        static_assert(AlwaysFalse<T>, "single characters have no JSON form here; use std::string");
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        // The limits of T are passed along because the cast back from 64 bits checks nothing
        // itself; for std::int8_t they are -128 and 127.
        value = static_cast<T>(ReadSigned(node, context, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
    } else if constexpr (std::is_integral_v<T>) {
        value = static_cast<T>(ReadUnsigned(node, context, std::numeric_limits<T>::max()));
    } else if constexpr (std::is_floating_point_v<T>) {
        value = static_cast<T>(ReadDouble(node, context));
    } else if constexpr (std::is_same_v<T, std::string>) {
        value = ReadString(node, context);
    } else if constexpr (IsOptional<T>::value) {
        if (node.IsNull()) {
            value.reset();
        } else {
            typename T::value_type fresh{};
            ReadValue(node, fresh, context);
            value = std::move(fresh);
        }
    } else if constexpr (IsSmartPointer<T>::value) {
        using P = typename T::element_type;
        if (node.IsNull()) {
            value = nullptr;
        } else if constexpr (Record<P>) {
            ReadPointedRecord(node, value, context);
        } else {
            T fresh;
            if constexpr (std::is_same_v<T, std::shared_ptr<P>>) fresh = std::make_shared<P>();
            else fresh = std::make_unique<P>();
            ReadValue(node, *fresh, context);
            value = std::move(fresh);
        }
    } else if constexpr (IsMap<T>::value) {
        RequireKind(node, NodeKind::Object, context, "dictionary");
        T fresh;
        for (std::size_t i = 0; i < node.Size(); ++i) {
            const std::string& keyText = node.KeyAt(i);
            // Opened before the key is parsed, so a bad key is reported with its own text in the
            // path, just like a bad value.
            auto scope = context.DictionaryKey(keyText);
            auto key = ParseKey<typename T::key_type>(keyText, context);
            typename T::mapped_type mapped{};
            ReadValue(node.ValueAt(i), mapped, context);
            // When two texts give the same key, the later one in the document wins: for an
            // enumeration that declares Red, "Red" and "red" both become that entry, and the
            // second value replaces the first.
            fresh.insert_or_assign(std::move(key), std::move(mapped));
        }
        value = std::move(fresh);
    } else if constexpr (IsVector<T>::value) {
        RequireKind(node, NodeKind::Array, context, "list");
        T fresh;
        fresh.reserve(node.Size());
        for (std::size_t i = 0; i < node.Size(); ++i) {
            auto scope = context.Index(i);
            typename T::value_type element{};
            ReadValue(node.At(i), element, context);
            fresh.push_back(std::move(element));
        }
        value = std::move(fresh);
    } else if constexpr (IsStdArray<T>::value) {
        RequireKind(node, NodeKind::Array, context, "array");
        // The length must match exactly; a short array is not padded and a long one not cut. For
        // std::array<int, 3>, both [1,2] and [1,2,3,4] fail.
        if (node.Size() != std::tuple_size_v<T>) {
            context.Fail("Expected an array of " + std::to_string(std::tuple_size_v<T>) + " elements, found " +
                         std::to_string(node.Size()) + ".");
        }
        T fresh{};
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            auto scope = context.Index(i);
            ReadValue(node.At(i), fresh[i], context);
        }
        value = std::move(fresh);
    } else if constexpr (Record<T>) {
        RequireKind(node, NodeKind::Object, context, NameOf<T>());
        CheckTypeNameIsOwn<T>(node, context);
        // Starting from a new record means nothing of the old value survives. If Level is
        // constructed as 0 and value holds 7, reading {} gives 0, not 7.
        T fresh{};
        ReadMembers(node, fresh, context);
        value = std::move(fresh);
    } else {
        static_assert(AlwaysFalse<T>, "no JSON form for this type: give it a Describe or a Converter");
    }
}

template <class T>
std::string ToText(const T& value, Formatting formatting) {
    Writer writer;
    // A root pointer is handled here because WriteValue would add "$type" for a subtype. Without
    // it, reading that text into a pointer to the base builds the base, or fails when the base is
    // abstract, so read it back as the actual type.
    if constexpr (Detail::IsSmartPointer<T>::value) {
        if constexpr (Record<typename T::element_type>) {
            if (value) Detail::WriteDeclaredAs(writer, *value, false);
            else writer.Null();
        } else {
            WriteValue(writer, value);
        }
    } else if constexpr (Record<T>) {
        Detail::WriteDeclaredAs(writer, value, false);
    } else {
        WriteValue(writer, value);
    }
    return writer.ToText(formatting);
}

template <class T>
void ReadText(std::string_view text, T& target) {
    // The document must outlive root and every Node taken from it, since nodes are only views into
    // it.
    Document document(text);
    ReadContext context;
    Node root = document.Root();
    // Checked up front for types without a null state, so they all fail with the same message
    // naming the target type. Optionals and pointers pass on and become empty in ReadValue.
    if constexpr (!Detail::IsNullable<T>) {
        if (root.IsNull()) context.Fail("JSON null can't be read as '" + Detail::NameOf<T>() + "'.");
    }
    ReadValue(root, target, context);
}

// ---- converters of the engine's value types --------------------------------------------------

template <>
struct Converter<Color> {
    static void Write(Writer& writer, const Color& color) {
        writer.BeginObject();
        writer.Key("r");
        writer.Single(color.r);
        writer.Key("g");
        writer.Single(color.g);
        writer.Key("b");
        writer.Single(color.b);
        writer.Key("a");
        writer.Single(color.a);
        writer.EndObject();
    }

    // Text is tried as an HTML colour and anything else must be an object. Components missing from
    // the object, or null, keep what a default-constructed Color holds, not what the target held
    // before.
    static void Read(const Node& node, Color& color, ReadContext& context) {
        if (node.IsString()) {
            auto parsed = Color::TryParseHtml(node.AsString());
            if (!parsed) context.Fail("Can't read '" + node.AsString() + "' as an HTML colour.");
            color = *parsed;
            return;
        }
        Detail::RequireKind(node, NodeKind::Object, context, "colour");
        Color fresh;
        ReadComponent(node, "r", fresh.r, context);
        ReadComponent(node, "g", fresh.g, context);
        ReadComponent(node, "b", fresh.b, context);
        ReadComponent(node, "a", fresh.a, context);
        color = fresh;
    }

    // Uses FindMember, so "R" also matches "r". The scope adds the component to the path, so a bad
    // value is reported at, for example, Tint.r.
    static void ReadComponent(const Node& node, std::string_view key, float& component, ReadContext& context) {
        auto found = node.FindMember(key);
        if (!found || found->IsNull()) return;
        auto scope = context.Member(key);
        ReadValue(*found, component, context);
    }
};

template <glm::length_t L, class T, glm::qualifier Q>
struct Converter<glm::vec<L, T, Q>> {
    // Four names are enough because glm vectors have at most four components; the loops stop at L,
    // so a vec2 uses only x and y.
    static constexpr std::array<std::string_view, 4> Keys{"x", "y", "z", "w"};

    static void Write(Writer& writer, const glm::vec<L, T, Q>& vector) {
        writer.BeginObject();
        for (glm::length_t i = 0; i < L; ++i) {
            writer.Key(Keys[i]);
            WriteValue(writer, vector[i]);
        }
        writer.EndObject();
    }

    static void Read(const Node& node, glm::vec<L, T, Q>& vector, ReadContext& context) {
        Detail::RequireKind(node, NodeKind::Object, context, "vector");
        // Filled explicitly because a default-constructed glm vector is uninitialised unless glm
        // is configured otherwise. A missing component is therefore zero: {"y":3} read as an ivec2
        // gives (0, 3).
        glm::vec<L, T, Q> fresh(T(0));
        for (glm::length_t i = 0; i < L; ++i) {
            auto found = node.FindMember(Keys[i]);
            if (!found || found->IsNull()) continue;
            auto scope = context.Member(Keys[i]);
            ReadValue(*found, fresh[i], context);
        }
        vector = fresh;
    }
};

template <class T, glm::qualifier Q>
struct Converter<glm::qua<T, Q>> {
    // Components are reached by name, not by index, because the order in which glm stores x, y, z
    // and w depends on its configuration.
    static void Write(Writer& writer, const glm::qua<T, Q>& rotation) {
        writer.BeginObject();
        writer.Key("x");
        WriteValue(writer, rotation.x);
        writer.Key("y");
        WriteValue(writer, rotation.y);
        writer.Key("z");
        WriteValue(writer, rotation.z);
        writer.Key("w");
        WriteValue(writer, rotation.w);
        writer.EndObject();
    }

    static void Read(const Node& node, glm::qua<T, Q>& rotation, ReadContext& context) {
        Detail::RequireKind(node, NodeKind::Object, context, "quaternion");
        glm::qua<T, Q> fresh;
        // Starts from the identity rotation, so {} reads as no rotation; a w of zero would leave
        // an all-zero quaternion, which is not a rotation at all.
        fresh.x = T(0);
        fresh.y = T(0);
        fresh.z = T(0);
        fresh.w = T(1);
        // The pointers refer to the local quaternion, so rotation changes only after all four
        // components have been read.
        for (auto [key, component] : {std::pair<std::string_view, T*>{"x", &fresh.x}, {"y", &fresh.y},
                                      {"z", &fresh.z}, {"w", &fresh.w}}) {
            auto found = node.FindMember(key);
            if (!found || found->IsNull()) continue;
            auto scope = context.Member(key);
            ReadValue(*found, *component, context);
        }
        rotation = fresh;
    }
};

template <class Rep, class Period>
struct Converter<std::chrono::duration<Rep, Period>> {
    using Duration = std::chrono::duration<Rep, Period>;

    static void Write(Writer& writer, const Duration& duration) {
        Ticks ticks;
        // Floating-point durations are rounded because a cast truncates toward zero: 2.9999999
        // ticks would become 2, while rounding gives 3. Integer durations take the cast, which
        // drops any remainder smaller than a tick.
        if constexpr (std::is_floating_point_v<Rep>) ticks = std::chrono::round<Ticks>(duration);
        else ticks = std::chrono::duration_cast<Ticks>(duration);
        writer.String(FormatTimeSpan(ticks));
    }

    static void Read(const Node& node, Duration& duration, ReadContext& context) {
        Detail::RequireKind(node, NodeKind::String, context, "time span");
        auto ticks = TryParseTimeSpan(node.AsString());
        if (!ticks) {
            context.Fail("Can't read '" + node.AsString() + "' as a time span ([-][d.]hh:mm:ss[.fffffff]).");
        }
        // Converting to a coarser integer unit truncates toward zero: "00:00:01.5" read into
        // std::chrono::seconds gives 1, and "-00:00:01.5" gives -1.
        duration = std::chrono::duration_cast<Duration>(*ticks);
    }
};

} // namespace Engine::Json
