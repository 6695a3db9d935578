#include "engine/resources/TextResources.h"

#include <map>

// Weak, so that a binary that embeds nothing (a benchmark, a tool) still links; the generated
// source of an executable provides the definition, and the table is read on first use, with no
// reliance on the order of static initialisation.
__attribute__((weak)) std::span<const Engine::Resources::EmbeddedResource> GamehostEmbeddedResources();

namespace Engine::Resources {

namespace {

struct Registry {
    std::map<std::string, std::string_view, std::less<>> BuiltIn;
    // A value of none hides the built-in resource of that path.
    std::map<std::string, std::optional<std::string>, std::less<>> Overrides;
};

Registry& TheRegistry() {
    static Registry registry = [] {
        Registry built;
        if (GamehostEmbeddedResources) {
            for (const auto& resource : GamehostEmbeddedResources()) {
                built.BuiltIn.emplace(std::string(resource.Path), resource.Text);
            }
        }
        return built;
    }();
    return registry;
}

} // namespace

std::optional<std::string_view> TextResources::Find(std::string_view path) {
    auto& registry = TheRegistry();
    if (auto overridden = registry.Overrides.find(path); overridden != registry.Overrides.end()) {
        if (!overridden->second) return std::nullopt;
        return std::string_view(*overridden->second);
    }
    if (auto builtIn = registry.BuiltIn.find(path); builtIn != registry.BuiltIn.end()) return builtIn->second;
    return std::nullopt;
}

bool TextResources::Exists(std::string_view path) { return Find(path).has_value(); }

std::vector<std::string> TextResources::List(std::string_view prefix) {
    auto& registry = TheRegistry();
    std::map<std::string_view, bool> visible; // path -> present
    for (const auto& [path, text] : registry.BuiltIn) {
        if (std::string_view(path).starts_with(prefix)) visible[path] = true;
    }
    for (const auto& [path, text] : registry.Overrides) {
        if (std::string_view(path).starts_with(prefix)) visible[path] = text.has_value();
    }
    std::vector<std::string> result;
    for (const auto& [path, present] : visible) {
        if (present) result.emplace_back(path);
    }
    return result;
}

void TextResources::AddForTests(std::string path, std::string text) {
    TheRegistry().Overrides.insert_or_assign(std::move(path), std::optional<std::string>(std::move(text)));
}

void TextResources::RemoveForTests(std::string path) {
    TheRegistry().Overrides.insert_or_assign(std::move(path), std::optional<std::string>());
}

void TextResources::ClearForTests() { TheRegistry().Overrides.clear(); }

} // namespace Engine::Resources
