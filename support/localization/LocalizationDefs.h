#pragma once
// The records of a localization resource "<path>/Localization":
//
//     {"Localizations": {"UniversalButtonPlay": {"English": "Play", "Parameters": []},
//                        "UniversalLevel": {"English": "Level {0}",
//                                           "Parameters": [{"Type": 0, "Name": "level"}]}}}
//
// Only the English texts are read at run time; the parameters serve the localization editor.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"
#include "support/definitions/DefinitionFiles.h"

namespace Localizations::Runtime::Definitions {

enum class LocalizationParameterType { Integer = 0, String = 1 };

struct LocalizationParameterDef {
    LocalizationParameterType Type = LocalizationParameterType::Integer;
    std::optional<std::string> Name;

    static void Describe(Engine::Json::Members<LocalizationParameterDef>& m) {
        m.Field("Type", &LocalizationParameterDef::Type);
        m.Field("Name", &LocalizationParameterDef::Name);
    }
};

struct LocalizationDef {
    std::string English;
    std::vector<LocalizationParameterDef> Parameters;

    // Resizes Parameters to the number of "{d}" placeholders (one decimal digit) in English,
    // repeats included: existing entries stay in place, new ones are unnamed Integer entries,
    // surplus entries are cut from the end.
    void RecalculateParameters();

    static void Describe(Engine::Json::Members<LocalizationDef>& m) {
        m.Field("English", &LocalizationDef::English);
        m.Field("Parameters", &LocalizationDef::Parameters);
    }
};

struct LocalizationsDef {
    // Sorted by key in byte order.
    std::map<std::string, LocalizationDef> Localizations;

    static void Describe(Engine::Json::Members<LocalizationsDef>& m) {
        m.Field("Localizations", &LocalizationsDef::Localizations);
    }
};

struct LocalizationsHolder {
    LocalizationsDef Localization;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<LocalizationsHolder>& d) {
        d.File("Localization", &LocalizationsHolder::Localization);
    }
};

} // namespace Localizations::Runtime::Definitions

GAMEHOST_TYPE_NAME(Localizations::Runtime::Definitions::LocalizationParameterDef,
                   "Localizations.Runtime.Definitions.LocalizationParameterDef", "LocalizationCore");
GAMEHOST_TYPE_NAME(Localizations::Runtime::Definitions::LocalizationDef,
                   "Localizations.Runtime.Definitions.LocalizationDef", "LocalizationCore");
GAMEHOST_TYPE_NAME(Localizations::Runtime::Definitions::LocalizationsDef,
                   "Localizations.Runtime.Definitions.LocalizationsDef", "LocalizationCore");
GAMEHOST_TYPE_NAME(Localizations::Runtime::Definitions::LocalizationsHolder,
                   "Localizations.Runtime.Definitions.LocalizationsHolder", "LocalizationCore");
