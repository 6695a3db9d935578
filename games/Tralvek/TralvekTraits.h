/*
 * Describes the drink game to the game module skeleton at compile time: ids, flags, the types the
 * skeleton is to use, what to preload and which managers to create. The screen, the UI load step
 * and the entry are just forward-declared, so this header can name them without pulling in their
 * areas; code that creates or derives from them needs the full definitions. The namespaces after
 * the struct give the types inherited from the skeleton's defaults names inside this module.
 * ResourceMap holds the asset keys that the views look up by string.
 */
#pragma once
// How the module Tralvek declares itself to the game module skeleton: the drink game, of the
// privacy-only family with a render quality level of its own and five managers. The module's
// own classes are declared here and defined in their areas (TralvekModule.h includes them all).
#include <string>
#include <vector>

#include "games/Tralvek/Definitions/Definitions.h"
#include "games/Tralvek/SceneProvider/TralvekSceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"

namespace Games::Tralvek {

namespace Ui::Screen {
class ScreenTralvek;
}
namespace EntryPoint {
class GameEntry;
}
namespace Load {
class LoadUiTask;
}

// The base takes this struct as its own template argument, and while the base is being
// instantiated the struct is still incomplete, so the base can use these members just inside
// function bodies or other code instantiated later. RootState, CommandExecutor, the load tasks and
// the other types aliased below come from that base. CreateManagers is a template defined in
// TralvekModule.h, so a source that instantiates it has to include that header.
struct ModuleTraits : Skeleton::PrivacyOnlyModuleDefaults<ModuleTraits> {
    // Also goes into the preload labels below, whereas ResourceMap writes its labels out as
    // literals; a new id has to be carried over to those by hand.
    static constexpr const char* Id = "Tralvek";
    static constexpr const char* Name = "Tralvek Drinks";
    static constexpr bool HasQualityLevel = true;
    using DefinitionsHolder = ::Games::Tralvek::Definitions::DefinitionsHolder;
    // Not read: the module has no levels.
    using LevelDef = ::Games::Tralvek::Definitions::TralvekDef;
    using SceneProvider = ::Games::Tralvek::SceneProvider::TralvekSceneProvider;
    using Screen = ::Games::Tralvek::Ui::Screen::ScreenTralvek;
    using LoadUiTask = ::Games::Tralvek::Load::LoadUiTask;
    using GameEntry = ::Games::Tralvek::EntryPoint::GameEntry;

    // The object templates, then the sprites; no music or sounds.
    static std::vector<Skeleton::Preload> Preloads() {
        // The list is built anew on each call and keeps the order written here, templates before
        // sprites. The scenes label in ResourceMap is not part of it.
        return {{Skeleton::Names::Label(Id, Skeleton::Names::ObjectsSuffix), Skeleton::AssetKind::ObjectTemplates},
                {Skeleton::Names::Label(Id, Skeleton::Names::SpritesSuffix), Skeleton::AssetKind::Sprites}};
    }

    // IngredientsLogic, MeshHolderLogic, StableFluidLogic, TralvekMixLogic, ProgressLogic.
    template <class Task>
    static void CreateManagers(Task& task);
};

namespace UserState::State {
using RootState = ModuleTraits::RootState;
}
namespace UserState::Controller {
using UserStateController = ModuleTraits::UserStateController;
}
namespace UserState {
using CommandExecutor = ModuleTraits::CommandExecutor;
}
namespace Cheats {
using CheatConsoleCommands = ModuleTraits::CheatConsoleCommands;
}
namespace Load {
using LoadResourcesTask = ModuleTraits::LoadResourcesTask;
using LoadUserStateTask = ModuleTraits::LoadUserStateTask;
using LoadSceneTask = ModuleTraits::LoadSceneTask;
using CreateManagersTask = ModuleTraits::CreateManagersTask;
} // namespace Load

namespace Generated {

// Keys for looking up assets by string. Spelling and case are part of the key, so a value must
// match the registered name letter for letter, even where the word looks odd. Apart from the three
// constants ending in Label, each constant has the same name as its value. They are
// constant-initialized pointers to literals, so they can be read during static initialization too.
struct ResourceMap {
    static constexpr const char* ChocolateIngridient = "ChocolateIngridient";
    static constexpr const char* ConeIngredient = "ConeIngredient";
    static constexpr const char* CreamIngredient = "CreamIngredient";
    static constexpr const char* CreamIngredient2 = "CreamIngredient2";
    static constexpr const char* DecorIngredient = "DecorIngredient";
    static constexpr const char* DialogTralvekSelector = "DialogTralvekSelector";
    static constexpr const char* DialogTralvekWin = "DialogTralvekWin";
    static constexpr const char* IceBulkProduct = "IceBulkProduct";
    static constexpr const char* IceIngredient = "IceIngredient";
    static constexpr const char* ScreenTralvek = "ScreenTralvek";
    static constexpr const char* stick_anim = "stick_anim";
    static constexpr const char* stick_geo_01 = "stick_geo_01";
    static constexpr const char* StickIngredient = "StickIngredient";
    static constexpr const char* WidgetFaceDisgust01 = "WidgetFaceDisgust01";
    static constexpr const char* WidgetFaceHappy01 = "WidgetFaceHappy01";
    static constexpr const char* WidgetFaceHappy05 = "WidgetFaceHappy05";
    static constexpr const char* WidgetFaceHeart01 = "WidgetFaceHeart01";
    static constexpr const char* WidgetFaceSad01 = "WidgetFaceSad01";
    static constexpr const char* WidgetFaceScream = "WidgetFaceScream";
    static constexpr const char* WidgetFaceSmile01 = "WidgetFaceSmile01";
    static constexpr const char* WidgetFaceSmile02 = "WidgetFaceSmile02";
    static constexpr const char* WidgetFaceSunglasses = "WidgetFaceSunglasses";
    static constexpr const char* WidgetFaceSurprise06 = "WidgetFaceSurprise06";
    static constexpr const char* WidgetFaceWink = "WidgetFaceWink";
    static constexpr const char* WidgetIngredient = "WidgetIngredient";
    // The label constants carry the suffix Label in their C++ name but not in the value, here
    // Tralvek_Objects.
    static constexpr const char* Tralvek_ObjectsLabel = "Tralvek_Objects";
    static constexpr const char* Tralvek = "Tralvek";
    static constexpr const char* Tralvek_ScenesLabel = "Tralvek_Scenes";
    static constexpr const char* Tralvek1Example = "Tralvek1Example";
    static constexpr const char* Cone = "Cone";
    static constexpr const char* Cream = "Cream";
    static constexpr const char* CreamBad = "CreamBad";
    static constexpr const char* Decor = "Decor";
    static constexpr const char* IceCube = "IceCube";
    static constexpr const char* Stick = "Stick";
    static constexpr const char* WinAwesome = "WinAwesome";
    static constexpr const char* WinCool = "WinCool";
    static constexpr const char* WinGoodJob = "WinGoodJob";
    static constexpr const char* Tralvek_SpritesLabel = "Tralvek_Sprites";

    // The faces, in the order of the table above.
    static std::vector<std::string> Faces() {
        // A new face constant above does not show up here by itself; it has to be added to this
        // list as well. The caller gets its own copy of the eleven names.
        return {WidgetFaceDisgust01, WidgetFaceHappy01, WidgetFaceHappy05, WidgetFaceHeart01, WidgetFaceSad01, WidgetFaceScream,
                WidgetFaceSmile01,   WidgetFaceSmile02, WidgetFaceSunglasses, WidgetFaceSurprise06, WidgetFaceWink};
    }
};

} // namespace Generated

namespace Content {
// The module's templates, sprites, the stirring programs and the scene, under its labels.
void RegisterContent(Engine::Assets::AssetCatalogue& catalogue);
} // namespace Content

} // namespace Games::Tralvek
