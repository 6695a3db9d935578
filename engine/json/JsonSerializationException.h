#pragma once
#include <string>

#include "engine/base/Exceptions.h"

namespace Engine::Json {

// Malformed JSON text, or JSON that does not fit the record it is read into. The message ends
// with the member path ("(at Levels[2].Baskets)") when the failure lies inside the text.
class JsonSerializationException : public FormatException {
public:
    explicit JsonSerializationException(std::string message, std::string path = {})
        : FormatException(std::move(message)), _path(std::move(path)) {}

    // "Levels[2].Baskets[0].ItemId"; empty for the root.
    const std::string& Path() const { return _path; }

    TypeIdentity Type() const override {
        return {"Engine.Json.JsonSerializationException", "JsonSerializationException", "Engine"};
    }

private:
    std::string _path;
};

} // namespace Engine::Json

GAMEHOST_TYPE_NAME(Engine::Json::JsonSerializationException, "Engine.Json.JsonSerializationException", "Engine");
