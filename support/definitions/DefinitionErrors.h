#pragma once
// Errors about definitions content found after reading (an id no map holds, an empty list, an
// empty resource name) name the definition file and the member path, as the reader's own type
// errors do, so whoever edits the file finds the place at once.
#include <string>
#include <string_view>

namespace DefinitionsCore::Runtime {

// "<file>: <message> (at <memberPath>)"
std::string DefinitionErrorText(std::string_view file, std::string_view memberPath, std::string_view message);

// The resource name a definition member holds; an empty one fails with the resource system's
// error, naming the file and the member path.
const std::string& RequireResourceName(const std::string& name, std::string_view file, std::string_view memberPath);

} // namespace DefinitionsCore::Runtime
