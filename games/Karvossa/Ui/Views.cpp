/*
 * Shows the shelf puzzle and turns clicks into moves. The screen loads level 0, makes the shelves
 * and, a frame later, one item widget per filled place. Shelf clicks go to SelectOrMatch: the
 * first selects, the second asks ShelvesLogic for the move and animates what it reports. The model
 * changes at once while the widgets catch up, so _widgetItems is brought in line before the
 * flights run. The items of a cleared shelf pass through ClearShelf, SendCopy and AddOneMatch.
 */
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/RectTransform.h"
#include "games/Karvossa/KarvossaModule.h"
#include "shell/ui/UiLayers.h"

namespace Games::Karvossa {

using App::Runtime::DependencyInjection::DependencyScope;
namespace Tw = Engine::Tweening;

namespace {

// The point of an arc from start to end that bulges by `offset` along `side` at its middle.
glm::vec3 ArcPoint(glm::vec3 start, glm::vec3 end, glm::vec3 side, float offset, float v) {
    // The sine is 0 at both ends and 1 in the middle, so v = 0.5 gives the halfway point plus the
    // whole offset, while the ends stay on start and end.
    return start + (end - start) * std::clamp(v, 0.0f, 1.0f) + side * (std::sin(std::numbers::pi_v<float> * v) * offset);
}

// A value from 0 to 1 over the duration, handed to `apply` at every step.
Tw::Tweener<float> Progress(float duration, std::function<void(float)> apply) {
    // Shared by the getter and the setter, which both outlive this call; the tween reads its
    // starting value of 0 from here.
    auto value = std::make_shared<float>(0.0f);
    return Tw::To([value] { return *value; },
                  [value, apply = std::move(apply)](float v) {
                      *value = v;
                      apply(v);
                  },
                  1.0f, duration)
        .SetEase(Tw::Ease::InOutQuad);
}

} // namespace

namespace Ui::Widgets {

void WidgetShelf::OnPointerClick(const Engine::Ui::PointerEventData&) {
    if (_onClick) _onClick();
}

glm::vec3 WidgetShelf::GetPlacePosition(std::int32_t placeIndex) const {
    if (placeIndex < 0 || placeIndex >= static_cast<std::int32_t>(_pivotPlaces.size()))
        throw Engine::ArgumentOutOfRangeException("placeIndex", "A shelf has no place " + std::to_string(placeIndex));
    auto& pivot = Engine::Deref(_pivotPlaces[static_cast<std::size_t>(placeIndex)].Get(), "The shelf has no pivot for that place");
    return pivot.GetTransform().Position();
}

void WidgetKarvossaItem::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _definitionsHolder = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

void WidgetKarvossaItem::BuildView(const std::string& itemId) {
    const auto& items = _definitionsHolder->Items.Items;
    auto found = items.find(itemId);
    if (found == items.end()) throw Engine::KeyNotFoundException("Karvossa has no item " + itemId);
    _itemId = itemId;
    auto& uiManager = Engine::Deref(GetUiManager(), "The item is not initialized");
    auto& pivot = Engine::Deref(_pivotItem.Get(), "The item has no face pivot");
    auto* face = uiManager.CreateInnerView<App::Runtime::Ui::Widgets::WidgetEmpty>(this, found->second.ObjectTemplate, pivot.GetTransform());
    auto& made = Engine::Deref(face, "The face template has no view");
    Engine::Ui::RectOf(made.GetSceneObject()).SetSize(Engine::Ui::RectOf(GetSceneObject()).Rect().Size);
    _face = &made;
    _animator = made.GetSceneObject().GetComponentInChildren<Engine::Animation::Animation>(true);
    SetSelected(false);
}

// A selected item holds the first pose of its animation and shows the marker; an unselected one
// plays. Both the animation and the marker may be absent.
void WidgetKarvossaItem::SetSelected(bool selected) {
    _selected = selected;
    if (auto* animator = _animator.Get()) {
        // Stopping leaves the face where it was; the first pose is put back before it plays on
        // or stands still.
        animator->Stop();
        animator->Sample(0.0f);
        if (!selected) animator->Play();
    }
    if (auto* marker = _goSelected.Get()) marker->SetActive(selected);
}

} // namespace Ui::Widgets

namespace Ui::Screen {

using Widgets::WidgetKarvossaItem;

void ScreenKarvossa::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _shelvesLogic = injector.Resolve<Logic::ShelvesLogic>();
}

void ScreenKarvossa::BuildView() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& container = Engine::Deref(_containerShelves.Get(), "The screen has no shelf container");
    if (auto* label = _labelMatches.Get()) label->SetText("0");
    _shelvesLogic->LoadLevel(0);
    const auto count = static_cast<std::int32_t>(_shelvesLogic->Shelves().size());
    _widgetShelves.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        // Shelves alternate by index: 0 and 2 use the left template, 1 and 3 the right. SendCopy
        // relies on the same parity for the side of its arc.
        const char* name = i % 2 == 0 ? WidgetShelfLeftName : WidgetShelfRightName;
        auto* shelf = uiManager.CreateInnerView<Widgets::WidgetShelf>(this, name, container.GetTransform());
        Engine::Deref(shelf, "The shelf template has no shelf").BuildView([this, i] { SelectOrMatch(i); });
        _widgetShelves.emplace_back(shelf);
    }
    // A frame later, when the shelves have their places.
    Engine::Deref(GetTaskAggregator(), "The screen is not initialized").LaunchOnNextFrame([this] { BuildItems(); });
}

// Builds _widgetItems as a mirror of the model: shelf i, place j. It has to run after the shelves
// are placed, because each item takes its position from the pivot of its place.
void ScreenKarvossa::BuildItems() {
    auto& uiManager = *GetUiManager();
    auto& container = Engine::Deref(_containerItems.Get(), "The screen has no item container");
    const auto& shelves = _shelvesLogic->Shelves();
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        // Added for empty shelves too, so that the row index stays the shelf index; empty places
        // keep an empty slot.
        _widgetItems.emplace_back();
        const auto& places = shelves[i].Places();
        for (std::size_t j = 0; j < places.size(); ++j) {
            if (!places[j]) continue;
            auto* item = uiManager.CreateInnerView<WidgetKarvossaItem>(this, WidgetItemName, container.GetTransform());
            auto& made = Engine::Deref(item, "The item template has no item");
            made.BuildView(*places[j]);
            made.GetTransform().SetPosition(_widgetShelves[i]->GetPlacePosition(static_cast<std::int32_t>(j)));
            _widgetItems.back()[j] = &made;
        }
    }
    _itemsBuilt = true;
}

void ScreenKarvossa::SetSelected(std::int32_t shelfIndex, bool selected) {
    std::int32_t start = -1;
    const std::int32_t count = _shelvesLogic->Shelf(shelfIndex).GetTakeableCount(start);
    auto& slots = _widgetItems.at(static_cast<std::size_t>(shelfIndex));
    // Walks down the run: start 2 and count 2 give places 2 and 1. An empty shelf has start -1 and
    // count 0, so the loop does not run.
    for (std::int32_t place = start; place > start - count; --place) {
        if (auto* item = slots.at(static_cast<std::size_t>(place)).Get()) item->SetSelected(selected);
    }
}

void ScreenKarvossa::SelectOrMatch(std::int32_t shelfIndex) {
    if (!_itemsBuilt) return;
    if (shelfIndex < 0 || static_cast<std::size_t>(shelfIndex) >= _widgetItems.size()) return;
    if (_selectedShelf == -1) {
        // An empty shelf can be selected as well; no item is marked then, and the next click moves
        // nothing.
        _selectedShelf = shelfIndex;
        SetSelected(shelfIndex, true);
        return;
    }
    // Must come before the move: SetSelected asks the model for the run, and after the move the
    // model would name other places, leaving the moved items marked. A second click on the same
    // shelf does no more than this.
    SetSelected(_selectedShelf, false);
    if (shelfIndex != _selectedShelf) {
        const std::int32_t from = _selectedShelf;
        auto result = _shelvesLogic->MakeTransaction(from, shelfIndex);
        auto& source = _widgetItems[static_cast<std::size_t>(from)];
        auto& target = _widgetItems[static_cast<std::size_t>(shelfIndex)];
        auto& targetShelf = *_widgetShelves[static_cast<std::size_t>(shelfIndex)];
        auto sequence = Tw::Sequence::Create();
        sequence.SetId(static_cast<const Engine::Object*>(this));
        for (std::int32_t k = 0; k < result.Count(); ++k) {
            auto& slotFrom = source.at(static_cast<std::size_t>(result.ShelfIndexFrom[static_cast<std::size_t>(k)]));
            Engine::Ref<WidgetKarvossaItem> item = slotFrom;
            // The widget changes slots before it flies, so a click during the flight already finds
            // it on its new shelf.
            slotFrom = nullptr;
            const std::int32_t placeTo = result.ShelfIndexTo[static_cast<std::size_t>(k)];
            target.at(static_cast<std::size_t>(placeTo)) = item;
            auto* moved = item.Get();
            if (!moved) continue;
            const glm::vec3 start = moved->GetTransform().Position();
            const glm::vec3 end = targetShelf.GetPlacePosition(placeTo);
            // Marks this flight as the item's latest. If a later move picks the item up in
            // mid-air, that move starts from the current position and this flight's steps stop
            // writing, so the two do not pull at one widget.
            const std::uint64_t movement = moved->StartMovement();
            auto flight = Progress(FlightSeconds, [item, start, end, movement](float v) {
                auto* alive = item.Get();
                if (!alive || !alive->IsLatestMovement(movement)) return;
                alive->GetTransform().SetPosition(ArcPoint(start, end, {0.0f, 1.0f, 0.0f}, JumpOffset, v));
            });
            // Flight k starts k times ItemStagger into the sequence, so the top item leaves first
            // and the others follow in move order.
            sequence.Insert(static_cast<float>(k) * ItemStagger, flight);
        }
        if (result.Matched) {
            // The shelf is empty in the model already: its widgets leave the slots now, so the
            // next move can put new items there while these clear.
            std::vector<Engine::Ref<WidgetKarvossaItem>> cleared(target.begin(), target.end());
            for (auto& slot : target) slot = nullptr;
            // Runs after this move's flights have ended; the list is handed over because the slots
            // may hold new items by then.
            sequence.OnComplete([this, cleared = std::move(cleared), shelfIndex]() mutable { ClearShelf(std::move(cleared), shelfIndex); });
        }
    }
    _selectedShelf = -1;
}

void ScreenKarvossa::ClearShelf(std::vector<Engine::Ref<WidgetKarvossaItem>> cleared, std::int32_t shelfIndex) {
    // Items drop one after another from the bottom: slot i waits i times DropSeconds, so slot 2
    // begins when the drop of slot 1 ends.
    for (std::size_t i = 0; i < cleared.size(); ++i) {
        auto* item = cleared[i].Get();
        if (!item) continue;
        const float fromY = item->GetTransform().Position().y;
        const std::uint64_t movement = item->StartMovement();
        Engine::Ref<WidgetKarvossaItem> ref = item;
        // The getter and setter may be called after the widget is gone: the getter then answers 0
        // and the setter writes nothing.
        Tw::To([ref] {
                   auto* alive = ref.Get();
                   return alive ? alive->GetTransform().Position().y : 0.0f;
               },
               [ref, movement](float y) {
                   auto* alive = ref.Get();
                   if (!alive || !alive->IsLatestMovement(movement)) return;
                   auto position = alive->GetTransform().Position();
                   alive->GetTransform().SetPosition({position.x, y, position.z});
               },
               fromY - DropDistance, DropSeconds)
            .SetEase(Tw::Ease::InQuad)
            .SetDelay(static_cast<float>(i) * DropSeconds)
            .SetId(static_cast<const Engine::Object*>(this))
            .OnComplete([this, ref, shelfIndex] {
                if (auto* alive = ref.Get()) SendCopy(*alive, shelfIndex);
            });
    }
}

// Swaps the dropped item for a collected copy at the same position, which flies to the collection
// point. The item is removed at the end, after its position has been read, and the caller must not
// use it afterwards.
void ScreenKarvossa::SendCopy(WidgetKarvossaItem& item, std::int32_t shelfIndex) {
    auto& uiManager = *GetUiManager();
    auto& container = Engine::Deref(_containerItems.Get(), "The screen has no item container");
    auto* copy = uiManager.CreateInnerView<Widgets::WidgetKarvossaCollectedItem>(this, WidgetCollectedItemName, container.GetTransform());
    auto& made = Engine::Deref(copy, "The collected item template has no view");
    const glm::vec3 start = item.GetTransform().Position();
    made.GetTransform().SetPosition(start);
    const glm::vec3 end = Engine::Deref(_pivotMatchedFace.Get(), "The screen has no collection point").GetTransform().Position();
    // Left shelves, with even indexes, bulge towards positive x, right shelves towards negative x.
    const glm::vec3 side = shelfIndex % 2 != 0 ? glm::vec3(-1.0f, 0.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    // Kept from before the flight, so each step scales the original size and not the last result.
    const glm::vec2 size0 = Engine::Ui::RectOf(made.GetSceneObject()).Rect().Size;
    Engine::Ref<Widgets::WidgetKarvossaCollectedItem> ref = &made;
    Progress(FlightSeconds,
             [ref, start, end, side, size0](float v) {
                 auto* alive = ref.Get();
                 if (!alive) return;
                 alive->GetTransform().SetPosition(ArcPoint(start, end, side, JumpOffset, v));
                 // The factor falls from 1.3 at v = 0 to 1.17 at v = 0.1 and stays at 1 from about
                 // v = 0.23 on.
                 Engine::Ui::RectOf(alive->GetSceneObject()).SetSize(size0 * std::max(1.0f, 1.3f * (1.0f - v)));
             })
        .SetId(static_cast<const Engine::Object*>(this))
        .OnComplete([this, ref] {
            if (auto* alive = ref.Get()) RemoveInnerView(alive);
            AddOneMatch();
        });
    RemoveInnerView(&item);
}

// Called once for each collected copy, so a cleared shelf of four items adds 4, not 1.
void ScreenKarvossa::AddOneMatch() {
    ++_matches;
    if (auto* label = _labelMatches.Get()) label->SetText(std::to_string(_matches));
}

void ScreenKarvossa::CustomTerminate() {
    ScreenBase::CustomTerminate();
    // The tweens' callbacks hold a plain pointer to this screen, so those started under its id are
    // stopped when it ends.
    Tw::Kill(static_cast<const Engine::Object*>(this));
}

} // namespace Ui::Screen

namespace Load {

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenKarvossa>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    // Built before the policy is checked, so the level is loaded even while the dialog is waiting
    // for an answer.
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) return;
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogKarvossaPrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                     App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView(ModuleTraits::PrivacyDialogCloseAction());
}

} // namespace Load

} // namespace Games::Karvossa
