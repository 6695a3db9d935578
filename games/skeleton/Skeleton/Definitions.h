#pragma once
// The skeleton's part of a module's definitions: the authored levels in play order. A module
// declares its own LevelDef (the fields of one level), its own GameDef where it has one, and its
// DefinitionsHolder, which lists the definition files:
//
//     struct LevelDef { static void Describe(Engine::Json::Members<LevelDef>&) {} };
//     using LevelsDef = Games::Skeleton::Definitions::LevelsDef<LevelDef>;
//     struct DefinitionsHolder {
//         LevelsDef Levels;
//         static void DescribeDefinitions(DefinitionFiles<DefinitionsHolder>& d) {
//             d.File("Levels", &DefinitionsHolder::Levels);
//         }
//     };
//
// The skeleton reads the levels through the holder's member Levels.
#include <vector>

#include "engine/json/Json.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Skeleton::Definitions {

template <class LevelDef>
struct LevelsDef {
    // A resource without the key keeps it empty: no authored levels.
    std::vector<LevelDef> Levels;

    static void Describe(Engine::Json::Members<LevelsDef>& m) { m.Field("Levels", &LevelsDef::Levels); }
};

} // namespace Games::Skeleton::Definitions
