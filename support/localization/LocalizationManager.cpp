/*
 * Keeps the localization texts in one optional map that Initialize creates and Terminate removes.
 * LoadDictionary reads a resource through a temporary definitions loader and copies its English
 * texts into the map, from which GetValue answers. Both go through Dictionary(), which throws
 * outside that span.
 */
#include "support/localization/LocalizationManager.h"

#include "engine/base/Exceptions.h"
#include "support/definitions/ConfigLoader.h"
#include "support/localization/LocalizationDefs.h"

namespace Localizations::Runtime {

// Calling this again replaces the map with an empty one, dropping all loaded keys.
void LocalizationManager::Initialize() { _dict.emplace(); }

void LocalizationManager::Terminate() { _dict.reset(); }

void LocalizationManager::LoadDictionary(const std::string& localizationPath) {
    // Fetched first so that an uninitialized manager fails before any resource is read.
    auto& dictionary = Dictionary();
    DefinitionsCore::Runtime::ConfigLoaderTyped<Definitions::LocalizationsHolder> loader(localizationPath);
    loader.LoadFromResources();
    // The whole resource is parsed by now, so a missing or unreadable one leaves the dictionary
    // unchanged.
    for (const auto& [key, localization] : loader.DefsHolderTyped()->Localization.Localizations) {
        // emplace doesn't overwrite, so on a duplicate key the earlier text survives.
        if (!dictionary.emplace(key, localization.English).second) {
            throw Engine::DuplicateKeyException("The localization key '" + key + "' of " + localizationPath +
                                                    " is already in the dictionary.",
                                                "key");
        }
    }
}

std::string LocalizationManager::GetValue(const std::string& key) const {
    const auto& dictionary = Dictionary();
    auto found = dictionary.find(key);
    if (found == dictionary.end()) {
        throw Engine::KeyNotFoundException("The localization key '" + key + "' was not present in the dictionary.");
    }
    return found->second;
}

std::map<std::string, std::string>& LocalizationManager::Dictionary() {
    if (!_dict) throw Engine::InvalidOperationException("LocalizationManager is not initialized.");
    return *_dict;
}

const std::map<std::string, std::string>& LocalizationManager::Dictionary() const {
    if (!_dict) throw Engine::InvalidOperationException("LocalizationManager is not initialized.");
    return *_dict;
}

} // namespace Localizations::Runtime
