#pragma once
// What shapes Ostrelle: the texts of the bubbles and the ellipse they lie on, and how far the
// head turns at the pointer's extremes. Each holder member is a file of its own under
// "Definitions/Ostrelle"; the levels have no fields and nothing plays them.
#include <string>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Ostrelle::Definitions {

struct LevelDef {
    friend bool operator==(const LevelDef&, const LevelDef&) = default;
    static void Describe(Engine::Json::Members<LevelDef>&) {}
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct BubblesDef {
    // In arc order from the top.
    std::vector<std::string> Choices;
    // The ellipse of the bubbles in UI units; the width is also the unit of the pointer's
    // relative values.
    float MaxWidth = 0.0f;
    float MaxHeight = 0.0f;
    // Degrees of arc, centred on the ellipse's right-hand point.
    float Angle = 0.0f;
    // Degrees added to the neck at the pointer's extremes.
    float HeadXRotationUpMaximumDelta = 0.0f;
    float HeadXRotationDownMaximumDelta = 0.0f;
    float HeadYRotationMaximumDelta = 0.0f;

    static void Describe(Engine::Json::Members<BubblesDef>& m) {
        m.Field("Choices", &BubblesDef::Choices);
        m.Field("MaxWidth", &BubblesDef::MaxWidth);
        m.Field("MaxHeight", &BubblesDef::MaxHeight);
        m.Field("Angle", &BubblesDef::Angle);
        m.Field("HeadXRotationUpMaximumDelta", &BubblesDef::HeadXRotationUpMaximumDelta);
        m.Field("HeadXRotationDownMaximumDelta", &BubblesDef::HeadXRotationDownMaximumDelta);
        m.Field("HeadYRotationMaximumDelta", &BubblesDef::HeadYRotationMaximumDelta);
    }
};

struct DefinitionsHolder {
    LevelsDef Levels;
    BubblesDef Bubbles;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Bubbles", &DefinitionsHolder::Bubbles);
    }
};

} // namespace Games::Ostrelle::Definitions

GAMEHOST_TYPE_NAME(Games::Ostrelle::Definitions::DefinitionsHolder, "Games.Ostrelle.Definitions.DefinitionsHolder", "Ostrelle");
GAMEHOST_TYPE_NAME(Games::Ostrelle::Definitions::LevelsDef, "Games.Ostrelle.Definitions.LevelsDef", "Ostrelle");
GAMEHOST_TYPE_NAME(Games::Ostrelle::Definitions::LevelDef, "Games.Ostrelle.Definitions.LevelDef", "Ostrelle");
GAMEHOST_TYPE_NAME(Games::Ostrelle::Definitions::BubblesDef, "Games.Ostrelle.Definitions.BubblesDef", "Ostrelle");
