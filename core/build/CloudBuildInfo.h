#pragma once
// Where the build came from: the manifest the cloud build service places among the text
// resources, a JSON object of plain values logged at start. Local builds have none.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"

namespace Core::Runtime::Build {

// One manifest member's value as text: strings as they are, numbers and booleans in their JSON
// form, nested values as compact JSON; none for a JSON null.
struct CloudBuildValue {
    Engine::Json::NodeKind Kind = Engine::Json::NodeKind::String;
    std::optional<std::string> Text;
    bool operator==(const CloudBuildValue&) const = default;
};

// The manifest's members in the order the manifest has them.
struct CloudBuildValues {
    std::vector<std::pair<std::string, CloudBuildValue>> Entries;
};

class CloudBuildInfo {
public:
    static constexpr std::string_view ManifestResource = "EngineCloudBuildManifest.json";

    explicit CloudBuildInfo(CloudBuildValues values) : _values(std::move(values)) {}

    // Reads the manifest resource; without one the only entry is Build = Not From Engine Cloud.
    // A manifest that is not a JSON object fails with the JSON reader's error.
    static CloudBuildInfo Load();

    const std::vector<std::pair<std::string, CloudBuildValue>>& Values() const { return _values.Entries; }
    // The value of that key, or none.
    const CloudBuildValue* Find(std::string_view key) const;

    // "key = value" and a line break per entry, in order.
    std::string ToString() const;

private:
    CloudBuildValues _values;
};

} // namespace Core::Runtime::Build

// A manifest is read as an object whose members keep their order, whatever their values are.
template <>
struct Engine::Json::Converter<Core::Runtime::Build::CloudBuildValues> {
    static void Write(Writer& writer, const Core::Runtime::Build::CloudBuildValues& values);
    static void Read(const Node& node, Core::Runtime::Build::CloudBuildValues& values, ReadContext& context);
};

GAMEHOST_TYPE_NAME(Core::Runtime::Build::CloudBuildInfo, "Core.Runtime.Build.CloudBuildInfo", "Core");
GAMEHOST_TYPE_NAME(Core::Runtime::Build::CloudBuildValues, "Core.Runtime.Build.CloudBuildValues", "Core");
