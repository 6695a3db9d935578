/*
 * Creates a definitions holder and fills it from text resources, one per listed member. The
 * holder's type is known here only through HolderType, whose function pointers create, list and
 * bind it, so this code handles the holder as an untyped shared pointer. LoadFromResources may
 * stop midway by throwing, so bind the holder after it returns.
 */
#include "support/definitions/ConfigLoader.h"

#include <utility>

#include "engine/json/JsonSerializationException.h"
#include "engine/resources/TextResources.h"

namespace DefinitionsCore::Runtime {

ConfigLoader::ConfigLoader(const HolderType& holderType, std::string defsPath)
    : _holderType(std::make_shared<const HolderType>(holderType)), _defsHolder(holderType.Create()),
      _defsPath(std::move(defsPath)) {}

void ConfigLoader::LoadFromResources() {
    for (const auto& meta : _holderType->Files(_defsHolder)) {
        std::string resourceName = GetResourcesPath(meta);
        auto text = Engine::Resources::TextResources::Find(resourceName);
        if (!text) {
            throw DefinitionResourceNotFoundException("Definition resource " + resourceName + " doesn't exist (" +
                                                      meta.Property() + " of " +
                                                      std::string(_holderType->Identity().FullName) + ")");
        }
        try {
            meta.Assign(*text, _serializer);
        } catch (const Engine::Json::JsonSerializationException& error) {
            // The reader's message names the member path inside the text; which text it was is
            // known only here.
            throw Engine::Json::JsonSerializationException("Can't read definition resource " + resourceName + ": " +
                                                               error.Message(),
                                                           error.Path());
        }
        // Runs after Assign, so the refused member is already filled and later files stay unread.
        if (!meta.Folders().empty()) throw Engine::NotSupportedException("Can't load from folder yet!!!");
    }
}

std::string ConfigLoader::GetResourcesPath(const DefinitionMeta& meta) const {
    // "Definitions/Template" and "Definitions/Template/" both give "Definitions/Template/Levels";
    // an empty path gives plain "Levels", without a leading slash.
    if (_defsPath.empty() || _defsPath.back() == '/') return _defsPath + meta.Property();
    return _defsPath + "/" + meta.Property();
}

// For "Definitions/Template/" the trailing slash goes first, then the text after index 11 is
// "Template". A path without slashes comes back whole, one of slashes alone as an empty string.
std::string ConfigLoader::Root() const {
    std::string_view path = _defsPath;
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void ConfigLoader::BindDefsHolder(Engine::Di::Injector& container) const { _holderType->Bind(container, _defsHolder); }

} // namespace DefinitionsCore::Runtime
