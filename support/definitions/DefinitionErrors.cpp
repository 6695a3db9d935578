/*
 * Builds error texts that point at a place in a definition file, and checks resource names with
 * them.
 */
#include "support/definitions/DefinitionErrors.h"

#include "core/resources/ResourceSystemException.h"

namespace DefinitionsCore::Runtime {

std::string DefinitionErrorText(std::string_view file, std::string_view memberPath, std::string_view message) {
    std::string text(file);
    text += ": ";
    text += message;
    text += " (at ";
    text += memberPath;
    text += ')';
    return text;
}

// Returns the very reference it was given, so the result lives only as long as the caller's
// string.
const std::string& RequireResourceName(const std::string& name, std::string_view file, std::string_view memberPath) {
    if (name.empty()) {
        throw Core::Runtime::ResourceStorage::ResourceSystemException(
            DefinitionErrorText(file, memberPath, "Resource name can not be null or empty"));
    }
    return name;
}

} // namespace DefinitionsCore::Runtime
