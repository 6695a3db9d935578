/*
 * Pulls the module's areas together in one header, so that the classes PendrixTraits.h only
 * declares ahead are available to code that includes it. On top of that it defines the game entry,
 * the resource names and the declaration of RegisterContent, which Registration.cpp passes to the
 * skeleton together with ModuleTraits.
 */
#pragma once
// The lunch-box packing game: baskets of items are placed into the cells of lunch boxes stacked
// into stages, with undo, coins and generated stages without end.
#include "engine/assets/AssetCatalogue.h"
#include "games/Pendrix/Analytics/Analytics.h"
#include "games/Pendrix/Cheats/Cheats.h"
#include "games/Pendrix/Definitions/Definitions.h"
#include "games/Pendrix/Load/Load.h"
#include "games/Pendrix/Localizations.h"
#include "games/Pendrix/Logic/FeedbackLogic.h"
#include "games/Pendrix/Logic/LevelChangingLogic.h"
#include "games/Pendrix/Logic/PlaceItem.h"
#include "games/Pendrix/Logic/SceneBuilding.h"
#include "games/Pendrix/Logic/StepBackLogic.h"
#include "games/Pendrix/PendrixTraits.h"
#include "games/Pendrix/SceneProvider.h"
#include "games/Pendrix/Ui/Dialogs.h"
#include "games/Pendrix/Ui/Screen.h"
#include "games/Pendrix/Ui/Widgets.h"
#include "games/Pendrix/UserState/UserState.h"
#include "games/skeleton/Skeleton/GameEntry.h"

namespace Games::Pendrix::EntryPoint {

// Adds no behaviour of its own: constructors and everything else come from the skeleton's
// template, filled in with ModuleTraits. It has to be a class and not an alias, because
// PendrixTraits.h declares it ahead as a class and names it as its GameEntry.
class GameEntry final : public Skeleton::EntryPoint::GameEntry<ModuleTraits> {
public:
    using Skeleton::EntryPoint::GameEntry<ModuleTraits>::GameEntry;
};

} // namespace Games::Pendrix::EntryPoint

namespace Games::Pendrix::Generated {

// The name of every asset of the module's groups, and each label.
struct ResourceMap {
    // The constants for labels end in "Label", but their text does not: this one holds
    // "Pendrix_ObjectsPack".
    static constexpr const char* Pendrix_ObjectsPackLabel = "Pendrix_ObjectsPack";
    static constexpr const char* Pendrix_Ui_ObjectsLabel = "Pendrix_Ui_Objects";
    static constexpr const char* Pendrix_MaterialsPackLabel = "Pendrix_MaterialsPack";
    static constexpr const char* Pendrix_MusicLabel = "Pendrix_Music";
    static constexpr const char* Pendrix_SoundsLabel = "Pendrix_Sounds";
    static constexpr const char* Pendrix_ScenesPackLabel = "Pendrix_ScenesPack";
    // BuildStage takes box templates by the names written in the lunch box definitions, not
    // through these constants, so a renamed template has to be changed there as well.
    static constexpr const char* LunchBoxSmall = "LunchBoxSmall";
    static constexpr const char* LunchBoxSquare = "LunchBoxSquare";
    static constexpr const char* LunchBoxCorner = "LunchBoxCorner";
    static constexpr const char* LunchBoxWide = "LunchBoxWide";
    // Item templates are likewise named in the item definitions, where one item can list several.
    static constexpr const char* ItemAppleRed = "ItemAppleRed";
    static constexpr const char* ItemAppleGreen = "ItemAppleGreen";
    static constexpr const char* ItemCookie = "ItemCookie";
    static constexpr const char* ItemCarrot = "ItemCarrot";
    static constexpr const char* ItemBanana = "ItemBanana";
    static constexpr const char* ItemSandwich = "ItemSandwich";
    static constexpr const char* ItemJuice = "ItemJuice";
    static constexpr const char* ItemBurrito = "ItemBurrito";
    // SceneBuildLogic spells this name and the next one again in its own constants; the two places
    // must agree.
    static constexpr const char* LunchBoxTop = "LunchBoxTop";
    static constexpr const char* LunchBoxTable = "LunchBoxTable";
    // BuildBaskets reads its template name from BasketObjectTemplate in the game definitions.
    static constexpr const char* Basket = "Basket";
    static constexpr const char* Slot = "Slot";
    static constexpr const char* ParticlesLunchboxClosing = "ParticlesLunchboxClosing";
    static constexpr const char* ScreenPendrix = "ScreenPendrix";
    static constexpr const char* DialogSoftTutorial = "DialogSoftTutorial";
    static constexpr const char* DialogWin = "DialogWin";
    static constexpr const char* DialogPrivacyPolicy = "DialogPrivacyPolicy";
    static constexpr const char* WidgetBasket = "WidgetBasket";
    static constexpr const char* WidgetCurrency = "WidgetCurrency";
    static constexpr const char* BasketMaterial = "BasketMaterial";
    // This and LunchBoxMaterial are repeated as constants of MaterialBuildLogic, which loads the
    // materials by those.
    static constexpr const char* ItemMaterial = "ItemMaterial";
    static constexpr const char* LunchBoxMaterial = "LunchBoxMaterial";
    static constexpr const char* SlotMaterial = "SlotMaterial";
    static constexpr const char* MainTheme = "MainTheme";
    static constexpr const char* BasketSelect = "BasketSelect";
    static constexpr const char* BoxComplete = "BoxComplete";
    static constexpr const char* ButtonClick = "ButtonClick";
    static constexpr const char* ImpressionShow = "ImpressionShow";
    static constexpr const char* ItemPlace = "ItemPlace";
    static constexpr const char* WinShow = "WinShow";
    // The same text as the module's Id in ModuleTraits, but held separately as an asset name.
    static constexpr const char* Pendrix = "Pendrix";
};

struct Constants {};

struct AotAuto {
    // The JSON reader needs no list types made ahead of time here.
    static void EnsureAot() {}
};

} // namespace Games::Pendrix::Generated

namespace Games::Pendrix::Content {
// The module's templates, views, materials, clips and scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Games::Pendrix::Content

// Stands outside the namespaces, so the type is written with its full path; the string repeats
// that path with dots and has to follow a rename.
GAMEHOST_TYPE_NAME(Games::Pendrix::EntryPoint::GameEntry, "Games.Pendrix.EntryPoint.GameEntry", "Pendrix");
