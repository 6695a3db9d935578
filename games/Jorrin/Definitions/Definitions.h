#pragma once
// What shapes play in Jorrin: the game values, the colours (a button picture and a material for
// each), the forms with the pieces each sector wants, the levels (a form and the colour each of
// its sectors wants) and the pairs of face and picture the win dialog chooses from. Each holder
// member is a file of its own under "Definitions/Jorrin".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/TypeName.h"
#include "engine/json/Json.h"
#include "games/skeleton/Skeleton/Definitions.h"
#include "support/definitions/DefinitionFiles.h"

namespace Games::Jorrin::Definitions {

struct GameDef {
    // Seconds between two dropped pieces at the least.
    float NewBallTimeout = 0.0f;
    // Percent of completion from which the level may be completed.
    std::int32_t CompletionPercentForNextLevel = 0;

    static void Describe(Engine::Json::Members<GameDef>& m) {
        m.Field("NewBallTimeout", &GameDef::NewBallTimeout);
        m.Field("CompletionPercentForNextLevel", &GameDef::CompletionPercentForNextLevel);
    }
};

struct ColorDef {
    // HTML notation.
    std::string Color;
    // The picture of the colour's button.
    std::string Sprite;
    // Paints a part of the reference model in this colour.
    std::string MaterialRef;

    static void Describe(Engine::Json::Members<ColorDef>& m) {
        m.Field("Color", &ColorDef::Color);
        m.Field("Sprite", &ColorDef::Sprite);
        m.Field("MaterialRef", &ColorDef::MaterialRef);
    }
};

struct ColorsDef {
    std::map<std::string, ColorDef> Colors;
    static void Describe(Engine::Json::Members<ColorsDef>& m) { m.Field("Colors", &ColorsDef::Colors); }
};

struct FormSectorDef {
    // Pieces of the sector's colour that fill it to 100 percent.
    std::int32_t JorrinRequired = 0;
    static void Describe(Engine::Json::Members<FormSectorDef>& m) { m.Field("JorrinRequired", &FormSectorDef::JorrinRequired); }
};

struct FormDef {
    std::string ObjectTemplate;
    std::string ObjectTemplateRef;
    std::vector<FormSectorDef> Sectors;

    static void Describe(Engine::Json::Members<FormDef>& m) {
        m.Field("ObjectTemplate", &FormDef::ObjectTemplate);
        m.Field("ObjectTemplateRef", &FormDef::ObjectTemplateRef);
        m.Field("Sectors", &FormDef::Sectors);
    }
};

struct FormsDef {
    std::map<std::string, FormDef> Forms;
    static void Describe(Engine::Json::Members<FormsDef>& m) { m.Field("Forms", &FormsDef::Forms); }
};

struct LevelDef {
    std::string Form;
    // Entry i: the colour key sector i wants.
    std::vector<std::string> Colors;

    friend bool operator==(const LevelDef&, const LevelDef&) = default;

    static void Describe(Engine::Json::Members<LevelDef>& m) {
        m.Field("Form", &LevelDef::Form);
        m.Field("Colors", &LevelDef::Colors);
    }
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
    GameDef Game;
    ColorsDef Colors;
    FormsDef Forms;
    LevelsDef Levels;
    DialogWinsDef DialogWins;

    // Checked lookups: a key the maps lack fails with KeyNotFoundException naming it.
    const ColorDef& Color(const std::string& key) const;
    const FormDef& Form(const std::string& key) const;

    // Why a level can't be played with these definitions (an unknown form or colour, fewer
    // colours than sectors); empty when it can.
    std::string WhyUnplayable(const LevelDef& level) const;
    // One line for each content rule the definitions break (levels, keys they name, colour
    // texts, at least five colours and one win pair); empty when they hold.
    std::vector<std::string> FindBrokenRequirements() const;

    static void DescribeDefinitions(DefinitionsCore::Runtime::Attributes::DefinitionFiles<DefinitionsHolder>& d) {
        d.File("Game", &DefinitionsHolder::Game);
        d.File("Colors", &DefinitionsHolder::Colors);
        d.File("Forms", &DefinitionsHolder::Forms);
        d.File("Levels", &DefinitionsHolder::Levels);
        d.File("DialogWins", &DefinitionsHolder::DialogWins);
    }
};

} // namespace Games::Jorrin::Definitions

GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::DefinitionsHolder, "Games.Jorrin.Definitions.DefinitionsHolder", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::GameDef, "Games.Jorrin.Definitions.GameDef", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::ColorsDef, "Games.Jorrin.Definitions.ColorsDef", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::ColorDef, "Games.Jorrin.Definitions.ColorDef", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::FormsDef, "Games.Jorrin.Definitions.FormsDef", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::FormDef, "Games.Jorrin.Definitions.FormDef", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::FormSectorDef, "Games.Jorrin.Definitions.FormSectorDef", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::LevelsDef, "Games.Jorrin.Definitions.LevelsDef", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::LevelDef, "Games.Jorrin.Definitions.LevelDef", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::DialogWinsDef, "Games.Jorrin.Definitions.DialogWinsDef", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Definitions::DialogWinDef, "Games.Jorrin.Definitions.DialogWinDef", "Jorrin");
