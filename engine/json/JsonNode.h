#pragma once
// The two primitives the record layer stands on: a read-only view of parsed JSON and a writer
// that builds JSON text. The JSON library itself stays behind them, in the .cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Json {

enum class NodeKind { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

// A view into a Document; valid while the document lives. Accessors assume the kind was
// checked first.
class Node {
public:
    NodeKind Kind() const;
    bool IsNull() const { return Kind() == NodeKind::Null; }
    bool IsObject() const { return Kind() == NodeKind::Object; }
    bool IsArray() const { return Kind() == NodeKind::Array; }
    bool IsString() const { return Kind() == NodeKind::String; }
    bool IsNumber() const;

    bool AsBool() const;
    std::int64_t AsInteger() const;   // NodeKind::Integer
    std::uint64_t AsUnsigned() const; // NodeKind::Unsigned (non-negative integers)
    double AsDouble() const;          // any number
    const std::string& AsString() const;

    // Arrays: elements. Objects: members in document order.
    std::size_t Size() const;
    Node At(std::size_t index) const;
    const std::string& KeyAt(std::size_t index) const;
    Node ValueAt(std::size_t index) const;

    // The member with exactly this key.
    std::optional<Node> Find(std::string_view key) const;
    // The member with exactly this key, else the first whose key equals it ignoring ASCII case.
    std::optional<Node> FindMember(std::string_view key) const;

    // Compact JSON text of the node, for messages.
    std::string ToText() const;
    // "number", "text", "object", ... for messages.
    std::string_view KindName() const;

private:
    friend class Document;
    explicit Node(const void* value) : _value(value) {}
    const void* _value;
};

// Parsed JSON text. Parsing accepts any whitespace, comments and a leading byte-order mark;
// malformed text throws JsonSerializationException with the line and column.
class Document {
public:
    explicit Document(std::string_view text);
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    Node Root() const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

enum class Formatting { None, Indented };

// Builds one JSON value from a sequence of calls, then renders it. Inside an object every value
// is preceded by Key; members keep the order in which they were written.
class Writer {
public:
    Writer();
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Null();
    void Bool(bool value);
    void Integer(std::int64_t value);
    void Unsigned(std::uint64_t value);
    // Written in the shortest form that reads back to the same double; NaN and the infinities
    // as the texts "NaN", "Infinity", "-Infinity".
    void Double(double value);
    // Written in the shortest form that reads back to the same float (0.1f as 0.1).
    void Single(float value);
    void String(std::string_view value);
    void BeginObject();
    void Key(std::string_view key);
    void EndObject();
    void BeginArray();
    void EndArray();

    // Indented: one member per line, two spaces per level. Text is UTF-8; invalid byte
    // sequences in strings are replaced by U+FFFD.
    std::string ToText(Formatting formatting) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine::Json
