#pragma once
// The core of play: the player selects a basket, the box shows a slot at every position the
// greedy search finds for that item's footprint, and a touch on a slot puts one item there.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/physics/Physics.h"
#include "games/Pendrix/Logic/FeedbackLogic.h"
#include "games/Pendrix/Logic/GridTools.h"
#include "games/Pendrix/Logic/LevelChangingLogic.h"
#include "games/Pendrix/Logic/SceneBuilding.h"
#include "games/Pendrix/Logic/StepBackLogic.h"

namespace Games::Pendrix::Logic::PlaceItem {

struct SlotInfo {
    glm::ivec2 Start{0};
    Engine::Ref<Engine::SceneObject> SlotObject;
    // The first collider of the slot object or its children: touches find the slot by it.
    Engine::Ref<Engine::Collider> Collider;
};

class SlotController {
public:
    // Takes its collaborators from DependencyScope::Game.
    SlotController();
    void Inject(Engine::Di::Injector& injector);

    // One slot per free position of the item's footprint on the grid, at the footprint's centre
    // half a box above the current box.
    void BuildSlots(const CellGrid& grid, const Definitions::Items::ItemDef& item);
    void ClearSlots();
    int GetSlotIndexByCollider(const Engine::Collider* collider) const;
    // The slot's world position and first cell; the slot goes away.
    std::pair<glm::vec3, glm::ivec2> PlaceItemToSlot(int slotIndex);
    // An index error without slots.
    glm::vec3 GetFirstSlotWorldPosition() const;
    const std::vector<SlotInfo>& Slots() const { return _slots; }

private:
    std::shared_ptr<SceneBuilding::SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<UserState::Controller::UserStateController> _userState;
    std::vector<SlotInfo> _slots;
};

class ItemPlacingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr int HitBufferSize = 8;

    // Takes its collaborators from DependencyScope::Game.
    ItemPlacingLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override;

    void HandleLevelChanged();
    void HandleLunchBoxClosed();
    void NotifyBasketSelected(int basketIndex);
    void NotifyBasketDeselected();
    const Definitions::Items::ItemDef& GetItemDefFromBasketIndex(int basketIndex) const;
    bool IsLevelCompleted() const;
    // The first slot's world position; none when no slot exists.
    std::optional<glm::vec3> GetFirstSlotWorldPosition() const;
    void MakeStepBack();

    int BasketIndex() const { return _basketIndex; }
    Core::Runtime::Events::GameEvent<>& OnItemPlaced() { return _onItemPlaced; }
    Core::Runtime::Events::GameEvent<>& OnItemRemoved() { return _onItemRemoved; }

    const CellGrid& Occupied() const { return _occupied; }
    const SlotController& Slots() const { return *_slotController; }
    const std::vector<Engine::Ref<Engine::SceneObject>>& PlacedItems() const { return _placedItems; }

    // The touch handling of one finger update.
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void PlaceItemToSlot(int slotIndex);

private:
    std::shared_ptr<LevelChangingLogic> _levelChangingLogic;
    std::shared_ptr<SceneProvider::PendrixSceneProvider> _sceneProvider;
    std::shared_ptr<Basket::BasketsLogic> _basketsLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<StepBackLogic> _stepBackLogic;
    std::shared_ptr<UserState::Controller::UserStateController> _userState;
    std::shared_ptr<FeedbackLogic> _feedbackLogic;

    CellGrid _occupied;
    std::unique_ptr<SlotController> _slotController;
    std::vector<Engine::Ref<Engine::SceneObject>> _placedItems;
    std::array<Engine::RaycastHit, HitBufferSize> _hits{};
    int _basketIndex = -1;
    Core::Runtime::Events::GameEvent<> _onItemPlaced;
    Core::Runtime::Events::GameEvent<> _onItemRemoved;
};

} // namespace Games::Pendrix::Logic::PlaceItem

namespace Games::Pendrix::Logic {

// The selection and the look of the 3D baskets; the selection itself is ItemPlacingLogic's.
class SelectionBasketLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr float SelectedScale = 1.5f;

    // Takes its collaborators from DependencyScope::Game.
    SelectionBasketLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override;

    void NotifyBasketClicked(int basketIndex);
    void SelectBasket(int basketIndex);
    void DeselectBasket();
    void UpdateBasketItems();

private:
    void HandleItemPlaced();
    void HandleItemRemoved();
    void HandleLevelChanged();

    std::shared_ptr<SceneBuilding::SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<Basket::BasketsLogic> _basketsLogic;
    std::shared_ptr<LevelChangingLogic> _levelChangingLogic;
    std::shared_ptr<PlaceItem::ItemPlacingLogic> _itemPlacingLogic;
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<FeedbackLogic> _feedbackLogic;
};

} // namespace Games::Pendrix::Logic

GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::PlaceItem::ItemPlacingLogic, "Games.Pendrix.Logic.PlaceItem.ItemPlacingLogic",
                   "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::PlaceItem::SlotController, "Games.Pendrix.Logic.PlaceItem.SlotController", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::SelectionBasketLogic, "Games.Pendrix.Logic.SelectionBasketLogic", "Pendrix");
