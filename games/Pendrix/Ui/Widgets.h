#pragma once
// The coin counter, the basket strip and its basket widgets, under which the 3D baskets stand.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/PointerEvents.h"
#include "games/Pendrix/Logic/PlaceItem.h"
#include "shell/ui/views/WidgetGameBase.h"

namespace Games::Pendrix::Ui::Widgets::Currency {

class WidgetCurrency : public App::Runtime::Ui::WidgetGameBase {
public:
    void SetTemplateFields(Engine::Ui::Text* labelAmount) { _labelAmount = labelAmount; }

    // Shows the balance and follows its changes with a count-up.
    void BuildViewAsCounter();
    // Shows the reward; follows nothing.
    void BuildViewAsReward(std::int32_t reward);
    void UpdateAmount();
    void UpdateAmountAnimation();

    Engine::Ui::Text* LabelAmount() const { return _labelAmount.Get(); }
    std::int32_t CurrentAmount() const { return _currentAmount; }

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void ShowAmount(std::int32_t amount);

    std::shared_ptr<UserState::Controller::UserStateController> _userState;
    Engine::Ref<Engine::Ui::Text> _labelAmount;
    std::int32_t _currentAmount = 0;
};

} // namespace Games::Pendrix::Ui::Widgets::Currency

namespace Games::Pendrix::Ui::Widgets {

class WidgetBasket : public App::Runtime::Ui::WidgetGameBase, public Engine::Ui::IPointerClickHandler {
public:
    // Keeps the action, and from now on (at once, then after the late callbacks of every frame)
    // puts the 3D basket where the ray through the widget meets the baskets' plane (the world
    // origin when it misses), drawn only while the widget is whole in view.
    void BuildView(std::function<void()> onItemClicked, Engine::SceneObject* basket);
    void OnPointerClick(const Engine::Ui::PointerEventData& eventData) override;
    void CustomTerminate() override;

    Engine::SceneObject* Basket() const { return _basket.Get(); }
    // Whether the 3D basket is drawn: only while the widget lies whole inside the strip's view.
    bool IsBasketShown() const;
    // The child of a basket that holds what is drawn of it.
    static constexpr const char* ModelObjectName = "Model";

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void FollowWidget();

    // What the basket's place was worked out from; the same again leaves it where it is.
    struct Followed {
        const void* Camera = nullptr;
        const void* Plane = nullptr;
        std::uint64_t CameraVersion = 0;
        std::uint64_t PlaneVersion = 0;
        std::uint64_t WidgetVersion = 0;
        std::uint64_t BasketVersion = 0;
        bool Orthographic = false;
        float FieldOfView = 0.0f;
        float OrthographicSize = 0.0f;
        float NearClip = 0.0f;
        float FarClip = 0.0f;
        std::optional<glm::vec2> PlaneBounds;
        glm::vec2 ScreenSize{0.0f};
        bool operator==(const Followed&) const = default;
    };
    std::optional<Followed> _followed;

    std::shared_ptr<SceneProvider::PendrixSceneProvider> _sceneProvider;
    std::function<void()> _onItemClicked;
    Engine::Ref<Engine::SceneObject> _basket;
};

class WidgetBasketsRotator : public App::Runtime::Ui::WidgetGameBase {
public:
    static constexpr const char* WidgetBasketName = "WidgetBasket";
    // Pixels between two basket widgets.
    static constexpr float Spacing = 24.0f;

    void SetTemplateFields(Engine::Ui::ScrollView* scrollView, Engine::SceneObject* containerBaskets, Engine::Ui::Button* buttonLeft,
                           Engine::Ui::Button* buttonRight) {
        _scrollView = scrollView;
        _containerBaskets = containerBaskets;
        _buttonLeft = buttonLeft;
        _buttonRight = buttonRight;
    }

    void BuildView();
    void HandleLevelChanged();
    void HandleButtonLeft();
    void HandleButtonRight();
    // The first widget fully inside the viewport, else the first widget; none without widgets.
    Engine::Transform* GetTargetForTutorialSelectBasket() const;
    void CustomTerminate() override;

    const std::vector<Engine::Ref<WidgetBasket>>& Baskets() const { return _widgetBaskets; }
    Engine::Ui::ScrollView* ScrollView() const { return _scrollView.Get(); }
    // One basket's share of the normalized range; a whole step without baskets.
    float ScrollStep() const;

protected:
    void InjectMembers(Engine::Di::Injector& injector) override;

private:
    void Scroll(float direction);

    std::shared_ptr<Logic::SceneBuilding::SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<Logic::LevelChangingLogic> _levelChangingLogic;
    std::shared_ptr<UserState::Controller::UserStateController> _userState;
    std::shared_ptr<Logic::SelectionBasketLogic> _selectionBasketLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;

    Engine::Ref<Engine::Ui::ScrollView> _scrollView;
    Engine::Ref<Engine::SceneObject> _containerBaskets;
    Engine::Ref<Engine::Ui::Button> _buttonLeft;
    Engine::Ref<Engine::Ui::Button> _buttonRight;
    std::vector<Engine::Ref<WidgetBasket>> _widgetBaskets;
};

} // namespace Games::Pendrix::Ui::Widgets

GAMEHOST_TYPE_NAME(Games::Pendrix::Ui::Widgets::Currency::WidgetCurrency, "Games.Pendrix.Ui.Widgets.Currency.WidgetCurrency",
                   "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Ui::Widgets::WidgetBasket, "Games.Pendrix.Ui.Widgets.WidgetBasket", "Pendrix");
GAMEHOST_TYPE_NAME(Games::Pendrix::Ui::Widgets::WidgetBasketsRotator, "Games.Pendrix.Ui.Widgets.WidgetBasketsRotator", "Pendrix");
