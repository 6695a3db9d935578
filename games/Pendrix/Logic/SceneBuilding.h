#pragma once
// Puts a stage into the scene: the tower of lunch boxes (one per remaining level, each with its
// hidden lid and the level's colour, on a table) and the 3D baskets of the current level with
// their items on pivots; and the per-level basket counters.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/assets/AssetTypes.h"
#include "engine/di/Injector.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "engine/tween/Tween.h"
#include "games/Pendrix/Behaviours/BasketBehaviour.h"
#include "games/Pendrix/Definitions/Definitions.h"
#include "games/Pendrix/SceneProvider.h"
#include "games/Pendrix/UserState/UserState.h"

namespace Games::Pendrix::Logic::SceneBuilding {

struct LunchBoxesInfo {
    std::string Id;
    Engine::Ref<Engine::SceneObject> Box;
    Engine::Ref<Engine::SceneObject> Top;
    // One instance shared by box and lid, so they fade together.
    std::shared_ptr<Engine::Assets::Material> Material;
};

struct BasketInfo {
    Engine::Ref<Behaviours::BasketBehaviour> Root;
    std::vector<Engine::Ref<Engine::SceneObject>> Items;
};

class MaterialBuildLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* LunchBoxMaterialName = "LunchBoxMaterial";
    static constexpr const char* ItemMaterialName = "ItemMaterial";
    static int Smoothness();
    static int BaseColor();
    static int BaseMap();

    // Takes the resource manager from DependencyScope::Game.
    MaterialBuildLogic();
    void Inject(Engine::Di::Injector& injector);
    void Initialize() override {}
    void Terminate() override {}

    // A copy of "LunchBoxMaterial" with the colour as "_BaseColor".
    std::shared_ptr<Engine::Assets::Material> BuildLunchBoxMaterial(Engine::Color color) const;
    // One second from the current alpha of "_BaseColor" to 0; red, green and blue stay as they
    // were when the tween was built.
    Engine::Tweening::Tweener<float> BuildTweenAlphaToZero(const std::shared_ptr<Engine::Assets::Material>& material) const;
    // One copy of "ItemMaterial" per material of the renderer, taking over its colour, texture
    // and smoothness. Not called by the game.
    std::vector<std::shared_ptr<Engine::Assets::Material>> BuildItemMaterials(const Engine::Render::MeshRenderer& renderer) const;

private:
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
};

class SceneBuildLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* LunchBoxTopName = "LunchBoxTop";
    static constexpr const char* LunchBoxTableName = "LunchBoxTable";
    static constexpr const char* TowerName = "LunchBoxTower";

    // Takes its collaborators from DependencyScope::Game.
    SceneBuildLogic();
    void Inject(Engine::Di::Injector& injector);
    void Initialize() override {}
    void Terminate() override {}

    // Destroys the previous tower and builds the current stage's from the stored level on.
    void BuildStage();
    // Destroys the previous 3D baskets and builds the current level's.
    void BuildBaskets();

    const std::vector<BasketInfo>& Baskets() const { return _baskets; }
    Engine::SceneObject* LunchBoxTower() const { return _lunchBoxTower.Get(); }
    // One entry per level of the stage; entries of levels before the stored one stay empty.
    const std::vector<std::optional<LunchBoxesInfo>>& LunchBoxes() const { return _lunchBoxes; }
    // The entry of the stored level: the box being packed.
    const LunchBoxesInfo& CurrentLunchBox() const;

    // The level's colour; text that is no HTML colour gives white, with a warning naming the box.
    static Engine::Color ParseLevelColor(const Definitions::Stages::LevelDef& level);

private:
    std::shared_ptr<SceneProvider::PendrixSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<UserState::Controller::UserStateController> _userState;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<MaterialBuildLogic> _materialBuildLogic;

    std::vector<BasketInfo> _baskets;
    Engine::Ref<Engine::SceneObject> _lunchBoxTower;
    std::vector<std::optional<LunchBoxesInfo>> _lunchBoxes;
};

} // namespace Games::Pendrix::Logic::SceneBuilding

namespace Games::Pendrix::Logic::Basket {

class BasketLogic {
public:
    explicit BasketLogic(std::int32_t amount) : _amount(amount), _initialAmount(amount) {}

    std::int32_t Amount() const { return _amount; }
    std::int32_t InitialAmount() const { return _initialAmount; }
    Core::Runtime::Events::GameEvent<>& OnAmountChanged() { return _onAmountChanged; }

    void NotifyItemTaken();
    void NotifyItemReturned();

private:
    std::int32_t _amount;
    std::int32_t _initialAmount;
    Core::Runtime::Events::GameEvent<> _onAmountChanged;
};

class BasketsLogic : public Core::Runtime::Initializables::IInitializable {
public:
    // Takes the definitions holder and the user state from DependencyScope::Game.
    BasketsLogic();
    void Inject(Engine::Di::Injector& injector);
    void Initialize() override {}
    void Terminate() override {}

    // Fresh counters for the current level, one per basket in order.
    void BuildBaskets();
    const std::vector<std::shared_ptr<BasketLogic>>& Baskets() const { return _baskets; }

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<UserState::Controller::UserStateController> _userState;
    std::vector<std::shared_ptr<BasketLogic>> _baskets;
};

} // namespace Games::Pendrix::Logic::Basket

GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::SceneBuilding::MaterialBuildLogic,
                   "Games.Pendrix.Logic.SceneBuilding.MaterialBuildLogic", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::SceneBuilding::SceneBuildLogic, "Games.Pendrix.Logic.SceneBuilding.SceneBuildLogic",
                   "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::Basket::BasketsLogic, "Games.Pendrix.Logic.Basket.BasketsLogic", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::Basket::BasketLogic, "Games.Pendrix.Logic.Basket.BasketLogic", "Pendrix");
