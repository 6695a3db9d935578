#pragma once
// The one dictionary of key to text for everything the system shows. The shell loads its own
// file at start-up and the running module adds its file when it loads; the texts are returned
// exactly as written, placeholders included: callers format them themselves.
#include <map>
#include <optional>
#include <string>

#include "core/lifecycle/IInitializable.h"
#include "engine/base/TypeName.h"

namespace Localizations::Runtime {

class LocalizationManager : public Core::Runtime::Initializables::IInitializable {
public:
    // Starts with an empty dictionary.
    void Initialize() override;
    // Drops every key.
    void Terminate() override;

    // Adds every key of the resource "<localizationPath>/Localization", in ascending key order.
    // A key the dictionary already holds fails with Engine::DuplicateKeyException at that key:
    // the keys before it stay, the rest of the file is not added. A missing or unreadable
    // resource fails as a definitions load does.
    void LoadDictionary(const std::string& localizationPath);

    // The text of the key (case-sensitive); Engine::KeyNotFoundException when no loaded file
    // defines it.
    std::string GetValue(const std::string& key) const;

private:
    std::map<std::string, std::string>& Dictionary();
    const std::map<std::string, std::string>& Dictionary() const;

    // Present only between Initialize and Terminate.
    std::optional<std::map<std::string, std::string>> _dict;
};

} // namespace Localizations::Runtime

GAMEHOST_TYPE_NAME(Localizations::Runtime::LocalizationManager, "Localizations.Runtime.LocalizationManager",
                   "LocalizationCore");
