/*
 * Turns touches into items in the box and keeps grid, slots, counters and 3D baskets in step.
 * Selecting a basket passes from SelectionBasketLogic to ItemPlacingLogic, which has
 * SlotController build one slot per free position; a finger ray that hits a slot's collider then
 * uses up that slot and places an item. The grid named _occupied holds true for free cells, and it
 * changes on placing, on stepping back and on a new level. ItemPlacingLogic owns the selected
 * index, with -1 for none, and SelectionBasketLogic redraws the baskets from it after each event.
 */
#include "games/Pendrix/Logic/PlaceItem.h"

#include <algorithm>
#include <span>

#include <glm/gtc/quaternion.hpp>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/render/Camera.h"
#include "games/Pendrix/Behaviours/SlotMarkerBehaviour.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/ui/Canvas.h"
#include "support/definitions/DefinitionErrors.h"

namespace Games::Pendrix::Logic::PlaceItem {

using App::Runtime::DependencyInjection::DependencyScope;

SlotController::SlotController() { DependencyScope::Game().Inject(*this); }

void SlotController::Inject(Engine::Di::Injector& injector) {
    _sceneBuildLogic = injector.Resolve<SceneBuilding::SceneBuildLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _userState = injector.Resolve<UserState::Controller::UserStateController>();
}

// Appends to the slots already there, so callers clear them first. The grid is only read: a slot
// reserves nothing until an item is placed in it.
void SlotController::BuildSlots(const CellGrid& grid, const Definitions::Items::ItemDef& item) {
    const glm::ivec2 size = ItemSizeTools::GetSize(item.Size);
    const float l0 = static_cast<float>(grid.size());
    // The first column's length stands for all columns; front() must not be called on an empty
    // grid.
    const float l1 = grid.empty() ? 0.0f : static_cast<float>(grid.front().size());
    const auto& box = Engine::Deref(_sceneBuildLogic->CurrentLunchBox().Box.Get(), "The current lunch box is gone");
    const glm::vec3 p = box.GetTransform().Position();
    const float h = _defs->LunchBoxes.LunchBoxHeight;
    const float sx = _defs->Game.SlotSizeX;
    const float sy = _defs->Game.SlotSizeY;
    auto slotTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(
        DefinitionsCore::Runtime::RequireResourceName(_defs->Game.SlotObjectTemplate, Definitions::DefinitionFile("Game"), "SlotObjectTemplate"));
    for (glm::ivec2 position : ArrayTools::GetFreeSlots(grid, size)) {
        const float x = static_cast<float>(position.x), y = static_cast<float>(position.y);
        // The grid is centred on the box, and the slot sits at the middle of its footprint. With
        // sx = 1, four columns and a footprint two wide, x = 1 gives 1 + 1 - 2 = 0, the box's
        // centre. The z term is mirrored, so y grows towards negative z: with sy = 1, three rows
        // and a footprint one deep, y = 0 lands at +1 and y = 2 at -1.
        glm::vec3 world{p.x + (sx * x + sx * static_cast<float>(size.x) * 0.5f - sx * l0 * 0.5f), p.y + h * 0.5f,
                        p.z + (sy * l1 * 0.5f - (sy * y + sy * static_cast<float>(size.y) * 0.5f))};
        auto* slot = slotTemplate->Instantiate();
        slot->GetTransform().SetPosition(world);
        slot->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // The marker is optional; a template without one still gives a working slot.
        if (auto* marker = slot->GetComponent<Behaviours::SlotMarkerBehaviour>()) marker->ShowFootprint(size, {sx, sy}, h * 0.5f);
        // Without a collider the slot exists and counts, but no touch can find it.
        _slots.push_back(SlotInfo{position, slot, slot->GetComponentInChildren<Engine::Collider>(true)});
    }
}

void SlotController::ClearSlots() {
    for (auto& slot : _slots) {
        if (auto* object = slot.SlotObject.Get()) Engine::Destroy(object);
    }
    _slots.clear();
}

int SlotController::GetSlotIndexByCollider(const Engine::Collider* collider) const {
    // A slot without a collider holds an empty reference, which would compare equal to null and be
    // taken for a hit.
    if (!collider) return -1;
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i].Collider.Get() == collider) return static_cast<int>(i);
    }
    return -1;
}

// Later slots move down by one index, so an index must not be kept across this call. The others
// stay usable without a rebuild, because slots built together never share a cell.
std::pair<glm::vec3, glm::ivec2> SlotController::PlaceItemToSlot(int slotIndex) {
    if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= _slots.size())
        throw Engine::ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    // A copy, because the start cell is returned after the entry has been erased.
    auto slot = _slots[static_cast<std::size_t>(slotIndex)];
    auto& object = Engine::Deref(slot.SlotObject.Get(), "The slot object is gone");
    glm::vec3 position = object.GetTransform().Position();
    // At once: a second finger in this frame must not find the used slot's collider.
    Engine::DestroyImmediate(&object);
    _slots.erase(_slots.begin() + slotIndex);
    return {position, slot.Start};
}

// Slots keep the scan order, so this is the one with the lowest x, and among those the lowest y.
glm::vec3 SlotController::GetFirstSlotWorldPosition() const {
    if (_slots.empty())
        throw Engine::ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return Engine::Deref(_slots.front().SlotObject.Get(), "The slot object is gone").GetTransform().Position();
}

ItemPlacingLogic::ItemPlacingLogic() {
    DependencyScope::Game().Inject(*this);
    _slotController = std::make_unique<SlotController>();
}

void ItemPlacingLogic::Inject(Engine::Di::Injector& injector) {
    _levelChangingLogic = injector.Resolve<LevelChangingLogic>();
    _sceneProvider = injector.Resolve<SceneProvider::PendrixSceneProvider>();
    _basketsLogic = injector.Resolve<Basket::BasketsLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _subscribeAggregator = injector.Resolve<Core::Runtime::EngineTools::Aggregators::SubscribeAggregator>();
    _stepBackLogic = injector.Resolve<StepBackLogic>();
    _userState = injector.Resolve<UserState::Controller::UserStateController>();
    _feedbackLogic = injector.Resolve<FeedbackLogic>();
}

void ItemPlacingLogic::Initialize() {
    _subscribeAggregator->ListenFingerUpdate({this, &ItemPlacingLogic::HandleFingerUpdate});
    _subscribeAggregator->ListenGameEvent(_levelChangingLogic->OnLunchBoxClosed(), {this, &ItemPlacingLogic::HandleLunchBoxClosed});
    _subscribeAggregator->ListenGameEvent(_levelChangingLogic->OnLevelChanged(), {this, &ItemPlacingLogic::HandleLevelChanged});
    // Run once directly, so the grid is filled for the current level without waiting for an event.
    HandleLevelChanged();
}

void ItemPlacingLogic::Terminate() { _subscribeAggregator->ClearSubscriptions(); }

// Copies the box's map, so that placing items does not alter the definition. Recorded steps are
// dropped because their cells and basket indices belong to the level before. Placed items are left
// to HandleLunchBoxClosed.
void ItemPlacingLogic::HandleLevelChanged() {
    const auto& level = _userState->Progress()->GetCurrentLevel();
    _occupied = ArrayTools::Copy2DArray(_defs->LunchBox(level.LunchBox).Map);
    _stepBackLogic->Clear();
}

void ItemPlacingLogic::HandleLunchBoxClosed() {
    for (auto& item : _placedItems) {
        if (auto* object = item.Get()) Engine::Destroy(object);
    }
    _placedItems.clear();
}

// The index must name a basket of the current level, otherwise the item lookup throws.
// SelectBasket checks the range and the amount before it calls this.
void ItemPlacingLogic::NotifyBasketSelected(int basketIndex) {
    _basketIndex = basketIndex;
    _slotController->ClearSlots();
    _slotController->BuildSlots(_occupied, GetItemDefFromBasketIndex(basketIndex));
}

void ItemPlacingLogic::NotifyBasketDeselected() {
    _slotController->ClearSlots();
    _basketIndex = -1;
}

const Definitions::Items::ItemDef& ItemPlacingLogic::GetItemDefFromBasketIndex(int basketIndex) const {
    const auto& baskets = _userState->Progress()->GetCurrentLevel().Baskets;
    if (basketIndex < 0 || static_cast<std::size_t>(basketIndex) >= baskets.size())
        throw Engine::ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return _defs->Item(baskets[static_cast<std::size_t>(basketIndex)].ItemId);
}

// Cells that the map marks as not free from the start count as filled, so only the box's usable
// cells need covering.
bool ItemPlacingLogic::IsLevelCompleted() const { return ArrayTools::Is2DArrayZero(_occupied); }

std::optional<glm::vec3> ItemPlacingLogic::GetFirstSlotWorldPosition() const {
    if (_slotController->Slots().empty()) return std::nullopt;
    return _slotController->GetFirstSlotWorldPosition();
}

// Runs for each finger update and does not look at the touch's phase. Touches that began on the
// interface are ignored for their whole length, even after they move off it.
void ItemPlacingLogic::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    if (finger.StartedOverGui) return;
    // Nothing to place into while no basket is selected: no slot exists then.
    if (_basketIndex < 0 || _slotController->Slots().empty()) return;
    auto* camera = _sceneProvider->Camera();
    if (!camera) return;
    Engine::Ray ray = camera->ScreenPointToRay(finger.ScreenPosition, Engine::Ui::CanvasScreen::Size());
    // At most HitBufferSize hits are looked at, in the order the raycast reports them; colliders
    // that belong to no slot are skipped.
    int count = Engine::Physics::RaycastNonAlloc(ray, std::span<Engine::RaycastHit>(_hits));
    for (int i = 0; i < count; ++i) {
        int slotIndex = _slotController->GetSlotIndexByCollider(_hits[static_cast<std::size_t>(i)].GetCollider());
        if (slotIndex < 0) continue;
        PlaceItemToSlot(slotIndex);
        // One item per update: the slot list has just changed, and the remaining hits may refer to
        // the destroyed slot.
        return;
    }
}

void ItemPlacingLogic::PlaceItemToSlot(int slotIndex) {
    const int basketIndex = _basketIndex;
    // With no basket selected, -1 becomes a huge index and at() throws before anything has
    // changed.
    auto& counter = *_basketsLogic->Baskets().at(static_cast<std::size_t>(basketIndex));
    const auto& item = GetItemDefFromBasketIndex(basketIndex);
    // Checked before the slot is used up, so an item without templates leaves slots and grid as
    // they were.
    if (item.ObjectTemplates.empty())
        throw Engine::ArgumentOutOfRangeException("index", "The item of basket " + std::to_string(basketIndex) + " has no object template");
    auto [position, start] = _slotController->PlaceItemToSlot(slotIndex);
    const auto m = static_cast<int>(item.ObjectTemplates.size());
    // Uses the amount before this item is taken, which is also the index of the last item shown in
    // the basket. With two templates, amounts 3, 2 and 1 give templates 0, 1 and 0. Adding m keeps
    // the result in range for an amount of 0, where -1 % 2 is -1 and the index becomes 1.
    const int templateIndex = ((counter.Amount() - 1) % m + m) % m;
    const auto& itemId = _userState->Progress()->GetCurrentLevel().Baskets[static_cast<std::size_t>(basketIndex)].ItemId;
    auto itemTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(DefinitionsCore::Runtime::RequireResourceName(
        item.ObjectTemplates[static_cast<std::size_t>(templateIndex)], Definitions::DefinitionFile("Items"),
        "Items." + itemId + ".ObjectTemplates[" + std::to_string(templateIndex) + "]"));
    auto* placed = itemTemplate->Instantiate();
    placed->GetTransform().SetPosition(position);
    placed->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _placedItems.emplace_back(placed);
    // False marks the footprint's cells as taken. The start cell and basket index recorded next
    // are what MakeStepBack needs to free the same cells.
    ArrayTools::SetValue(_occupied, ItemSizeTools::GetSize(item.Size), start, false);
    _stepBackLogic->NotifyStepMade(start, basketIndex, placed);
    counter.NotifyItemTaken();
    _feedbackLogic->NotifyItemPlaced();
    // Comes last, because SelectionBasketLogic reads the counter in its handler and may deselect
    // the basket there, which clears the remaining slots.
    _onItemPlaced.Invoke();
}

// Reverses the recorded placement in grid, item list and counter. The step carries its own basket
// index, since another basket, or none, may be selected by now.
void ItemPlacingLogic::MakeStepBack() {
    auto step = _stepBackLogic->StepBack();
    const auto& item = GetItemDefFromBasketIndex(step.BasketIndex);
    ArrayTools::SetValue(_occupied, ItemSizeTools::GetSize(item.Size), step.Position, true);
    // The object may already be gone; the grid, the list and the counter are restored all the
    // same.
    auto* object = step.PlacedObject.Get();
    std::erase_if(_placedItems, [&step](const Engine::Ref<Engine::SceneObject>& placed) { return placed.Raw() == step.PlacedObject.Raw(); });
    if (object) Engine::Destroy(object);
    _basketsLogic->Baskets().at(static_cast<std::size_t>(step.BasketIndex))->NotifyItemReturned();
    _onItemRemoved.Invoke();
    // The whole set is rebuilt, because freed cells can shift the greedy result. In a row of three
    // cells with only 1 and 2 free, a footprint two wide has its slot at 1; once cell 0 is free
    // too, the slot is at 0 and the one at 1 disappears. Handlers of OnItemRemoved run before this
    // and still see the old slots.
    _slotController->ClearSlots();
    // With no selection, for instance after the basket's last item was placed, the box stays
    // without slots.
    if (_basketIndex != -1) _slotController->BuildSlots(_occupied, GetItemDefFromBasketIndex(_basketIndex));
}

} // namespace Games::Pendrix::Logic::PlaceItem

namespace Games::Pendrix::Logic {

using App::Runtime::DependencyInjection::DependencyScope;

SelectionBasketLogic::SelectionBasketLogic() { DependencyScope::Game().Inject(*this); }

void SelectionBasketLogic::Inject(Engine::Di::Injector& injector) {
    _sceneBuildLogic = injector.Resolve<SceneBuilding::SceneBuildLogic>();
    _basketsLogic = injector.Resolve<Basket::BasketsLogic>();
    _levelChangingLogic = injector.Resolve<LevelChangingLogic>();
    _itemPlacingLogic = injector.Resolve<PlaceItem::ItemPlacingLogic>();
    _subscribeAggregator = injector.Resolve<Core::Runtime::EngineTools::Aggregators::SubscribeAggregator>();
    _feedbackLogic = injector.Resolve<FeedbackLogic>();
}

void SelectionBasketLogic::Initialize() {
    _subscribeAggregator->ListenGameEvent(_itemPlacingLogic->OnItemPlaced(), {this, &SelectionBasketLogic::HandleItemPlaced});
    _subscribeAggregator->ListenGameEvent(_itemPlacingLogic->OnItemRemoved(), {this, &SelectionBasketLogic::HandleItemRemoved});
    _subscribeAggregator->ListenGameEvent(_levelChangingLogic->OnLevelChanged(), {this, &SelectionBasketLogic::HandleLevelChanged});
    UpdateBasketItems();
}

void SelectionBasketLogic::Terminate() { _subscribeAggregator->ClearSubscriptions(); }

// A click on the selected basket toggles it off; a click on another one switches directly, without
// deselecting first.
void SelectionBasketLogic::NotifyBasketClicked(int basketIndex) {
    if (basketIndex == _itemPlacingLogic->BasketIndex()) DeselectBasket();
    else SelectBasket(basketIndex);
}

// An unknown or empty basket is ignored, and the current selection with its slots stays as it is.
void SelectionBasketLogic::SelectBasket(int basketIndex) {
    const auto& counters = _basketsLogic->Baskets();
    if (basketIndex < 0 || static_cast<std::size_t>(basketIndex) >= counters.size()) return;
    if (counters[static_cast<std::size_t>(basketIndex)]->Amount() == 0) return;
    _itemPlacingLogic->NotifyBasketSelected(basketIndex);
    UpdateBasketItems();
    _feedbackLogic->NotifyBasketSelected();
}

void SelectionBasketLogic::DeselectBasket() {
    _itemPlacingLogic->NotifyBasketDeselected();
    UpdateBasketItems();
}

// The selection survives a placement while the basket still has items, so the player can go on
// filling slots. Taking the last one deselects, since slots with nothing left to place would still
// accept touches.
void SelectionBasketLogic::HandleItemPlaced() {
    int selected = _itemPlacingLogic->BasketIndex();
    const auto& counters = _basketsLogic->Baskets();
    if (selected >= 0 && static_cast<std::size_t>(selected) < counters.size() &&
        counters[static_cast<std::size_t>(selected)]->Amount() == 0)
        DeselectBasket();
    UpdateBasketItems();
}

void SelectionBasketLogic::HandleItemRemoved() { UpdateBasketItems(); }

// The order relative to ItemPlacingLogic's handler for the same event does not matter: that one
// resets the grid and the steps, this one the slots and the selected index.
void SelectionBasketLogic::HandleLevelChanged() { DeselectBasket(); }

// Derives the whole look from the current selection and counters and keeps no state of its own, so
// it can be called again after any change.
void SelectionBasketLogic::UpdateBasketItems() {
    const auto& baskets = _sceneBuildLogic->Baskets();
    const auto& counters = _basketsLogic->Baskets();
    const int selected = _itemPlacingLogic->BasketIndex();
    for (std::size_t i = 0; i < baskets.size(); ++i) {
        auto* root = baskets[i].Root.Get();
        if (!root) continue;
        float scale = static_cast<int>(i) == selected ? SelectedScale : 1.0f;
        // Set as an absolute scale, so repeated calls do not enlarge a selected basket further.
        root->GetTransform().SetLocalScale({scale, scale, scale});
        // A 3D basket without a counter shows no items.
        const int amount = i < counters.size() ? counters[i]->Amount() : 0;
        for (std::size_t k = 0; k < baskets[i].Items.size(); ++k) {
            // The first items stay visible: an amount of 2 in a basket of 4 shows items 0 and 1
            // and hides 2 and 3. Hidden ones are kept and reappear after a step back.
            if (auto* item = baskets[i].Items[k].Get()) item->SetActive(static_cast<int>(k) < amount);
        }
    }
}

} // namespace Games::Pendrix::Logic
