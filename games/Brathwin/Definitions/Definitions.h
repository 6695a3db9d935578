#pragma once
// Everything that shapes play in Brathwin: the jars, the packs with their tilt curve, the item
// kinds, the levels (each a list of pouring steps) and the pairs of face and picture the win
// dialog chooses from. Each holder member is a file of its own under "Definitions/Brathwin".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/CurveDef.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Brathwin::Definitions {

struct JarDef {
    std::string ObjectTemplate;
    // World units; keeps the dragged pack above the jar's rim.
    float Height = 0.0f;
    // Capacity in the unit of the item volume; sets a step's item quota.
    float Volume = 0.0f;

    void CalculateVolume() {}

    static void Describe(Engine::Json::Members<JarDef>& m) {
        m.Field("ObjectTemplate", &JarDef::ObjectTemplate);
        m.Field("Height", &JarDef::Height);
        m.Field("Volume", &JarDef::Volume);
    }
};

struct JarsDef {
    std::map<std::string, JarDef> Jars;
    static void Describe(Engine::Json::Members<JarsDef>& m) { m.Field("Jars", &JarsDef::Jars); }
};

struct PackDef {
    std::string ObjectTemplate;
    float Height = 0.0f;

    static void Describe(Engine::Json::Members<PackDef>& m) {
        m.Field("ObjectTemplate", &PackDef::ObjectTemplate);
        m.Field("Height", &PackDef::Height);
    }
};

struct PacksDef {
    std::map<std::string, PackDef> Packs;
    // How far the pack is tipped (0..1 of MaxRotation) over the share of a second held.
    DefinitionsCore::Runtime::Common::CurveDef RotationCurve;
    // Degrees of roll at the curve's value 1.
    float MaxRotation = 0.0f;

    static void Describe(Engine::Json::Members<PacksDef>& m) {
        m.Field("Packs", &PacksDef::Packs);
        m.Field("RotationCurve", &PacksDef::RotationCurve);
        m.Field("MaxRotation", &PacksDef::MaxRotation);
    }
};

enum class ItemRandomRotation : std::int32_t {
    Full = 0,
    // Lying on one of its two sides about x, turned at random otherwise.
    X90 = 1,
};

struct ItemDef {
    std::vector<std::string> ObjectTemplates;
    ItemRandomRotation RandomRotation = ItemRandomRotation::Full;
    // Items released per second of tipping; twice this many may be inside the pack at once.
    std::int32_t ItemsPerSecond = 0;
    float Volume = 0.0f;
    float ItemCountMultiplier = 1.0f;
    bool EnabledInVirtualLevels = true;

    void CalculateVolume() {}

    static void Describe(Engine::Json::Members<ItemDef>& m) {
        m.Field("ObjectTemplates", &ItemDef::ObjectTemplates);
        m.Field("RandomRotation", &ItemDef::RandomRotation);
        m.Field("ItemsPerSecond", &ItemDef::ItemsPerSecond);
        m.Field("Volume", &ItemDef::Volume);
        m.Field("ItemCountMultiplier", &ItemDef::ItemCountMultiplier);
        m.Field("EnabledInVirtualLevels", &ItemDef::EnabledInVirtualLevels);
    }
};

struct ItemsDef {
    std::map<std::string, ItemDef> Items;
    static void Describe(Engine::Json::Members<ItemsDef>& m) { m.Field("Items", &ItemsDef::Items); }
};

struct StepDef {
    std::string Jar;
    std::string Pack;
    std::string Item;
    // Index into the scene's shelf places.
    std::int32_t ShelfPivotIndex = 0;

    friend bool operator==(const StepDef&, const StepDef&) = default;

    static void Describe(Engine::Json::Members<StepDef>& m) {
        m.Field("Jar", &StepDef::Jar);
        m.Field("Pack", &StepDef::Pack);
        m.Field("Item", &StepDef::Item);
        m.Field("ShelfPivotIndex", &StepDef::ShelfPivotIndex);
    }
};

struct LevelDef {
    std::vector<StepDef> Steps;
    static void Describe(Engine::Json::Members<LevelDef>& m) { m.Field("Steps", &LevelDef::Steps); }
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct DialogWinDef {
    std::string FaceObjectTemplate;
    std::string WinImage;

    static void Describe(Engine::Json::Members<DialogWinDef>& m) {
        m.Field("FaceObjectTemplate", &DialogWinDef::FaceObjectTemplate);
        m.Field("WinImage", &DialogWinDef::WinImage);
    }
};

struct DialogWinsDef {
    std::vector<DialogWinDef> DialogWins;
    static void Describe(Engine::Json::Members<DialogWinsDef>& m) { m.Field("DialogWins", &DialogWinsDef::DialogWins); }
};

struct DefinitionsHolder {
    JarsDef Jars;
    PacksDef Packs;
    ItemsDef Items;
    LevelsDef Levels;
    DialogWinsDef DialogWins;

    // Checked lookups: an id the maps lack fails with KeyNotFoundException naming it.
    const JarDef& Jar(const std::string& id) const;
    const PackDef& Pack(const std::string& id) const;
    const ItemDef& Item(const std::string& id) const;

    // One line for each requirement the definitions break (ids that steps name, shelf indices
    // within shelfPlaceCount, release rates, volumes, templates, at least one level and jar, and
    // a last level that generated levels can copy); empty when they hold.
    std::vector<std::string> FindBrokenRequirements(std::int32_t shelfPlaceCount) const;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Jars", &DefinitionsHolder::Jars);
        d.File("Packs", &DefinitionsHolder::Packs);
        d.File("Items", &DefinitionsHolder::Items);
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("DialogWins", &DefinitionsHolder::DialogWins);
    }
};

} // namespace Games::Brathwin::Definitions

GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::DefinitionsHolder, "Games.Brathwin.Definitions.DefinitionsHolder", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::JarsDef, "Games.Brathwin.Definitions.JarsDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::JarDef, "Games.Brathwin.Definitions.JarDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::PacksDef, "Games.Brathwin.Definitions.PacksDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::PackDef, "Games.Brathwin.Definitions.PackDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::ItemsDef, "Games.Brathwin.Definitions.ItemsDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::ItemDef, "Games.Brathwin.Definitions.ItemDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::ItemRandomRotation, "Games.Brathwin.Definitions.ItemRandomRotation", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::LevelsDef, "Games.Brathwin.Definitions.LevelsDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::LevelDef, "Games.Brathwin.Definitions.LevelDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::StepDef, "Games.Brathwin.Definitions.StepDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::DialogWinsDef, "Games.Brathwin.Definitions.DialogWinsDef", "Brathwin");
GAMEHOST_TYPE_NAME(Games::Brathwin::Definitions::DialogWinDef, "Games.Brathwin.Definitions.DialogWinDef", "Brathwin");
