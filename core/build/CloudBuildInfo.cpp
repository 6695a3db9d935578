/*
 * Loads the build manifest into an ordered list of keys and values, looks entries up, prints them,
 * and converts the list from and to JSON. Load has the serializer turn the text resource into
 * CloudBuildValues, whose JSON form is defined by the Converter at the end. Read reduces each
 * member to a kind and a text, and Write uses that kind to decide how the text becomes JSON again.
 */
#include "core/build/CloudBuildInfo.h"

#include <algorithm>

#include "core/serialization/DefaultSerializer.h"
#include "engine/resources/TextResources.h"

namespace Core::Runtime::Build {

CloudBuildInfo CloudBuildInfo::Load() {
    auto manifest = Engine::Resources::TextResources::Find(ManifestResource);
    if (!manifest) {
        CloudBuildValues values;
        values.Entries.emplace_back("Build", CloudBuildValue{Engine::Json::NodeKind::String, "Not From Engine Cloud"});
        return CloudBuildInfo(std::move(values));
    }
    Serialization::DefaultSerializer serializer;
    return CloudBuildInfo(serializer.DeserializeString<CloudBuildValues>(*manifest));
}

const CloudBuildValue* CloudBuildInfo::Find(std::string_view key) const {
    // Keys must match exactly, case included. The pointer returned refers into this object's own
    // list, so it must not be used after the object is gone.
    auto found = std::find_if(_values.Entries.begin(), _values.Entries.end(),
                              [key](const auto& entry) { return entry.first == key; });
    return found == _values.Entries.end() ? nullptr : &found->second;
}

std::string CloudBuildInfo::ToString() const {
    std::string text;
    for (const auto& [key, value] : _values.Entries) {
        text += key;
        text += " = ";
        // A JSON null has no text, so its line ends right after the equals sign.
        if (value.Text) text += *value.Text;
        text += '\n';
    }
    return text;
}

} // namespace Core::Runtime::Build

namespace Engine::Json {

using Core::Runtime::Build::CloudBuildValue;
using Core::Runtime::Build::CloudBuildValues;

namespace {

// Writes a parsed node out again, calling itself for the members of arrays and objects, so the
// depth of the recursion is the depth of the nesting.
void Copy(Writer& writer, const Node& node) {
    switch (node.Kind()) {
    case NodeKind::Null: writer.Null(); break;
    case NodeKind::Bool: writer.Bool(node.AsBool()); break;
    case NodeKind::Integer: writer.Integer(node.AsInteger()); break;
    case NodeKind::Unsigned: writer.Unsigned(node.AsUnsigned()); break;
    case NodeKind::Float: writer.Double(node.AsDouble()); break;
    case NodeKind::String: writer.String(node.AsString()); break;
    case NodeKind::Array:
        writer.BeginArray();
        for (std::size_t i = 0; i < node.Size(); ++i) Copy(writer, node.At(i));
        writer.EndArray();
        break;
    case NodeKind::Object:
        writer.BeginObject();
        for (std::size_t i = 0; i < node.Size(); ++i) {
            writer.Key(node.KeyAt(i));
            Copy(writer, node.ValueAt(i));
        }
        writer.EndObject();
        break;
    }
}

} // namespace

void Converter<CloudBuildValues>::Write(Writer& writer, const CloudBuildValues& values) {
    writer.BeginObject();
    for (const auto& [key, value] : values.Entries) {
        writer.Key(key);
        // Missing text is written as null whatever the kind. The kind keeps look-alikes apart:
        // text 42 of kind String is written in quotes, while the same text of kind Integer is
        // parsed and written as a number. The temporary Document lives until Copy has returned, so
        // its nodes stay valid.
        if (!value.Text) writer.Null();
        else if (value.Kind == NodeKind::String) writer.String(*value.Text);
        else Copy(writer, Document(*value.Text).Root()); // kept as its JSON text
    }
    writer.EndObject();
}

void Converter<CloudBuildValues>::Read(const Node& node, CloudBuildValues& values, ReadContext& context) {
    if (!node.IsObject()) {
        context.Fail("Expected a JSON object for the build manifest, found " + std::string(node.KindName()) + " " +
                     node.ToText() + ".");
    }
    // The entries are collected apart and moved over at the end, so an exception during the loop
    // leaves the caller's values as they were.
    CloudBuildValues fresh;
    for (std::size_t i = 0; i < node.Size(); ++i) {
        const auto& key = node.KeyAt(i);
        Node member = node.ValueAt(i);
        CloudBuildValue value{member.Kind(), std::nullopt};
        if (member.IsString()) value.Text = member.AsString();
        else if (!member.IsNull()) value.Text = member.ToText();
        // A repeated key keeps its first place and takes the later value.
        auto existing = std::find_if(fresh.Entries.begin(), fresh.Entries.end(),
                                     [&key](const auto& entry) { return entry.first == key; });
        // Members a=1, b=2, a=3 end as a=3, b=2.
        if (existing != fresh.Entries.end()) existing->second = std::move(value);
        else fresh.Entries.emplace_back(key, std::move(value));
    }
    values = std::move(fresh);
}

} // namespace Engine::Json
