#pragma once
// The application's built-in text resources (the settings, definitions, localizations and the
// build manifest), addressed by their path below resources/ without the file's last extension:
// "Definitions/Template/Game". They are compiled into the executable, so it runs from anywhere.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Resources {

struct EmbeddedResource {
    std::string_view Path;
    std::string_view Text;
};

class TextResources {
public:
    // The text of the resource, or none. The view stays valid for the life of the process for a
    // built-in resource, and until the next change through the test hooks for one added there.
    static std::optional<std::string_view> Find(std::string_view path);
    static bool Exists(std::string_view path);
    // Every resource path that starts with prefix, sorted; an empty prefix lists all of them.
    static std::vector<std::string> List(std::string_view prefix = {});

    // Test hooks: a text added here hides a built-in resource of the same path, a removed path
    // is not found even when it is built in, and ClearForTests restores the built-in set.
    static void AddForTests(std::string path, std::string text);
    static void RemoveForTests(std::string path);
    static void ClearForTests();
};

} // namespace Engine::Resources

// Defined by the source that cmake/EmbedResources.cmake generates into each executable; an
// executable without one has no built-in resources.
std::span<const Engine::Resources::EmbeddedResource> GamehostEmbeddedResources();
