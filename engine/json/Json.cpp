/*
 * Wraps the nlohmann library so that callers can read, write and convert JSON without seeing its
 * types. A Document parses text into a tree and hands out Nodes, which are bare pointers into that
 * tree and are good only while it lives. The Writer builds a tree of its own from Begin, Key,
 * value and End calls, and gives out text once the root value is closed. The Read functions in
 * Detail turn a Node into a C++ value with range checks; on a mismatch they report through
 * ReadContext, which joins its stack of segments into the path named in the exception.
 */
#include "engine/json/Json.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/base/Exceptions.h"

namespace Engine::Json {

namespace {

// Ordered, so that members keep the order they were written in and a case-insensitive match
// takes the first key in document order.
using JsonValue = nlohmann::ordered_json;

// Deeper nesting than any record has is treated as broken text, before the parser's own
// recursion can become a problem.
constexpr int MaxDepth = 256;
// Counted in bytes and without the dots, so a longer value is quoted as 63 bytes.
constexpr std::size_t MessageSnippetLength = 60;

// The cast is unchecked: the pointer has to be the address of a JsonValue, as it is for the Nodes
// made below from tree elements.
const JsonValue& ValueOf(const void* value) { return *static_cast<const JsonValue*>(value); }

// Independent of the locale. Bytes outside A to Z come back as they are, so accented letters in
// UTF-8 match only in their own case.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns a view into the caller's text, not a copy, so that text must outlive the result. Text
// made only of blanks gives an empty view.
std::string_view TrimBlanks(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Dump(const JsonValue& value) {
    // An indent of -1 puts everything on one line. The replace handler writes a substitute
    // character for invalid UTF-8 where the default would throw, which matters because error
    // messages are built from this text.
    return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

std::string Snippet(const Node& node) {
    std::string text = node.ToText();
    if (text.size() > MessageSnippetLength) text = text.substr(0, MessageSnippetLength) + "...";
    return text;
}

std::string_view KindNameOf(NodeKind kind) {
    switch (kind) {
        case NodeKind::Null: return "null";
        case NodeKind::Bool: return "boolean";
        case NodeKind::Integer:
        case NodeKind::Unsigned:
        case NodeKind::Float: return "number";
        case NodeKind::String: return "text";
        case NodeKind::Array: return "array";
        case NodeKind::Object: return "object";
    }
    // Reached only by a number that is not one of the enumerators.
    return "value";
}

// Decides how ReadContext::Member writes a name. A digit may also come first, and an empty name is
// refused, so it is shown in brackets and quotes.
bool IsIdentifierLike(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!plain) return false;
    }
    return true;
}

} // namespace

// ---- Node ---------------------------------------------------------------------------------------

NodeKind Node::Kind() const {
    const JsonValue& value = ValueOf(_value);
    switch (value.type()) {
        case JsonValue::value_t::boolean: return NodeKind::Bool;
        case JsonValue::value_t::number_integer: return NodeKind::Integer;
        case JsonValue::value_t::number_unsigned: return NodeKind::Unsigned;
        case JsonValue::value_t::number_float: return NodeKind::Float;
        case JsonValue::value_t::string: return NodeKind::String;
        case JsonValue::value_t::array: return NodeKind::Array;
        case JsonValue::value_t::object: return NodeKind::Object;
        // Covers null itself and the library's remaining types, binary and discarded.
        default: return NodeKind::Null;
    }
}

bool Node::IsNumber() const { return ValueOf(_value).is_number(); }
// The As methods expect the caller to have checked the kind: the library throws its own type
// error, without a path, when the value is of an unrelated type.
bool Node::AsBool() const { return ValueOf(_value).get<bool>(); }
// Between the number kinds this is a plain cast with no range check, so ReadSigned looks at Kind
// before choosing which accessor to call.
std::int64_t Node::AsInteger() const { return ValueOf(_value).get<std::int64_t>(); }
std::uint64_t Node::AsUnsigned() const { return ValueOf(_value).get<std::uint64_t>(); }
double Node::AsDouble() const { return ValueOf(_value).get<double>(); }
// The reference points into the tree and lasts no longer than it does.
const std::string& Node::AsString() const { return ValueOf(_value).get_ref<const std::string&>(); }
// Gives the element count for arrays and objects, 0 for null and 1 for a single value such as a
// number or text.
std::size_t Node::Size() const { return ValueOf(_value).size(); }
// The library does not check the index of a const array, so it must be below Size().
Node Node::At(std::size_t index) const { return Node(&ValueOf(_value)[index]); }

const std::string& Node::KeyAt(std::size_t index) const {
    const auto& members = ValueOf(_value).get_ref<const JsonValue::object_t&>();
    // The ordered object is stored as a vector of pairs, so stepping to a position takes constant
    // time and follows the member order. The index is not checked against the size.
    return (members.begin() + static_cast<std::ptrdiff_t>(index))->first;
}

Node Node::ValueAt(std::size_t index) const {
    const auto& members = ValueOf(_value).get_ref<const JsonValue::object_t&>();
    return Node(&(members.begin() + static_cast<std::ptrdiff_t>(index))->second);
}

std::optional<Node> Node::Find(std::string_view key) const {
    const JsonValue& value = ValueOf(_value);
    if (!value.is_object()) return std::nullopt;
    // A linear scan, since the ordered object has no index. Looking up many keys in a large object
    // costs a pass for each.
    for (const auto& [name, member] : value.get_ref<const JsonValue::object_t&>()) {
        if (name == key) return Node(&member);
    }
    return std::nullopt;
}

std::optional<Node> Node::FindMember(std::string_view key) const {
    // The exact match goes first. With members Name and name, in that order, looking up name finds
    // the second one, while NAME falls through to the loop and finds the first.
    if (auto exact = Find(key)) return exact;
    const JsonValue& value = ValueOf(_value);
    if (!value.is_object()) return std::nullopt;
    for (const auto& [name, member] : value.get_ref<const JsonValue::object_t&>()) {
        if (Detail::EqualsIgnoreCase(name, key)) return Node(&member);
    }
    return std::nullopt;
}

std::string Node::ToText() const { return Dump(ValueOf(_value)); }
std::string_view Node::KindName() const { return KindNameOf(Kind()); }

// ---- Document -----------------------------------------------------------------------------------

struct Document::Impl {
    // Lives on the heap behind the Document's pointer, so its address stays the same when the
    // Document is moved and existing Nodes remain usable. It starts as null, which is what blank
    // text reads as.
    JsonValue Value;
};

Document::Document(std::string_view text) : _impl(std::make_unique<Impl>()) {
    std::string_view content = text;
    // Skips the UTF-8 byte order mark before the blank test, so text holding nothing but the mark
    // also reads as null. For shorter text substr just returns what there is.
    if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
    if (TrimBlanks(content).empty()) return; // reads as null
    // The parser calls this for each parse event with the current depth. Returning true keeps the
    // value; the exception is not a parse_error, so it passes the catch below with its own
    // message.
    JsonValue::parser_callback_t limitDepth = [](int depth, JsonValue::parse_event_t, JsonValue&) {
        if (depth > MaxDepth) {
            throw JsonSerializationException("Invalid JSON text: nested deeper than " + std::to_string(MaxDepth) +
                                             " levels.");
        }
        return true;
    };
    try {
        // The first true asks for exceptions on bad text, which the catch relies on; the second
        // lets the parser skip comments.
        _impl->Value = JsonValue::parse(content.begin(), content.end(), limitDepth, true, true);
    } catch (const JsonValue::parse_error& error) {
        // The library prefixes its own error id ("[json.exception.parse_error.101] "); the rest
        // names the line and column.
        std::string_view message = error.what();
        if (auto end = message.find("] "); end != std::string_view::npos) message.remove_prefix(end + 2);
        throw JsonSerializationException("Invalid JSON text: " + std::string(message));
    }
}

Document::~Document() = default;
// The moved-from Document has no tree left, so Root must not be called on it.
Document::Document(Document&&) noexcept = default;
// Assignment frees the tree held before, and Nodes into that old tree dangle.
Document& Document::operator=(Document&&) noexcept = default;

Node Document::Root() const { return Node(&_impl->Value); }

// ---- Writer -------------------------------------------------------------------------------------

struct Writer::Impl {
    JsonValue Root;
    bool HasRoot = false;
    // The containers still open, outermost first, each lying inside the one before. The pointers
    // stay valid because only the innermost container gains elements: when its storage moves, it
    // carries closed values along, and none of those is in this list.
    std::vector<JsonValue*> Open;
    // Set by Key and used up by the next Add; while it is set, neither another Key nor EndObject
    // is accepted.
    std::optional<std::string> PendingKey;

    // All values pass through here, containers included. The value becomes the root, a member
    // under the pending key or the next array element, depending on what is open.
    void Add(JsonValue value) {
        JsonValue* placed = nullptr;
        if (Open.empty()) {
            if (HasRoot) throw InvalidOperationException("The JSON writer already holds a complete value.");
            Root = std::move(value);
            HasRoot = true;
            placed = &Root;
        } else if (JsonValue& top = *Open.back(); top.is_object()) {
            if (!PendingKey) throw InvalidOperationException("A JSON object member was written without a key.");
            // A key written twice keeps its first position and takes the later value.
            placed = &(top[*PendingKey] = std::move(value));
            PendingKey.reset();
        } else {
            top.push_back(std::move(value));
            // The address is taken after the push, since growing the array may move its elements.
            placed = &top.back();
        }
        // An array or object stays open for what follows, and it is the stored copy that must be
        // filled, not the argument.
        if (placed->is_structured()) Open.push_back(placed);
    }

    void Close(bool object) {
        // Refuses an End call with nothing open, one of the wrong kind, and the end of an object
        // whose last key has no value yet.
        if (Open.empty() || Open.back()->is_object() != object || (object && PendingKey)) {
            throw InvalidOperationException(object ? "EndObject does not match an open object."
                                                   : "EndArray does not match an open array.");
        }
        Open.pop_back();
    }
};

Writer::Writer() : _impl(std::make_unique<Impl>()) {}
Writer::~Writer() = default;

void Writer::Null() { _impl->Add(nullptr); }
void Writer::Bool(bool value) { _impl->Add(value); }
void Writer::Integer(std::int64_t value) { _impl->Add(value); }
void Writer::Unsigned(std::uint64_t value) { _impl->Add(value); }

void Writer::Double(double value) {
    // JSON has no numbers for these, and the library would write null. ReadDouble recognises the
    // same three texts, so the values survive a round trip.
    if (std::isnan(value)) String("NaN");
    else if (std::isinf(value)) String(value > 0 ? "Infinity" : "-Infinity");
    else _impl->Add(value);
}

void Writer::Single(float value) {
    if (!std::isfinite(value)) {
        Double(value);
        return;
    }
    // Stored as the double nearest to the float's shortest text, so that 0.1f is written as 0.1
    // rather than as the double it widens to.
    char buffer[32];
    // For 0.1f the shortest text is 0.1, which is read back as the double 0.1; plain widening
    // would give 0.10000000149011612. If the conversion fails, the widened value is kept.
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double widened = value;
    if (error == std::errc()) std::from_chars(buffer, end, widened);
    _impl->Add(widened);
}

void Writer::String(std::string_view value) { _impl->Add(std::string(value)); }

void Writer::BeginObject() { _impl->Add(JsonValue::object()); }

void Writer::Key(std::string_view key) {
    if (_impl->Open.empty() || !_impl->Open.back()->is_object() || _impl->PendingKey) {
        throw InvalidOperationException("A JSON key is written only inside an object, once per member.");
    }
    _impl->PendingKey = std::string(key);
}

void Writer::EndObject() { _impl->Close(true); }
void Writer::BeginArray() { _impl->Add(JsonValue::array()); }
void Writer::EndArray() { _impl->Close(false); }

std::string Writer::ToText(Formatting formatting) const {
    // Text is available only when a root exists and each Begin has had its End. Asking does not
    // change the writer, so it may be repeated.
    if (!_impl->HasRoot || !_impl->Open.empty()) {
        throw InvalidOperationException("The JSON writer holds no complete value.");
    }
    return _impl->Root.dump(formatting == Formatting::Indented ? 2 : -1, ' ', false, JsonValue::error_handler_t::replace);
}

// ---- ReadContext --------------------------------------------------------------------------------

// Segments are built by appending: GCC 12 reports a false overlap (-Wrestrict) for a literal
// plus a temporary string.
ReadContext::Scope ReadContext::Member(std::string_view name) {
    std::string segment;
    if (IsIdentifierLike(name)) {
        // Member items, index 3 and member name give items[3].name. The first segment gets no dot,
        // and a name such as a b becomes ['a b'].
        if (!_segments.empty()) segment += '.';
        segment += name;
    } else {
        segment += "['";
        segment += name;
        segment += "']";
    }
    _segments.push_back(std::move(segment));
    return Scope(*this);
}

ReadContext::Scope ReadContext::Index(std::size_t index) {
    std::string segment = "[";
    segment += std::to_string(index);
    segment += ']';
    _segments.push_back(std::move(segment));
    return Scope(*this);
}

ReadContext::Scope ReadContext::DictionaryKey(std::string_view key) { return Member(key); }

std::string ReadContext::Path() const {
    std::string path;
    // Each segment already carries its own dot or brackets, so joining needs no separator.
    for (const auto& segment : _segments) path += segment;
    return path;
}

void ReadContext::Fail(std::string_view message) const {
    std::string path = Path();
    std::string text(message);
    if (!path.empty()) {
        text += " (at ";
        text += path;
        text += ')';
    }
    // The path goes into the exception twice: inside the message for people and on its own for
    // code that wants it.
    throw JsonSerializationException(std::move(text), std::move(path));
}

// ---- Detail -------------------------------------------------------------------------------------

namespace Detail {

std::string TypeNameText(const TypeIdentity& identity) {
    std::string text(identity.FullName);
    if (!identity.Module.empty()) {
        text += ", ";
        text += identity.Module;
    }
    return text;
}

bool TypeNameMatches(std::string_view text, const TypeIdentity& identity) {
    std::string_view name = text;
    std::string_view module;
    // Only the first comma splits, so further commas belong to the module. Text without a module
    // matches on the name alone: A.B and A.B, M both fit the type A.B of module M. Case counts in
    // both parts.
    if (auto comma = text.find(','); comma != std::string_view::npos) {
        name = text.substr(0, comma);
        module = TrimBlanks(text.substr(comma + 1));
    }
    name = TrimBlanks(name);
    return name == identity.FullName && (module.empty() || module == identity.Module);
}

bool EqualsIgnoreCase(std::string_view left, std::string_view right) {
    if (left.size() != right.size()) return false;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (LowerAscii(left[i]) != LowerAscii(right[i])) return false;
    }
    return true;
}

std::optional<std::int64_t> ParseSignedText(std::string_view text) {
    text = TrimBlanks(text);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be used up, so 12x and 1.5 are refused, as are a leading plus sign and
    // numbers too large for 64 bits.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> ParseUnsignedText(std::string_view text) {
    text = TrimBlanks(text);
    std::uint64_t value = 0;
    // For an unsigned type from_chars takes no minus sign, so -1 gives no value instead of
    // wrapping round.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

namespace {

// The limits come as text so that the signed and unsigned readers can share one message.
[[noreturn]] void FailRange(const Node& node, ReadContext& context, const std::string& min, const std::string& max) {
    context.Fail("Value " + Snippet(node) + " is outside the range of the integer type (" + min + " to " + max + ").");
}

[[noreturn]] void FailKind(const Node& node, ReadContext& context, std::string_view expected) {
    context.Fail("Expected " + std::string(expected) + ", found " + std::string(node.KindName()) + " " +
                 Snippet(node) + ".");
}

} // namespace

std::int64_t ReadSigned(const Node& node, ReadContext& context, std::int64_t min, std::int64_t max) {
    auto check = [&](std::int64_t value) {
        if (value < min || value > max) FailRange(node, context, std::to_string(min), std::to_string(max));
        return value;
    };
    switch (node.Kind()) {
        case NodeKind::Integer: return check(node.AsInteger());
        case NodeKind::Unsigned:
            // The parser stores non-negative integers as unsigned, so an ordinary 5 arrives here.
            // Comparing as unsigned keeps values above the signed range from turning negative. It
            // relies on max being at least 0, and min is not tested, so it should not be above 0.
            if (node.AsUnsigned() > static_cast<std::uint64_t>(max)) {
                FailRange(node, context, std::to_string(min), std::to_string(max));
            }
            return static_cast<std::int64_t>(node.AsUnsigned());
        case NodeKind::Float: {
            double value = node.AsDouble();
            // 3.0 is accepted as 3, while 3.5 is refused.
            if (value != std::trunc(value)) context.Fail("Can't read " + Snippet(node) + " as an integer.");
            // The limits are -2^63 and 2^63. The upper one is excluded because the largest int64
            // has no exact double and rounds up to 2^63. This must come before the cast, which is
            // undefined for values outside the range.
            if (value < -9.2233720368547758e18 || value >= 9.2233720368547758e18) {
                FailRange(node, context, std::to_string(min), std::to_string(max));
            }
            return check(static_cast<std::int64_t>(value));
        }
        case NodeKind::String: {
            auto parsed = ParseSignedText(node.AsString());
            if (!parsed) context.Fail("Can't read text " + Snippet(node) + " as an integer.");
            return check(*parsed);
        }
        default: FailKind(node, context, "an integer");
    }
}

std::uint64_t ReadUnsigned(const Node& node, ReadContext& context, std::uint64_t max) {
    auto check = [&](std::uint64_t value) {
        if (value > max) FailRange(node, context, "0", std::to_string(max));
        return value;
    };
    switch (node.Kind()) {
        case NodeKind::Integer:
            // Tested before the cast, which would turn -1 into 18446744073709551615.
            if (node.AsInteger() < 0) FailRange(node, context, "0", std::to_string(max));
            return check(static_cast<std::uint64_t>(node.AsInteger()));
        case NodeKind::Unsigned: return check(node.AsUnsigned());
        case NodeKind::Float: {
            double value = node.AsDouble();
            if (value != std::trunc(value)) context.Fail("Can't read " + Snippet(node) + " as an integer.");
            // The same guard as in ReadSigned, with 2^64 as the excluded upper limit.
            if (value < 0 || value >= 1.8446744073709552e19) FailRange(node, context, "0", std::to_string(max));
            return check(static_cast<std::uint64_t>(value));
        }
        case NodeKind::String: {
            auto parsed = ParseUnsignedText(node.AsString());
            if (!parsed) context.Fail("Can't read text " + Snippet(node) + " as a non-negative integer.");
            return check(*parsed);
        }
        default: FailKind(node, context, "an integer");
    }
}

double ReadDouble(const Node& node, ReadContext& context) {
    // Integers beyond 2^53 may be rounded to the nearest double here.
    if (node.IsNumber()) return node.AsDouble();
    if (!node.IsString()) FailKind(node, context, "a number");
    std::string_view text = TrimBlanks(node.AsString());
    if (text == "NaN") return std::nan("");
    if (text == "Infinity") return HUGE_VAL;
    if (text == "-Infinity") return -HUGE_VAL;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Trailing characters are refused, and so is a number outside the range of double, such as
    // 1e999.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        context.Fail("Can't read text " + Snippet(node) + " as a number.");
    }
    return value;
}

bool ReadBool(const Node& node, ReadContext& context) {
    switch (node.Kind()) {
        case NodeKind::Bool: return node.AsBool();
        // Any integer other than 0 counts as true. A float such as 1.0 is refused, and so is the
        // text 1.
        case NodeKind::Integer: return node.AsInteger() != 0;
        case NodeKind::Unsigned: return node.AsUnsigned() != 0;
        case NodeKind::String: {
            std::string_view text = TrimBlanks(node.AsString());
            if (EqualsIgnoreCase(text, "true")) return true;
            if (EqualsIgnoreCase(text, "false")) return false;
            context.Fail("Can't read text " + Snippet(node) + " as a boolean.");
        }
        default: FailKind(node, context, "a boolean");
    }
}

std::string ReadString(const Node& node, ReadContext& context) {
    if (node.IsString()) return node.AsString();
    // A number is accepted where text is wanted and becomes its JSON form, so 42 reads as the text
    // 42. Booleans and null fail.
    if (node.IsNumber()) return node.ToText();
    FailKind(node, context, "text");
}

void RequireKind(const Node& node, NodeKind kind, ReadContext& context, std::string_view typeName) {
    bool fits = node.Kind() == kind ||
                (kind == NodeKind::Float && node.IsNumber());
    if (!fits) {
        context.Fail("Expected a JSON " + std::string(KindNameOf(kind)) + " for '" + std::string(typeName) + "', found " +
                     std::string(node.KindName()) + " " + Snippet(node) + ".");
    }
}

void FailUnregisteredSubtype(std::string_view actual, std::string_view declared) {
    // Thrown directly, without a path, because this happens while writing and there is no
    // ReadContext to ask.
    throw JsonSerializationException("'" + std::string(actual) + "' is not a subtype registered for '" +
                                     std::string(declared) + "', so it can't be written where '" +
                                     std::string(declared) + "' is declared.");
}

const std::string& ReadTypeName(const Node& typeNode, ReadContext& context) {
    if (!typeNode.IsString()) {
        context.Fail("\"$type\" must be text, found " + std::string(typeNode.KindName()) + " " + Snippet(typeNode) + ".");
    }
    // Refers to the string inside the tree, so the caller must copy it to keep it longer than the
    // Document.
    return typeNode.AsString();
}

} // namespace Detail

} // namespace Engine::Json
