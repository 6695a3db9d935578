#pragma once
// Karvossa's views: the shelves that take the taps, the face items on them, the copies that fly
// to the counter, the screen that runs the moves and the privacy gate. Part of KarvossaModule.h.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/resources/ResourceManager.h"
#include "engine/animation/Animation.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "games/Karvossa/Definitions/Definitions.h"
#include "games/Karvossa/Logic/ShelvesLogic.h"
#include "games/skeleton/Skeleton/Views.h"
#include "shell/ui/views/ScreenBase.h"
#include "shell/ui/widgets/WidgetEmpty.h"

namespace Games::Karvossa::Ui::Widgets {

// Takes the taps meant for its shelf: the items on it take no rays.
class WidgetShelf : public App::Runtime::Ui::WidgetGameBase, public Engine::Ui::IPointerClickHandler {
public:
    void SetTemplateFields(const std::array<Engine::Transform*, 4>& pivotPlaces) {
        for (std::size_t i = 0; i < pivotPlaces.size(); ++i)
            _pivotPlaces[i] = pivotPlaces[i] ? &pivotPlaces[i]->GetSceneObject() : nullptr;
    }

    void BuildView(std::function<void()> onClick) { _onClick = std::move(onClick); }
    void OnPointerClick(const Engine::Ui::PointerEventData& eventData) override;
    // The world position of the place's pivot; a place outside 0 to 3 fails with
    // ArgumentOutOfRangeException.
    glm::vec3 GetPlacePosition(std::int32_t placeIndex) const;

private:
    std::array<Engine::Ref<Engine::SceneObject>, 4> _pivotPlaces;
    std::function<void()> _onClick;
};

class WidgetKarvossaItem : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::SceneObject* goSelected, Engine::Transform* pivotItem) {
        _goSelected = goSelected;
        _pivotItem = pivotItem ? &pivotItem->GetSceneObject() : nullptr;
    }

    // Creates the face the item's definition names under the item's pivot; an id without a
    // definition fails with KeyNotFoundException.
    void BuildView(const std::string& itemId);
    // The face back at its first pose, then still while selected and playing otherwise; the
    // marker shows exactly while selected.
    void SetSelected(bool selected);

    const std::string& ItemId() const { return _itemId; }
    bool IsSelected() const { return _selected; }
    Engine::Animation::Animation* FaceAnimation() const { return _animator.Get(); }
    App::Runtime::Ui::Widgets::WidgetEmpty* Face() const { return _face.Get(); }

    // The newest movement of the item (a flight or a drop); an older one that is still running
    // no longer moves it.
    std::uint64_t StartMovement() { return ++_movement; }
    bool IsLatestMovement(std::uint64_t movement) const { return movement == _movement; }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _definitionsHolder;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    Engine::Ref<Engine::SceneObject> _goSelected;
    Engine::Ref<Engine::SceneObject> _pivotItem;
    Engine::Ref<Engine::Animation::Animation> _animator;
    Engine::Ref<App::Runtime::Ui::Widgets::WidgetEmpty> _face;
    std::string _itemId;
    bool _selected = false;
    std::uint64_t _movement = 0;
};

// The copy of a cleared item on its way to the counter.
class WidgetKarvossaCollectedItem : public App::Runtime::Ui::WidgetGameBase {};

} // namespace Games::Karvossa::Ui::Widgets

namespace Games::Karvossa::Ui::Dialogs {
class DialogKarvossaPrivacyPolicy final : public Skeleton::Ui::PrivacyPolicyDialog<ModuleTraits> {};
} // namespace Games::Karvossa::Ui::Dialogs

namespace Games::Karvossa::Ui::Screen {

class ScreenKarvossa : public App::Runtime::Ui::ScreenBase {
public:
    static constexpr float JumpOffset = 400.0f;
    static constexpr float ItemStagger = 0.2f;
    static constexpr float FlightSeconds = 1.0f;
    static constexpr float DropDistance = 40.0f;
    static constexpr float DropSeconds = 0.2f;
    static constexpr const char* WidgetShelfLeftName = "WidgetShelfLeft";
    static constexpr const char* WidgetShelfRightName = "WidgetShelfRight";
    static constexpr const char* WidgetItemName = "WidgetItem";
    static constexpr const char* WidgetCollectedItemName = "WidgetCollectedItem";

    using ItemSlots = std::array<Engine::Ref<Widgets::WidgetKarvossaItem>, 4>;

    void SetTemplateFields(Engine::Transform* containerShelves, Engine::Transform* containerItems, Engine::Transform* pivotMatchedFace,
                           Engine::Ui::Text* labelMatches) {
        _containerShelves = containerShelves ? &containerShelves->GetSceneObject() : nullptr;
        _containerItems = containerItems ? &containerItems->GetSceneObject() : nullptr;
        _pivotMatchedFace = pivotMatchedFace ? &pivotMatchedFace->GetSceneObject() : nullptr;
        _labelMatches = labelMatches;
    }

    // Loads the first level into the model and makes its shelves; the items follow a frame later.
    void BuildView();
    // A tap on a shelf: the first picks the source, the second makes the move. Taps before the
    // items are built are ignored.
    void SelectOrMatch(std::int32_t shelfIndex);
    void SetSelected(std::int32_t shelfIndex, bool selected);
    void AddOneMatch();
    void CustomTerminate() override;

    std::int32_t SelectedShelf() const { return _selectedShelf; }
    std::int32_t Matches() const { return _matches; }
    bool ItemsBuilt() const { return _itemsBuilt; }
    const std::vector<Engine::Ref<Widgets::WidgetShelf>>& WidgetShelves() const { return _widgetShelves; }
    const std::vector<ItemSlots>& WidgetItems() const { return _widgetItems; }
    Engine::Ui::Text* LabelMatches() const { return _labelMatches.Get(); }
    Engine::SceneObject* PivotMatchedFace() const { return _pivotMatchedFace.Get(); }
    Engine::SceneObject* ContainerItems() const { return _containerItems.Get(); }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void BuildItems();
    // The four widgets of a cleared shelf drop one after another and send their copies off.
    void ClearShelf(std::vector<Engine::Ref<Widgets::WidgetKarvossaItem>> cleared, std::int32_t shelfIndex);
    void SendCopy(Widgets::WidgetKarvossaItem& item, std::int32_t shelfIndex);

    std::shared_ptr<Logic::ShelvesLogic> _shelvesLogic;
    Engine::Ref<Engine::SceneObject> _containerShelves;
    Engine::Ref<Engine::SceneObject> _containerItems;
    Engine::Ref<Engine::SceneObject> _pivotMatchedFace;
    Engine::Ref<Engine::Ui::Text> _labelMatches;
    std::vector<Engine::Ref<Widgets::WidgetShelf>> _widgetShelves;
    std::vector<ItemSlots> _widgetItems;
    std::int32_t _selectedShelf = -1;
    std::int32_t _matches = 0;
    bool _itemsBuilt = false;
};

} // namespace Games::Karvossa::Ui::Screen

GAMEHOST_TYPE_NAME(Games::Karvossa::Ui::Widgets::WidgetShelf, "Games.Karvossa.Ui.Widgets.WidgetShelf", "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::Ui::Widgets::WidgetKarvossaItem, "Games.Karvossa.Ui.Widgets.WidgetKarvossaItem", "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::Ui::Widgets::WidgetKarvossaCollectedItem, "Games.Karvossa.Ui.Widgets.WidgetKarvossaCollectedItem",
                   "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::Ui::Dialogs::DialogKarvossaPrivacyPolicy, "Games.Karvossa.Ui.Dialogs.DialogKarvossaPrivacyPolicy",
                   "Karvossa");
GAMEHOST_TYPE_NAME(Games::Karvossa::Ui::Screen::ScreenKarvossa, "Games.Karvossa.Ui.Screen.ScreenKarvossa", "Karvossa");
