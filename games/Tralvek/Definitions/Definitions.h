/*
 * Plain data records read by the game logic, with static Describe functions that pair JSON member
 * names with fields. DefinitionsHolder gathers them: recipes list steps, steps list ingredient
 * names, and those names are keys of the ingredient map, whose values point to records derived
 * from IngredientDef. The logic chooses its class by the kind of that record. Validate adds the
 * lower limits that the mesh building depends on.
 */
#pragma once
// The drink game's definitions: the glass's fill mesh and the stirring, the ingredients by name
// (four kinds, each record naming its kind), the recipes with their steps, and the win dialog's
// pictures. Each holder member is a file of its own under "Definitions/Tralvek".
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/json/Json.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Tralvek::Definitions {

using TimeSpan = Engine::Json::Ticks;

// Goes through a floating-point duration, so fractions of a second survive: a span of 1500 ms
// gives 1.5, not 1.
inline double Seconds(TimeSpan span) { return std::chrono::duration<double>(span).count(); }

// An HTML colour of the definitions; text that is no colour gives transparent black, with a
// warning naming the text.
Engine::Color ParseHtmlColor(const std::string& text);

// The drink is a stack of horizontal rings, built from the bottom up as liquid is poured.
struct TralvekMeshDef {
    // Rim vertices of one ring; the mix logic adds a centre vertex to them, so 24 points cost 25
    // vertices a ring.
    std::int32_t Points = 0;
    // Height between two rings. CalculateRadiuses measures with the same step, so after a change
    // here the stored Radiuses belong to other heights until they are measured again.
    float FillPerCircle = 0.0f;
    // Share of the poured colour blended into the drink with each new ring, clamped to 0..1 where
    // it is used: 0 keeps the first colour, 1 takes the poured one outright.
    float MixPower = 0.0f;
    // Height gained per second by a heavy pour; a light pour gives 0.8 of it.
    float FillPerSecond = 0.0f;
    // One radius per ring, lowest first. The count is also the capacity: the glass is full once as
    // many rings stand as there are radii.
    std::vector<float> Radiuses;

    // Authoring tool: measures the glass around the scene object "TralvekMesh" by rays along the
    // world x axis, one ring height after another, up to the first miss; the distances become
    // Radiuses. All 1001 rays hitting fails with "Error or too big mesh!!!" and changes nothing.
    void CalculateRadiuses();

    // The member names are literals apart from the C++ names, so renaming a field leaves the name
    // expected in the data as it was.
    static void Describe(Engine::Json::Members<TralvekMeshDef>& m) {
        m.Field("Points", &TralvekMeshDef::Points);
        m.Field("FillPerCircle", &TralvekMeshDef::FillPerCircle);
        m.Field("MixPower", &TralvekMeshDef::MixPower);
        m.Field("FillPerSecond", &TralvekMeshDef::FillPerSecond);
        m.Field("Radiuses", &TralvekMeshDef::Radiuses);
    }
};

// Settings of the stirring: the range and rhythm of the random pushes, and two values handed to
// the fluid solver unchanged.
struct StamFluidStableMixDef {
    // A bound in both directions: the sideways push is drawn between minus and plus this value.
    float ForceHorizontal = 0.0f;
    // The drawn value is negated before use, so positive limits push downward: 1 and 3 give a y
    // component between -3 and -1.
    float ForceVerticalMin = 0.0f;
    float ForceVerticalMax = 0.0f;
    float ForceExponent = 0.0f;
    float Viscosity = 0.0f;
    // Time between random pushes, and also the wait before the first one.
    TimeSpan Interval{};

    static void Describe(Engine::Json::Members<StamFluidStableMixDef>& m) {
        m.Field("ForceHorizontal", &StamFluidStableMixDef::ForceHorizontal);
        m.Field("ForceVerticalMin", &StamFluidStableMixDef::ForceVerticalMin);
        m.Field("ForceVerticalMax", &StamFluidStableMixDef::ForceVerticalMax);
        m.Field("ForceExponent", &StamFluidStableMixDef::ForceExponent);
        m.Field("Viscosity", &StamFluidStableMixDef::Viscosity);
        m.Field("Interval", &StamFluidStableMixDef::Interval);
    }
};

struct GameDef {
    TralvekMeshDef TralvekMesh;
    StamFluidStableMixDef StamFluidStableMix;

    static void Describe(Engine::Json::Members<GameDef>& m) {
        m.Field("TralvekMesh", &GameDef::TralvekMesh);
        m.Field("StamFluidStableMix", &GameDef::StamFluidStableMix);
    }
};

namespace Ingredient {
struct LiquidIngredientDef;
struct BulkProductIngredientDef;
struct CreamSplineIngredientDef;
struct AnimationIngredientDef;
} // namespace Ingredient

// What an ingredient is, by its kind; a record names its kind in "$type".
struct IngredientDef {
    // Pure, so a bare IngredientDef cannot be created. Being virtual, it also makes the type
    // polymorphic, which the typeid tests in IngredientsLogic::Create depend on.
    virtual ~IngredientDef() = 0;
    // Defined below the derived records, where their types are complete.
    static void Describe(Engine::Json::Members<IngredientDef>& m);
};
// Even a pure virtual destructor needs a body, because the derived destructors call it; inline
// lets several source files include the header.
inline IngredientDef::~IngredientDef() = default;

namespace Ingredient {

struct LiquidIngredientDef : IngredientDef {
    // HTML colour text, parsed once when the liquid's logic object is constructed.
    std::string LiquidColor;
    std::string SpriteColor;
    std::string Name;

    static void Describe(Engine::Json::Members<LiquidIngredientDef>& m) {
        m.Field("LiquidColor", &LiquidIngredientDef::LiquidColor);
        m.Field("SpriteColor", &LiquidIngredientDef::SpriteColor);
        m.Field("Name", &LiquidIngredientDef::Name);
    }
};

struct BulkProductIngredientDef : IngredientDef {
    std::string Sprite;
    std::string BulkProductObjectTemplate;
    // Rounded to the nearest whole millisecond before the spawning starts.
    TimeSpan IntervalSpawn{};

    static void Describe(Engine::Json::Members<BulkProductIngredientDef>& m) {
        m.Field("Sprite", &BulkProductIngredientDef::Sprite);
        m.Field("BulkProductObjectTemplate", &BulkProductIngredientDef::BulkProductObjectTemplate);
        m.Field("IntervalSpawn", &BulkProductIngredientDef::IntervalSpawn);
    }
};

// Describes a spiral of PointsPerRound * Rounds points, so 4 points and 2 rounds make 8. If either
// is 0, pressing the button lays nothing and logs a warning.
struct CreamSplineIngredientDef : IngredientDef {
    std::string Sprite;
    // Distance of the first point from the axis; the later ones shrink linearly toward it.
    float InitialRadius = 0.0f;
    std::int32_t PointsPerRound = 0;
    std::int32_t Rounds = 0;
    // Rise from one point to the next, not per turn: 0.01 with 20 points a round lifts each turn
    // by 0.2.
    float ElevationPerPoint = 0.0f;
    float SegmentDownTime = 0.0f;
    // Delay added per point, on top of which SegmentDownTime is the fall itself: with 0.1 and a
    // fall of 0.5, the third point starts at 0.2 and lands at 0.7.
    float SegmentDownInterval = 0.0f;

    static void Describe(Engine::Json::Members<CreamSplineIngredientDef>& m) {
        m.Field("Sprite", &CreamSplineIngredientDef::Sprite);
        m.Field("InitialRadius", &CreamSplineIngredientDef::InitialRadius);
        m.Field("PointsPerRound", &CreamSplineIngredientDef::PointsPerRound);
        m.Field("Rounds", &CreamSplineIngredientDef::Rounds);
        m.Field("ElevationPerPoint", &CreamSplineIngredientDef::ElevationPerPoint);
        m.Field("SegmentDownTime", &CreamSplineIngredientDef::SegmentDownTime);
        m.Field("SegmentDownInterval", &CreamSplineIngredientDef::SegmentDownInterval);
    }
};

struct AnimationIngredientDef : IngredientDef {
    std::string Sprite;
    // Resource keys; one press instantiates them all, and the first animation to come near its end
    // finishes the use.
    std::vector<std::string> ObjectTemplates;

    static void Describe(Engine::Json::Members<AnimationIngredientDef>& m) {
        m.Field("Sprite", &AnimationIngredientDef::Sprite);
        m.Field("ObjectTemplates", &AnimationIngredientDef::ObjectTemplates);
    }
};

} // namespace Ingredient

// A new kind needs an entry here and a branch in IngredientsLogic::Create, which throws on a kind
// it does not know.
inline void IngredientDef::Describe(Engine::Json::Members<IngredientDef>& m) {
    m.Subtype<Ingredient::LiquidIngredientDef>();
    m.Subtype<Ingredient::BulkProductIngredientDef>();
    m.Subtype<Ingredient::CreamSplineIngredientDef>();
    m.Subtype<Ingredient::AnimationIngredientDef>();
}

struct IngredientsDef {
    // Held by pointer to the base, so the derived record stays whole and its kind can still be
    // told.
    std::map<std::string, std::shared_ptr<IngredientDef>> Ingredients;

    static void Describe(Engine::Json::Members<IngredientsDef>& m) { m.Field("Ingredients", &IngredientsDef::Ingredients); }
};

struct TralvekStepDef {
    // Keys into IngredientsDef::Ingredients. The position in this list is the index that
    // SwitchIngredient takes; Validate does not check the keys, and a missing one throws when the
    // step is built.
    std::vector<std::string> Ingredients;

    static void Describe(Engine::Json::Members<TralvekStepDef>& m) { m.Field("Ingredients", &TralvekStepDef::Ingredients); }
};

struct TralvekDef {
    std::string SpriteExample;
    std::vector<std::string> Reactions;
    // Played in list order; a recipe without steps is refused when its level starts.
    std::vector<TralvekStepDef> Steps;

    static void Describe(Engine::Json::Members<TralvekDef>& m) {
        m.Field("SpriteExample", &TralvekDef::SpriteExample);
        m.Field("Reactions", &TralvekDef::Reactions);
        m.Field("Steps", &TralvekDef::Steps);
    }
};

struct TralveksDef {
    // The position in this list is the level number given to ProgressLogic::SetLevel.
    std::vector<TralvekDef> Tralveks;

    static void Describe(Engine::Json::Members<TralveksDef>& m) { m.Field("Tralveks", &TralveksDef::Tralveks); }
};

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

// The logic classes get this through the injector. The mix logic copies the mesh part when it
// initializes but reads the stirring part on every render, so a change made in play reaches the
// stirring alone.
struct DefinitionsHolder {
    GameDef Game;
    IngredientsDef Ingredients;
    TralveksDef Tralveks;
    DialogWinsDef DialogWins;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Game", &DefinitionsHolder::Game);
        d.File("Ingredients", &DefinitionsHolder::Ingredients);
        d.File("Tralveks", &DefinitionsHolder::Tralveks);
        d.File("DialogWins", &DefinitionsHolder::DialogWins);
    }
};

// The holder's own rules beyond what the JSON layer checks: at least two radii (the fill fraction
// divides by their count less one) and two points a ring (so do the texture coordinates).
// Thrown as ArgumentException naming the rule, so the load fails.
void Validate(const DefinitionsHolder& defs);

} // namespace Games::Tralvek::Definitions

GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::DefinitionsHolder, "Games.Tralvek.Definitions.DefinitionsHolder", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::GameDef, "Games.Tralvek.Definitions.GameDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::TralvekMeshDef, "Games.Tralvek.Definitions.TralvekMeshDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::StamFluidStableMixDef, "Games.Tralvek.Definitions.StamFluidStableMixDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::IngredientDef, "Games.Tralvek.Definitions.IngredientDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::Ingredient::LiquidIngredientDef,
                   "Games.Tralvek.Definitions.Ingredient.LiquidIngredientDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::Ingredient::BulkProductIngredientDef,
                   "Games.Tralvek.Definitions.Ingredient.BulkProductIngredientDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::Ingredient::CreamSplineIngredientDef,
                   "Games.Tralvek.Definitions.Ingredient.CreamSplineIngredientDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::Ingredient::AnimationIngredientDef,
                   "Games.Tralvek.Definitions.Ingredient.AnimationIngredientDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::IngredientsDef, "Games.Tralvek.Definitions.IngredientsDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::TralvekStepDef, "Games.Tralvek.Definitions.TralvekStepDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::TralvekDef, "Games.Tralvek.Definitions.TralvekDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::TralveksDef, "Games.Tralvek.Definitions.TralveksDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::DialogWinDef, "Games.Tralvek.Definitions.DialogWinDef", "Tralvek");
GAMEHOST_TYPE_NAME(Games::Tralvek::Definitions::DialogWinsDef, "Games.Tralvek.Definitions.DialogWinsDef", "Tralvek");
