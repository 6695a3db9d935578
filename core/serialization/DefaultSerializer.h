#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"

namespace Core::Runtime::Serialization {

struct SerializerSettings {
    Engine::Json::Formatting Formatting = Engine::Json::Formatting::Indented;
};

// Every JSON text of the system is read and written here: definitions, the build manifest,
// launch settings and stored user state. Instances are interchangeable. Besides the settings,
// the rules are those of the JSON layer (engine/json/Json.h): "$type" only where the actual
// type differs from the declared one, nulls left out and left alone on reading, everything read
// created anew. Failures are Engine::Json::JsonSerializationException, unchanged.
class DefaultSerializer {
public:
    DefaultSerializer() : _settings{Engine::Json::Formatting::Indented} {}

    template <class T>
    std::string SerializeString(const T& value) const {
        return Engine::Json::ToText(value, _settings.Formatting);
    }

    // UTF-8 without a byte-order mark.
    template <class T>
    std::vector<std::uint8_t> Serialize(const T& value) const {
        std::string text = SerializeString(value);
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }

    // A JSON null (or empty text) gives an empty T where T is std::optional or a smart pointer,
    // and fails for other types.
    template <class T>
    T DeserializeString(std::string_view text) const {
        return Engine::Json::FromText<T>(text);
    }

    template <class T>
    T Deserialize(std::span<const std::uint8_t> bytes) const {
        return DeserializeString<T>(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }

    const SerializerSettings& Settings() const { return _settings; }

private:
    SerializerSettings _settings;
};

} // namespace Core::Runtime::Serialization

GAMEHOST_TYPE_NAME(Core::Runtime::Serialization::DefaultSerializer, "Core.Runtime.Serialization.DefaultSerializer",
                   "Core");
