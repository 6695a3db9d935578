/*
 * Ties the game's logic to its scene and screen. One behaviour hides a frumble and puts it back,
 * and the other poses the girl's face from her animator's state. The scene provider hands out the
 * scene's objects, so SetTemplateFields has to run before its getters are of use. Opening the
 * views creates the game screen and, until the privacy policy is confirmed, a dialog that is given
 * the action reporting the launch.
 */
#include <cmath>
#include <functional>
#include <string>

#include "core/lifecycle/DependencyScope.h"
#include "core/ui/UiManager.h"
#include "engine/base/Exceptions.h"
#include "engine/scene/Scene.h"
#include "games/Brunvik/BrunvikModule.h"
#include "shell/ui/UiLayers.h"

namespace Games::Brunvik {

using App::Runtime::DependencyInjection::DependencyScope;

// The function is a static, so the returned reference stays valid after the call. It resolves the
// manager when it runs, not when it is built, and so holds on to no instance.
const std::function<void()>& ModuleTraits::PrivacyDialogCloseAction() {
    static const std::function<void()> sendLaunched = [] { DependencyScope::Game().Resolve<Analytics::AnalyticsEventManager>()->SendGameLaunched(); };
    return sendLaunched;
}

// ---- behaviours ------------------------------------------------------------------------------

namespace Behaviours {

void FrumbleBehaviour::OnCreate() { _startPosition = GetTransform().Position(); }

// Undoes DisableRenderer as well as the move, so an eaten frumble shows again. The soft body is
// off while the transform moves and is switched on last, with the start position already in place.
void FrumbleBehaviour::ReturnToStartPosition() {
    auto* body = _softbody.Get();
    if (body) body->SetEnabled(false);
    GetTransform().SetPosition(_startPosition);
    if (auto* renderer = _skinnedMeshRenderer.Get()) renderer->SetEnabled(true);
    if (body) body->SetEnabled(true);
}

void FrumbleBehaviour::DisableRenderer() {
    if (auto* renderer = _skinnedMeshRenderer.Get()) renderer->SetEnabled(false);
}

void GirlFaceBehaviour::OnCreate() {
    // LateUpdate measures each drop from this rest position. Measuring from the current one would
    // let the jaw sink further every frame.
    if (auto* jaw = _jaw.Get()) _jawRest = jaw->GetTransform().LocalPosition();
}

void GirlFaceBehaviour::LateUpdate() {
    auto* animator = _animator.Get();
    if (!animator || !animator->Controller()) return;
    const auto state = animator->GetCurrentStateInfo(0);
    // States other than the two below leave the mouth closed at 0. While chewing, a normalized
    // time of 0.125 gives sin(pi / 2) and so 1, fully open, and 0.375 gives 0.
    float target = 0.0f;
    if (state.IsName("MouthOpen")) target = 1.0f;
    // Chewing works the jaw up and down twice a state length.
    else if (state.IsName("Chewing")) target = 0.5f + 0.5f * std::sin(state.NormalizedTime * 2.0f * 6.2831853f);
    _opening = target;
    if (auto* jaw = _jaw.Get()) jaw->GetTransform().SetLocalPosition(_jawRest - glm::vec3(0.0f, JawDrop * _opening, 0.0f));
    // A closed mouth keeps a hole of 0.2 in height, and a half open one gets 0.2 + 0.8 * 0.5 =
    // 0.6.
    if (auto* hole = _mouthHole.Get()) hole->GetTransform().SetLocalScale({1.0f, 0.2f + 0.8f * _opening, 1.0f});
    const bool like = animator->GetBool("Like");
    if (auto* face = _faceLike.Get(); face && face->ActiveSelf() != like) face->SetActive(like);
    // The neutral face is the opposite of the like face, so it needs a switch exactly when its
    // active state equals like. Both lines call SetActive only on a change.
    if (auto* face = _faceNeutral.Get(); face && face->ActiveSelf() == like) face->SetActive(!like);
}

} // namespace Behaviours

// ---- scene provider --------------------------------------------------------------------------

namespace SceneProvider {

void BrunvikSceneProvider::SetTemplateFields(const Fields& fields) {
    _camera = fields.Camera;
    // Cleared first so that a second call replaces the pivots instead of adding to them.
    _pivotSpawnPoints.clear();
    for (auto* pivot : fields.PivotSpawnPoints) _pivotSpawnPoints.emplace_back(pivot);
    _lineRenderer = fields.LineRenderer;
    _particleSolver = fields.ParticleSolver;
    _dragPlane = fields.DragPlane;
    _animatorGirl = fields.AnimatorGirl;
    _colliderHead = fields.ColliderHead;
    _transformMouth = fields.TransformMouth;
    _transformThroat = fields.TransformThroat;
    _transformAttach = fields.TransformAttach;
    _goThroatChannel = fields.GoThroatChannel;
}

// Keeps a null entry for a pivot that is gone, so places match the stored list and callers must
// check each one.
std::vector<Engine::Transform*> BrunvikSceneProvider::PivotSpawnPoints() const {
    std::vector<Engine::Transform*> pivots;
    for (const auto& pivot : _pivotSpawnPoints) pivots.push_back(pivot.Get() ? &pivot.Get()->GetTransform() : nullptr);
    return pivots;
}

namespace {
Engine::Transform* TransformOf(const Engine::Ref<Engine::SceneObject>& object) {
    auto* alive = object.Get();
    return alive ? &alive->GetTransform() : nullptr;
}
} // namespace

Engine::Transform* BrunvikSceneProvider::TransformMouth() const { return TransformOf(_transformMouth); }
Engine::Transform* BrunvikSceneProvider::TransformThroat() const { return TransformOf(_transformThroat); }
Engine::Transform* BrunvikSceneProvider::TransformAttach() const { return TransformOf(_transformAttach); }

// For callers that cannot go on without the solver. Release uses ParticleSolver instead, which may
// return null.
Engine::Solver::ParticleSolver& BrunvikSceneProvider::Solver() const {
    return Engine::Deref(_particleSolver.Get(), "Brunvik's scene has no ParticleSolver");
}

Engine::Animation::Animator& BrunvikSceneProvider::Animator() const {
    return Engine::Deref(_animatorGirl.Get(), "Brunvik's scene has no AnimatorGirl");
}

} // namespace SceneProvider

// ---- screen and load -------------------------------------------------------------------------

namespace Ui::Screen {

void ScreenBrunvik::InjectMembers(Engine::Di::Injector& injector) {
    ScreenBase::InjectMembers(injector);
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
    _feedbackLogic = injector.Resolve<Logic::FeedbackLogic>();
}

void ScreenBrunvik::BuildView() {
    GetSubscribeAggregator()->ListenClick(_buttonRestart.Get(), {this, &ScreenBrunvik::HandleRestart});
}

void ScreenBrunvik::HandleRestart() {
    for (auto* frumble : Engine::SceneManager::Current().FindComponents<Behaviours::FrumbleBehaviour>()) frumble->ReturnToStartPosition();
    _analyticsEventManager->SendClickRestart();
    _feedbackLogic->NotifyButtonClicked();
}

} // namespace Ui::Screen

namespace Load {

void LoadUiTask::OpenViews() {
    using Skeleton::Names::PrivacyDialogName;
    using Skeleton::Names::ScreenName;
    auto analytics = DependencyScope::Game().Resolve<Analytics::AnalyticsEventManager>();
    auto* screen = _uiManager->CreateDialog<Ui::Screen::ScreenBrunvik>(ScreenName(ModuleTraits::Id), App::Runtime::Ui::Options::Screen);
    Engine::Deref(screen, "The screen was not created").BuildView();
    auto controller = DependencyScope::Game().Resolve<UserState::Controller::UserStateController>();
    // The launch is reported in one of two ways: at once here, or through the close action handed
    // to the dialog below.
    if (controller->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) {
        analytics->SendGameLaunched();
        return;
    }
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogBrunvikPrivacyPolicy>(PrivacyDialogName(ModuleTraits::Id),
                                                                                     App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The privacy dialog was not created").BuildView(ModuleTraits::PrivacyDialogCloseAction());
}

} // namespace Load

} // namespace Games::Brunvik
