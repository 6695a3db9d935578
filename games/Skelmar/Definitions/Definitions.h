#pragma once
// What shapes play in Skelmar: the decks of arithmetic cards, the win pictures and the swipe
// tuning. Each holder member is a file of its own under "Definitions/Skelmar".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/EnumNames.h"
#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Skelmar::Definitions {

enum class OperatorType : std::int32_t { Plus = 0, Minus = 1, Multiply = 2 };

struct LevelOperationDef {
    std::int32_t OperatorA = 0;
    OperatorType Operator = OperatorType::Plus;
    std::int32_t OperatorB = 0;
    // The wrong answer shown beside the right one.
    std::int32_t IncorrectAnswer = 0;
    bool CorrectAnswerInLeft = false;

    // Wraps like 32-bit two's complement arithmetic; an operator outside the three fails with
    // ArgumentOutOfRangeException. Not stored.
    std::int32_t CorrectAnswer() const;

    static void Describe(Engine::Json::Members<LevelOperationDef>& m) {
        m.Field("OperatorA", &LevelOperationDef::OperatorA);
        m.Field("Operator", &LevelOperationDef::Operator);
        m.Field("OperatorB", &LevelOperationDef::OperatorB);
        m.Field("IncorrectAnswer", &LevelOperationDef::IncorrectAnswer);
        m.Field("CorrectAnswerInLeft", &LevelOperationDef::CorrectAnswerInLeft);
    }
};

// "+", "-" or "*"; an operator outside the three fails with ArgumentOutOfRangeException.
std::string OperatorSign(OperatorType type);

struct LevelDef {
    // In card order.
    std::vector<LevelOperationDef> Operations;

    static void Describe(Engine::Json::Members<LevelDef>& m) { m.Field("Operations", &LevelDef::Operations); }
};

using LevelsDef = Skeleton::Definitions::LevelsDef<LevelDef>;

// Loaded with the rest; play never reads it.
struct QualitiesDef {
    std::vector<std::string> Qualities;
    static void Describe(Engine::Json::Members<QualitiesDef>& m) { m.Field("Qualities", &QualitiesDef::Qualities); }
};

struct DialogWinDef {
    // A preloaded sprite.
    std::string Image;
    static void Describe(Engine::Json::Members<DialogWinDef>& m) { m.Field("Image", &DialogWinDef::Image); }
};

struct DialogsWinDef {
    std::vector<DialogWinDef> Dialogs;
    static void Describe(Engine::Json::Members<DialogsWinDef>& m) { m.Field("Dialogs", &DialogsWinDef::Dialogs); }
};

struct SwipeDef {
    // UI units: the horizontal card offset at which a release counts as a swipe.
    std::int32_t SwipeConfirmDistance = 0;
    // The horizontal position a swiped card flies to.
    std::int32_t SwipeOutDistance = 0;
    // The horizontal offset at which the card reaches its full tilt.
    std::int32_t SwipeRotationDistance = 0;
    // Degrees.
    float SwipeMaxRotation = 0.0f;

    static void Describe(Engine::Json::Members<SwipeDef>& m) {
        m.Field("SwipeConfirmDistance", &SwipeDef::SwipeConfirmDistance);
        m.Field("SwipeOutDistance", &SwipeDef::SwipeOutDistance);
        m.Field("SwipeRotationDistance", &SwipeDef::SwipeRotationDistance);
        m.Field("SwipeMaxRotation", &SwipeDef::SwipeMaxRotation);
    }
};

struct DefinitionsHolder {
    LevelsDef Levels;
    QualitiesDef Qualities;
    DialogsWinDef Dialogs;
    SwipeDef Swipe;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("Qualities", &DefinitionsHolder::Qualities);
        d.File("Dialogs", &DefinitionsHolder::Dialogs);
        d.File("Swipe", &DefinitionsHolder::Swipe);
    }
};

} // namespace Games::Skelmar::Definitions

GAMEHOST_TYPE_NAME(Games::Skelmar::Definitions::DefinitionsHolder, "Games.Skelmar.Definitions.DefinitionsHolder", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Definitions::LevelsDef, "Games.Skelmar.Definitions.LevelsDef", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Definitions::LevelDef, "Games.Skelmar.Definitions.LevelDef", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Definitions::LevelOperationDef, "Games.Skelmar.Definitions.LevelOperationDef", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Definitions::QualitiesDef, "Games.Skelmar.Definitions.QualitiesDef", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Definitions::DialogsWinDef, "Games.Skelmar.Definitions.DialogsWinDef", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Definitions::DialogWinDef, "Games.Skelmar.Definitions.DialogWinDef", "Skelmar");
GAMEHOST_TYPE_NAME(Games::Skelmar::Definitions::SwipeDef, "Games.Skelmar.Definitions.SwipeDef", "Skelmar");
