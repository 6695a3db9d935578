/*
 * Turns game events and per-frame tasks into what the player sees while aiming. The screen builds
 * the scope overlay, the enemy map and the ammo row, then passes scope changes on to the first
 * two. The map projects enemies through the main camera and reports its pick to
 * EnemiesCenterLogic, while the scope fades its overlay and the rifle camera's field of view
 * together. Injected members must be in place before BuildView(), which reads them. View
 * references go through Get() at each use and are checked for null.
 */
#include <algorithm>
#include <string>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Time.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "games/Vextrane/VextraneModule.h"

namespace Games::Vextrane::Ui {

using Engine::Tasks::CancellationToken;
using Engine::Tasks::LoopPhase;
using State = Logic::ControlSwitchLogic::ControlSwitchingState;

namespace Widgets {

// ---- WidgetEnemyIcon ----------------------------------------------------------------------------

void WidgetEnemyIcon::SetAimLocked(bool aimLocked) {
    // StartAimLocking() calls this for every icon on each run, so an icon that loses the lock
    // turns back to FreeColor without a separate reset.
    if (auto* image = _image.Get()) image->SetColor(aimLocked ? LockedColor : FreeColor);
}

// ---- WidgetEnemyMap -----------------------------------------------------------------------------

void WidgetEnemyMap::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _sceneProvider = injector.Resolve<SceneProvider::VextraneSceneProvider>();
    _enemiesCenterLogic = injector.Resolve<Logic::EnemiesCenterLogic>();
}

void WidgetEnemyMap::BuildView() {
    // Only queues the work, so IconCount() stays zero until the task has run. A death reported
    // before then finds no entry in HandleEnemyDied() and changes nothing there.
    GetTaskAggregator()->LaunchOnNextFrame([this] { CreateIcons(); });
    GetSubscribeAggregator()->ListenGameEvent(_enemiesCenterLogic->OnEnemyDied, {this, &WidgetEnemyMap::HandleEnemyDied});
}

void WidgetEnemyMap::CreateIcons() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The enemy map is not initialized");
    for (const auto& enemy : _enemiesCenterLogic->EnemyLogics()) {
        // The parent is the map's own transform, the same rectangle that StartAimLocking()
        // measures and clamps against.
        auto* icon = uiManager.CreateInnerView<WidgetEnemyIcon>(this, Generated::ResourceMap::WidgetEnemyIcon, GetTransform());
        Engine::Deref(icon, "The enemy icon was not created").BuildView();
        _enemyToWidget.emplace_back(enemy, icon);
    }
}

void WidgetEnemyMap::HandleEnemyDied(std::shared_ptr<Logic::EnemyLogic> enemy) {
    auto found = std::find_if(_enemyToWidget.begin(), _enemyToWidget.end(), [&enemy](const auto& entry) { return entry.first == enemy; });
    if (found == _enemyToWidget.end()) return;
    // The reference is copied out first because erase() invalidates the iterator. The entry goes
    // before the view is removed, so the map no longer lists an icon that is being taken down.
    auto icon = found->second;
    _enemyToWidget.erase(found);
    if (auto* alive = icon.Get()) RemoveInnerView(alive);
}

// Null means either that the enemy has no entry or that its icon no longer exists.
WidgetEnemyIcon* WidgetEnemyMap::IconOf(const Logic::EnemyLogic& enemy) const {
    for (const auto& [logic, icon] : _enemyToWidget)
        if (logic.get() == &enemy) return icon.Get();
    return nullptr;
}

void WidgetEnemyMap::ActivateScope(bool active) {
    // Once cancelled, the icons keep their last position and colour until the scope is raised
    // again. The death subscription sits in the other aggregator, so it is not cancelled here.
    if (active) GetTaskAggregator()->LaunchEachFrame([this] { StartAimLocking(); });
    else GetTaskAggregator()->Cancel();
}

// Both limits belong to the range: for -50 to 50, a value of 50 gives {false, 50} and 70 gives
// {true, 50}.
std::pair<bool, float> WidgetEnemyMap::TryClamp(float value, float minValue, float maxValue) {
    if (value < minValue) return {true, minValue};
    if (value > maxValue) return {true, maxValue};
    return {false, value};
}

// Works in two passes: the first places the icons and finds the enemy nearest the centre, the
// second tints them. The tint has to wait because a later enemy can still replace the best one.
void WidgetEnemyMap::StartAimLocking() {
    auto& rect = Engine::Ui::RectOf(GetSceneObject());
    const glm::vec2 size = rect.Size();
    auto& camera = _sceneProvider->MainCamera();
    const glm::vec2 screen = Engine::Ui::CanvasScreen::Size();
    Behaviours::EnemyBehaviour* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& [enemy, iconRef] : _enemyToWidget) {
        auto* behaviour = enemy->Behaviour();
        auto* icon = iconRef.Get();
        // An enemy without a behaviour or an icon is neither moved nor considered for the lock.
        if (!behaviour || !icon) continue;
        const glm::vec3 projected = camera.WorldToScreenPoint(behaviour->PivotForUi().Position(), screen);
        glm::vec2 local(0.0f);
        Engine::Ui::ScreenPointToLocalPointInRectangle(rect, {projected.x, projected.y}, local);
        // The limits take the rectangle's centre as the origin. With a width of 400 they are -200
        // and 200, so a local x of 250 puts the icon at 200 and marks it clamped, which rules that
        // enemy out.
        auto [clampedX, x] = TryClamp(local.x, -size.x * 0.5f, size.x * 0.5f);
        auto [clampedY, y] = TryClamp(local.y, -size.y * 0.5f, size.y * 0.5f);
        if (!clampedX && !clampedY) {
            const float distance = std::sqrt(x * x + y * y);
            // The strict comparison keeps the earlier entry on a tie. Enemies at (30, 40) and (0,
            // 60) are 50 and 60 from the centre, so the first one wins.
            if (!best || distance < bestDistance) {
                best = behaviour;
                bestDistance = distance;
            }
        }
        Engine::Ui::RectOf(icon->GetSceneObject()).SetAnchoredPosition({x, y});
    }
    // Passes null when no enemy lies inside the rectangle, so the logic hears of a lost target as
    // well as a new one.
    _enemiesCenterLogic->SetAimlock(best);
    // Testing best first matters: with no target, an enemy without a behaviour would otherwise
    // compare equal to null and turn red.
    for (const auto& [enemy, iconRef] : _enemyToWidget)
        if (auto* icon = iconRef.Get()) icon->SetAimLocked(best && enemy->Behaviour() == best);
}

// ---- WidgetScope --------------------------------------------------------------------------------

void WidgetScope::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _sceneProvider = injector.Resolve<SceneProvider::VextraneSceneProvider>();
    _userStateController = injector.Resolve<Logic::UserStateControllerType>();
}

// The rifle camera's angle is optional; while it is unset, the main camera's angle stands in.
float WidgetScope::CameraFov() const {
    auto& camera = _sceneProvider->RifleCamera();
    return camera.FieldOfView ? *camera.FieldOfView : _sceneProvider->MainCamera().FieldOfView;
}

// Writing gives the rifle camera an angle of its own, so from then on CameraFov() no longer falls
// back to the main camera.
void WidgetScope::SetCameraFov(float fov) { _sceneProvider->RifleCamera().FieldOfView = fov; }

float WidgetScope::ZoomFov() const {
    // The level is read at each call, so a new level's zoom applies without rebuilding the view.
    // An angle of 15 is used as it is; 0 or less gives _defaultFov.
    const float zoom = Logic::CurrentLevel(*_userStateController)->Zoom.CameraFov;
    return zoom > 0.0f ? zoom : _defaultFov;
}

float WidgetScope::Alpha() const {
    auto* group = _canvasGroup.Get();
    return group ? group->Alpha() : 0.0f;
}

void WidgetScope::BuildView() {
    auto* group = GetSceneObject().GetComponent<Engine::Ui::CanvasGroup>();
    if (!group) group = GetSceneObject().AddComponent<Engine::Ui::CanvasGroup>();
    _canvasGroup = group;
    group->SetAlpha(0.0f);
    // The overlay must not take touches from what lies beneath it, even at full alpha.
    group->SetInteractable(false);
    group->SetBlocksRaycasts(false);
    // Has to be read before the first zoom. Taken later, it could hold a narrowed angle, and
    // lowering the scope would return to that.
    _defaultFov = CameraFov();
}

void WidgetScope::ActivateScope(bool activate, float delay, bool instantActivation) {
    // A repeated request leaves a running fade alone instead of starting it over.
    if (activate == _isActive) return;
    // Stops the previous fade; two routines at once would both write the alpha and the field of
    // view.
    GetTaskAggregator()->Cancel();
    // Set before the fade ends, so IsActive() gives the requested state, not the visible one.
    _isActive = activate;
    if (!instantActivation) {
        GetTaskAggregator()->LaunchTask(
            [this](bool on, float wait, const CancellationToken& token) { return ActivationRoutine(on, wait, token); }, activate, delay);
    }
    const auto level = Logic::CurrentLevel(*_userStateController);
    // When the scope goes down the label keeps its text, which stays readable during the fade out.
    if (activate) {
        if (auto* label = _labelZoomLevel.Get()) label->SetText(level->Zoom.ZoomName);
    }
    // The instant path sets the end values here at once and ignores the delay.
    if (instantActivation) {
        if (auto* group = _canvasGroup.Get()) group->SetAlpha(activate ? 1.0f : 0.0f);
        SetCameraFov(activate ? ZoomFov() : _defaultFov);
    }
}

Engine::Tasks::Task WidgetScope::ActivationRoutine(bool activate, float delay, CancellationToken token) {
    if (delay != 0.0f) {
        Engine::Tasks::Wait waiting = Engine::Tasks::WaitSeconds(delay, Engine::Tasks::DelayTime::Scaled, token);
        co_await waiting;
    }
    float i = 0.0f;
    // Start values are read after the delay, from what is on screen. A fade reversed at alpha 0.4
    // therefore goes on from 0.4 without a jump.
    const float startAlpha = Alpha();
    const float endAlpha = activate ? 1.0f : 0.0f;
    const float startFov = CameraFov();
    const float endFov = activate ? ZoomFov() : _defaultFov;
    while (i < 1.0f) {
        // A duration of zero or less finishes in one step and avoids the division. With 0.1 s and
        // frames of 0.04 s, i runs 0.4, 0.8, 1.2, and the clamp below makes the last share exactly
        // 1.
        i += _fadeDuration > 0.0f ? Engine::Time::DeltaTime() / _fadeDuration : 1.0f;
        const float share = std::clamp(i, 0.0f, 1.0f);
        if (auto* group = _canvasGroup.Get()) group->SetAlpha(startAlpha + (endAlpha - startAlpha) * share);
        SetCameraFov(startFov + (endFov - startFov) * share);
        Engine::Tasks::Wait frame = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
        co_await frame;
    }
    _isActive = activate;
}

// ---- WidgetAmmo ---------------------------------------------------------------------------------

void WidgetAmmo::InjectMembers(Engine::Di::Injector& injector) {
    WidgetGameBase::InjectMembers(injector);
    _ammoLogic = injector.Resolve<Logic::AmmoLogic>();
}

void WidgetAmmo::BuildView() {
    GetTaskAggregator()->LaunchOnNextFrame([this] {
        auto& uiManager = Engine::Deref(GetUiManager(), "The ammo row is not initialized");
        auto& container = Engine::Deref(_containerAmmo.Get(), "The ammo row has no container").GetTransform();
        for (std::int32_t i = 0; i < _ammoLogic->AmmoLeft(); ++i)
            _widgetBullets.emplace_back(uiManager.CreateInnerView<WidgetBullet>(this, Generated::ResourceMap::WidgetBullet, container));
        // Subscribing after the loop means the handler first runs against a filled row. Shots
        // spent before this task are already missing from AmmoLeft().
        GetSubscribeAggregator()->ListenGameEvent(_ammoLogic->OnAmmoChanged, {this, &WidgetAmmo::HandleAmmoChanged});
    });
}

// Removes one icon per event without comparing against AmmoLeft(), so the row matches the count
// only if each event stands for one shot.
void WidgetAmmo::HandleAmmoChanged() {
    // A shot fired with no icon left (a level without shots) has nothing to take away.
    if (_widgetBullets.empty()) return;
    auto first = _widgetBullets.front();
    _widgetBullets.erase(_widgetBullets.begin());
    if (auto* icon = first.Get()) RemoveInnerView(icon);
}

std::size_t WidgetAmmo::IconCount() const { return _widgetBullets.size(); }

} // namespace Widgets

// ---- ScreenVextrane -----------------------------------------------------------------------------

namespace Screen {

// Must run before BuildView(), which throws if the scope, vignette, map or ammo row is missing.
// The two hints may be null.
void ScreenVextrane::SetTemplateFields(const Parts& parts) {
    _widgetScope = parts.WidgetScope;
    _imageDamageVignette = parts.ImageDamageVignette;
    _widgetEnemyMap = parts.WidgetEnemyMap;
    _widgetAmmo = parts.WidgetAmmo;
    _imageTutorialTapToAim = parts.ImageTutorialTapToAim;
    _imageTutorialSwipeToAim = parts.ImageTutorialSwipeToAim;
}

void ScreenVextrane::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _controlSwitchLogic = injector.Resolve<Logic::ControlSwitchLogic>();
    _enemiesCenterLogic = injector.Resolve<Logic::EnemiesCenterLogic>();
}

void ScreenVextrane::BuildView() {
    auto& uiManager = Engine::Deref(GetUiManager(), "The screen is not initialized");
    auto& scope = Engine::Deref(_widgetScope.Get(), "The screen has no scope");
    uiManager.AddInnerView(this, &scope);
    scope.BuildView();
    auto& vignette = Engine::Deref(_imageDamageVignette.Get(), "The screen has no damage vignette");
    // The colour is saved before the vignette is made transparent, since ActivateDamageVignette()
    // needs the original alpha to fade from.
    _imageDamageVignetteOriginalColor = vignette.GetColor();
    vignette.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    GetSubscribeAggregator()->ListenGameEvent(_enemiesCenterLogic->OnEnemyDamagedPlayer, {this, &ScreenVextrane::ActivateDamageVignette});
    auto& map = Engine::Deref(_widgetEnemyMap.Get(), "The screen has no enemy map");
    uiManager.AddInnerView(this, &map);
    map.BuildView();
    auto& ammo = Engine::Deref(_widgetAmmo.Get(), "The screen has no ammo row");
    uiManager.AddInnerView(this, &ammo);
    ammo.BuildView();
    if (auto* hint = _imageTutorialSwipeToAim.Get()) hint->SetActive(false);
    GetSubscribeAggregator()->ListenGameEvent(_controlSwitchLogic->OnStateChanged, {this, &ScreenVextrane::HandleStateChanged});
    GetSubscribeAggregator()->ListenFingerDown({this, &ScreenVextrane::HandleFingerDown});
}

void ScreenVextrane::HandleStateChanged(State state) {
    // The swipe hint appears at the first Bullet state only; later ones are stopped by the flag.
    if (state != State::Bullet || _swipeHintShown) return;
    _swipeHintShown = true;
    if (auto* hint = _imageTutorialSwipeToAim.Get()) hint->SetActive(true);
}

void ScreenVextrane::HandleFingerDown(const Engine::Input::Finger& finger) {
    // A touch that began on the interface is not aiming, so it leaves the hints up. Any other
    // touch hides both.
    if (finger.StartedOverGui) return;
    if (auto* hint = _imageTutorialTapToAim.Get()) hint->SetActive(false);
    if (auto* hint = _imageTutorialSwipeToAim.Get()) hint->SetActive(false);
}

void ScreenVextrane::ActivateScope(bool active) {
    // Asks for a fade with no delay, not an instant switch.
    Engine::Deref(_widgetScope.Get(), "The screen has no scope").ActivateScope(active, 0.0f, false);
    Engine::Deref(_widgetEnemyMap.Get(), "The screen has no enemy map").ActivateScope(active);
}

void ScreenVextrane::ActivateDamageVignette() {
    auto* vignette = _imageDamageVignette.Get();
    if (!vignette) return;
    Engine::Tweening::Kill(static_cast<const void*>(vignette));
    const State state = _controlSwitchLogic->State();
    // A hit taken in any other state shows no flash.
    if (state != State::NoAmmo && state != State::Sniping) return;
    vignette->SetColor(_imageDamageVignetteOriginalColor);
    Engine::Tweening::DoFade(*vignette, 0.0f, VignetteSeconds).SetEase(Engine::Tweening::Ease::OutQuad).SetId(static_cast<const void*>(this));
}

} // namespace Screen

} // namespace Games::Vextrane::Ui
