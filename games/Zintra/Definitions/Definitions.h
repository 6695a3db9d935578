#pragma once
// What shapes play in Zintra: the score rules, the levels (lists of pair ids), the catalogue of
// pairs (the picture of each side) and the win pictures. Each holder member is a file of its own
// under "Definitions/Zintra".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Zintra::Definitions {

struct IqDef {
    std::int32_t CorrectAnswer = 0;
    // A penalty is negative.
    std::int32_t IncorrectAnswer = 0;
    std::int32_t Initial = 0;
    std::int32_t Minimum = 0;
    // Also the full value of the score bar.
    std::int32_t Maximum = 0;
    // Shown as the best score in the win dialog.
    std::int32_t Best = 0;

    static void Describe(Engine::Json::Members<IqDef>& m) {
        m.Field("CorrectAnswer", &IqDef::CorrectAnswer);
        m.Field("IncorrectAnswer", &IqDef::IncorrectAnswer);
        m.Field("Initial", &IqDef::Initial);
        m.Field("Minimum", &IqDef::Minimum);
        m.Field("Maximum", &IqDef::Maximum);
        m.Field("Best", &IqDef::Best);
    }
};

struct LevelDef {
    // The level's pair ids; as many pairs to match as ids.
    std::vector<std::string> Pairs;
    static void Describe(Engine::Json::Members<LevelDef>& m) { m.Field("Pairs", &LevelDef::Pairs); }
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

struct PairDef {
    // Shown in the left column.
    std::string FirstSprite;
    // Shown in the right column.
    std::string SecondSprite;
    static void Describe(Engine::Json::Members<PairDef>& m) {
        m.Field("FirstSprite", &PairDef::FirstSprite);
        m.Field("SecondSprite", &PairDef::SecondSprite);
    }
};

struct PairsDef {
    std::map<std::string, PairDef> Pairs;
    static void Describe(Engine::Json::Members<PairsDef>& m) { m.Field("Pairs", &PairsDef::Pairs); }
};

struct DialogWinDef {
    std::string Image;
    static void Describe(Engine::Json::Members<DialogWinDef>& m) { m.Field("Image", &DialogWinDef::Image); }
};

struct DialogsWinDef {
    std::vector<DialogWinDef> Dialogs;
    static void Describe(Engine::Json::Members<DialogsWinDef>& m) { m.Field("Dialogs", &DialogsWinDef::Dialogs); }
};

struct DefinitionsHolder {
    IqDef Iq;
    LevelsDef Levels;
    PairsDef Pairs;
    DialogsWinDef Dialogs;

    // The pair of an id; an id the catalogue lacks fails with KeyNotFoundException.
    const PairDef& PairOf(const std::string& id) const;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Iq", &DefinitionsHolder::Iq);
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Pairs", &DefinitionsHolder::Pairs);
        d.File("Dialogs", &DefinitionsHolder::Dialogs);
    }
};

} // namespace Games::Zintra::Definitions

GAMEHOST_TYPE_NAME(Games::Zintra::Definitions::DefinitionsHolder, "Games.Zintra.Definitions.DefinitionsHolder", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Definitions::IqDef, "Games.Zintra.Definitions.IqDef", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Definitions::LevelsDef, "Games.Zintra.Definitions.LevelsDef", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Definitions::LevelDef, "Games.Zintra.Definitions.LevelDef", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Definitions::PairsDef, "Games.Zintra.Definitions.PairsDef", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Definitions::PairDef, "Games.Zintra.Definitions.PairDef", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Definitions::DialogsWinDef, "Games.Zintra.Definitions.DialogsWinDef", "Zintra");
GAMEHOST_TYPE_NAME(Games::Zintra::Definitions::DialogWinDef, "Games.Zintra.Definitions.DialogWinDef", "Zintra");
