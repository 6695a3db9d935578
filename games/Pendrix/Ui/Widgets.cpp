/*
 * Runs the coin counter, the scrolling strip of baskets and the link between each basket widget
 * and its 3D model. A level change makes the strip drop its widgets and create one for each basket
 * of the level, paired by index with the models that the scene logic built. From then on each
 * widget moves its model every frame to the scene point behind it, and a click on it travels back
 * as a basket index. The counter is separate and follows the currency event. Tweens and callbacks
 * that may outlive a widget hold a Ref or shared values.
 */
#include "games/Pendrix/Ui/Widgets.h"

#include <string>

#include "core/helpers/ScrollViewExtensions.h"
#include "core/ui/UiManager.h"
#include "engine/render/Camera.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Games::Pendrix::Ui::Widgets::Currency {

void WidgetCurrency::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _userState = injector.Resolve<UserState::Controller::UserStateController>();
}

// Changes the label alone; _currentAmount stays as it is, which lets the animation show values in
// between.
void WidgetCurrency::ShowAmount(std::int32_t amount) {
    if (auto* label = _labelAmount.Get()) label->SetText(std::to_string(amount));
}

// The amount is read before subscribing, so the first change animates from the true balance and
// not from the field's initial value.
void WidgetCurrency::BuildViewAsCounter() {
    UpdateAmount();
    GetSubscribeAggregator()->ListenGameEvent(_userState->Currency()->OnAmountChanged(), {this, &WidgetCurrency::UpdateAmountAnimation});
}

// A fixed number without a subscription: later changes of the balance do not touch it.
void WidgetCurrency::BuildViewAsReward(std::int32_t reward) { ShowAmount(reward); }

void WidgetCurrency::UpdateAmount() {
    _currentAmount = _userState->Currency()->SoftAmount();
    ShowAmount(_currentAmount);
}

// Going from 100 to 150, start is 100 and _currentAmount becomes 150 at once, while the label
// takes a second to catch up. A change to 170 in the meantime therefore starts from 150, not from
// the number on the label.
void WidgetCurrency::UpdateAmountAnimation() {
    const std::int32_t start = _currentAmount;
    _currentAmount = _userState->Currency()->SoftAmount();
    // The id is the same pointer that SetId receives below, so an earlier run is stopped before it
    // can write to the label alongside the new one.
    Engine::Tweening::TweenManager::Current().Kill(static_cast<const void*>(this), true);
    // Getter and setter run long after this method has returned, so the running value lives on the
    // heap and is shared by both.
    auto shown = std::make_shared<float>(static_cast<float>(start));
    Engine::Ref<WidgetCurrency> self(this);
    Engine::Tweening::To([shown] { return *shown; },
                         [shown, self](float value) {
                             *shown = value;
                             // The cast cuts off the fraction, so 149.9 still reads 149.
                             if (auto* alive = self.Get()) alive->ShowAmount(static_cast<std::int32_t>(value));
                         },
                         static_cast<float>(_currentAmount), 1.0f)
        .SetEase(Engine::Tweening::Ease::OutQuad)
        .SetId(static_cast<const void*>(this))
        .SetLink(*this)
        .OnComplete([self] {
            // Writes the exact integer at the end. The tween works in float, which above 16777216
            // cannot hold each whole number: 16777217 would show as 16777216.
            if (auto* alive = self.Get()) alive->ShowAmount(alive->_currentAmount);
        });
}

} // namespace Games::Pendrix::Ui::Widgets::Currency

namespace Games::Pendrix::Ui::Widgets {

void WidgetBasket::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _sceneProvider = injector.Resolve<SceneProvider::PendrixSceneProvider>();
}

// A null basket is allowed: the widget still reports clicks, and FollowWidget returns early. The
// follow step is placed after the late phase so that scrolling done earlier in the frame is
// already included.
void WidgetBasket::BuildView(std::function<void()> onItemClicked, Engine::SceneObject* basket) {
    _onItemClicked = std::move(onItemClicked);
    _basket = basket;
    GetTaskAggregator()->LaunchEachFrame([this] { FollowWidget(); }, true, 1,
                                         Core::Runtime::EngineTools::Aggregators::FramePhase::AfterLate);
}

// Takes a snapshot of all that decides the model's position, compares it with the last one and
// projects again only on a difference. The visibility part below runs each frame regardless.
void WidgetBasket::FollowWidget() {
    auto* basket = _basket.Get();
    if (!basket) return;
    auto* camera = _sceneProvider->Camera();
    auto* plane = _sceneProvider->PlaneForBaskets();
    // The ray is cast again only when the strip scrolled, the camera or the plane moved or
    // changed, the screen changed size, or someone else moved the basket.
    Followed now;
    now.Camera = camera;
    now.Plane = plane;
    now.WidgetVersion = Engine::Ui::RectOf(GetSceneObject()).WorldVersion();
    now.BasketVersion = basket->GetTransform().WorldVersion();
    now.ScreenSize = Engine::Ui::CanvasScreen::Size();
    // Without a camera these fields keep their defaults, so a camera that appears later makes the
    // snapshots differ and triggers a new projection.
    if (camera) {
        now.CameraVersion = camera->GetTransform().WorldVersion();
        now.Orthographic = camera->Orthographic;
        now.FieldOfView = camera->FieldOfView;
        now.OrthographicSize = camera->OrthographicSize;
        now.NearClip = camera->NearClip;
        now.FarClip = camera->FarClip;
    }
    if (plane) {
        now.PlaneVersion = plane->GetTransform().WorldVersion();
        now.PlaneBounds = plane->Bounds;
    }
    if (_followed != now) {
        std::optional<glm::vec3> point;
        if (camera && plane) {
            point = plane->ProjectScreenPoint(*camera, Engine::Ui::RectOf(GetSceneObject()).ScreenPosition(), now.ScreenSize);
        }
        // With no camera, no plane or no hit there is no point, and the basket goes to the world
        // origin.
        basket->GetTransform().SetPosition(point.value_or(glm::vec3(0.0f)));
        // SetPosition can itself raise the version, so it is read again. Had the snapshot kept 7
        // while the move made it 8, the next frame would see a difference and project once more,
        // and so on in each frame.
        now.BasketVersion = basket->GetTransform().WorldVersion();
        _followed = now;
    }
    // The 3D basket is drawn by the scene camera, which no viewport clips: it shows only while
    // its widget lies whole inside the strip's viewport, so nothing is drawn under the arrows.
    if (auto* model = basket->FindChild(ModelObjectName)) {
        // A widget outside any scroll view has nothing to be clipped by, so its model always
        // shows.
        bool shown = true;
        if (auto* scroll = GetSceneObject().GetComponentInParent<Engine::Ui::ScrollView>()) {
            auto& rect = Engine::Ui::RectOf(GetSceneObject());
            shown = Core::Runtime::Helpers::IsFullyVisible(*scroll, rect.LocalPosition().x, rect.Size().x);
        }
        if (model->ActiveSelf() != shown) model->SetActive(shown);
    }
}

// False as well when there is no basket or it has no model child.
bool WidgetBasket::IsBasketShown() const {
    auto* basket = _basket.Get();
    auto* model = basket ? basket->FindChild(ModelObjectName) : nullptr;
    return model && model->ActiveSelf();
}

void WidgetBasket::OnPointerClick(const Engine::Ui::PointerEventData&) {
    if (_onItemClicked) _onItemClicked();
}

// Dropping the callback also releases the selection logic it holds and makes a late click do
// nothing.
void WidgetBasket::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    _onItemClicked = nullptr;
}

void WidgetBasketsRotator::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _sceneBuildLogic = injector.Resolve<Logic::SceneBuilding::SceneBuildLogic>();
    _levelChangingLogic = injector.Resolve<Logic::LevelChangingLogic>();
    _userState = injector.Resolve<UserState::Controller::UserStateController>();
    _selectionBasketLogic = injector.Resolve<Logic::SelectionBasketLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// Creates no widgets; the row appears with the first level-change event, so this has to be called
// before that event is raised.
void WidgetBasketsRotator::BuildView() {
    auto* subscriptions = GetSubscribeAggregator();
    subscriptions->ListenGameEvent(_levelChangingLogic->OnLevelChanged(), {this, &WidgetBasketsRotator::HandleLevelChanged});
    subscriptions->ListenClick(_buttonLeft.Get(), {this, &WidgetBasketsRotator::HandleButtonLeft});
    subscriptions->ListenClick(_buttonRight.Get(), {this, &WidgetBasketsRotator::HandleButtonRight});
}

// Rebuilds the row from nothing. Old widgets are removed as inner views before the list is
// cleared, since the list is what leads to them.
void WidgetBasketsRotator::HandleLevelChanged() {
    auto* uiManager = GetUiManager();
    for (auto& widget : _widgetBaskets) {
        if (auto* alive = widget.Get()) RemoveInnerView(alive);
    }
    _widgetBaskets.clear();
    const auto& baskets = _userState->Progress()->GetCurrentLevel().Baskets;
    auto& container = Engine::Deref(_containerBaskets.Get(), "The basket strip has no container");
    // Back at the start: a row that fits the viewport does not scroll, so it would keep the
    // offset of a longer row before it.
    Engine::Ui::RectOf(container).SetAnchoredPosition({0.0f, 0.0f});
    const auto& built = _sceneBuildLogic->Baskets();
    for (std::size_t i = 0; i < baskets.size(); ++i) {
        auto* widget = uiManager->CreateInnerView<WidgetBasket>(this, WidgetBasketName, container.GetTransform());
        // Widget and model are paired by position. If fewer models were built than the level
        // lists, the remaining widgets get a null basket and can still be clicked.
        auto* root = i < built.size() ? built[i].Root.Get() : nullptr;
        const int index = static_cast<int>(i);
        // A shared copy for the click callback, which thus needs neither this strip nor the loop
        // variable to be alive.
        auto selection = _selectionBasketLogic;
        // Side by side from the content's left edge, the content as wide as the row.
        auto& rect = Engine::Ui::RectOf(widget->GetSceneObject());
        const float spacing = rect.Size().x + Spacing;
        rect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        // With a width of 100 and a spacing of 20, the step is 120: three baskets sit at 60, 180
        // and 300, and the content grows to 360. Its height is left alone.
        rect.SetAnchoredPosition({spacing * (static_cast<float>(i) + 0.5f), 0.0f});
        Engine::Ui::RectOf(container).SetSizeDelta({spacing * static_cast<float>(i + 1), Engine::Ui::RectOf(container).SizeDelta().y});
        widget->BuildView([selection, index] { selection->NotifyBasketClicked(index); }, root ? &root->GetSceneObject() : nullptr);
        _widgetBaskets.emplace_back(widget);
    }
    // After the loop, because the content's final width must be known before the scroll view can
    // work out its range; 0 is the left end.
    if (auto* scroll = _scrollView.Get()) {
        scroll->UpdateContentPosition();
        scroll->SetHorizontalNormalizedPosition(0.0f);
    }
}

// Returns a share of the normalized scroll range, not a distance in pixels. An empty row gives 1,
// which also avoids a division by zero below.
float WidgetBasketsRotator::ScrollStep() const {
    if (_widgetBaskets.empty()) return 1.0f;
    // One press brings the next basket in whole: the row moves by one basket and its spacing,
    // which in the normalized range is that distance over how far the row overhangs the view.
    // A row that fits its view does not scroll; its step stays a share of the range.
    auto* scroll = _scrollView.Get();
    auto* first = _widgetBaskets.front().Get();
    if (scroll && first) {
        // With content 600 wide in a view of 360 the overhang is 240, so a basket step of 120
        // gives 0.5 and two presses cross the row. If three baskets fit the view, the overhang is
        // not positive and the result is 1/3.
        const float overhang = scroll->ContentSize().x - scroll->ViewportSize().x;
        const float basket = Engine::Ui::RectOf(first->GetSceneObject()).Size().x + Spacing;
        if (overhang > 0.0f) return basket / overhang;
    }
    return 1.0f / static_cast<float>(_widgetBaskets.size());
}

// The goal is counted from the present offset, so a press during a running scroll continues from
// where the row is at that moment: at 0.2 with a step of 0.5 it heads for 0.7.
void WidgetBasketsRotator::Scroll(float direction) {
    auto* scroll = _scrollView.Get();
    if (!scroll) return;
    Engine::Tweening::TweenManager::Current().Kill(static_cast<const void*>(scroll));
    // The tween may still run after the scroll view is gone; the getter then reports 0 and the
    // setter does nothing.
    Engine::Ref<Engine::Ui::ScrollView> target(scroll);
    float end = scroll->HorizontalNormalizedPosition() + direction * ScrollStep();
    Engine::Tweening::To(
        [target] { return target ? target->HorizontalNormalizedPosition() : 0.0f; },
        [target](float value) {
            if (auto* alive = target.Get()) alive->SetHorizontalNormalizedPosition(value);
        },
        end, 0.2f)
        .SetEase(Engine::Tweening::Ease::OutQuad)
        .SetTarget(static_cast<const Engine::Object*>(scroll))
        .SetId(static_cast<const Engine::Object*>(this));
}

void WidgetBasketsRotator::HandleButtonLeft() { Scroll(-1.0f); }
void WidgetBasketsRotator::HandleButtonRight() { Scroll(1.0f); }

// Prefers the first basket that lies whole in the view, so that the tutorial hand does not point
// at a hidden one. If baskets 0 and 1 are scrolled out and 2 is visible, it returns 2. With none
// fully visible, or without a scroll view, the first living widget is used, and an empty row gives
// null.
Engine::Transform* WidgetBasketsRotator::GetTargetForTutorialSelectBasket() const {
    auto* scroll = _scrollView.Get();
    Engine::Transform* first = nullptr;
    for (const auto& widget : _widgetBaskets) {
        auto* alive = widget.Get();
        if (!alive) continue;
        auto& rect = Engine::Ui::RectOf(alive->GetSceneObject());
        if (!first) first = &rect;
        if (scroll && Core::Runtime::Helpers::IsFullyVisible(*scroll, rect.LocalPosition().x, rect.Size().x)) return &rect;
    }
    return first;
}

// Once the list is empty, the tutorial target is null and ScrollStep returns 1, so no late call
// reaches an old widget.
void WidgetBasketsRotator::CustomTerminate() {
    WidgetGameBase::CustomTerminate();
    _widgetBaskets.clear();
}

} // namespace Games::Pendrix::Ui::Widgets
