/*
 * Turns finger and keyboard input into changes on the pool's bodies. Finger events record the held
 * body, the grab point in that body's own space and the last screen position; each physics step
 * reads all three and adds the force, so the pull goes on while the finger rests. Apart from that,
 * a per-frame check of W swaps one yellow body's material for the green one. Both classes inject
 * themselves from the game scope on construction, and listen from Initialize until Terminate.
 */
#include <string>
#include <vector>

#include "core/helpers/EnumerableExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/input/Keyboard.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "games/Pelloch/PellochModule.h"

namespace Games::Pelloch::Logic {

using App::Runtime::DependencyInjection::DependencyScope;

namespace {
// Read at each call rather than cached, so a changed window size counts from the next ray on.
glm::vec2 ScreenSize() {
    return {static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
}
} // namespace

// ---- DuckMovingLogic -------------------------------------------------------------------------

DuckMovingLogic::DuckMovingLogic() { DependencyScope::Game().Inject(*this); }

void DuckMovingLogic::Inject(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    // Kept as a raw pointer: this class takes no share in the bypasser's ownership, so the
    // bypasser must stay alive until Initialize has used it.
    _physicsStepBypasser = injector.Resolve<PhysicsStepBypasser>().get();
    _sceneProvider = injector.Resolve<SceneProvider::PellochSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

void DuckMovingLogic::Initialize() {
    _subscribeAggregator->ListenFingerDown(SubscribeAggregator::FingerHandler(this, &DuckMovingLogic::HandleFingerDown));
    _subscribeAggregator->ListenFingerUpdate(SubscribeAggregator::FingerHandler(this, &DuckMovingLogic::HandleFingerUpdate));
    _subscribeAggregator->ListenFingerUp(SubscribeAggregator::FingerHandler(this, &DuckMovingLogic::HandleFingerUp));
    _subscribeAggregator->ListenGameEvent(_physicsStepBypasser->OnPhysicsStep(),
                                          Core::Runtime::Events::GameEvent<>::Handler(this, &DuckMovingLogic::HandlePhysicsStep));
}

// The handlers are bound to this object, so they have to be dropped before it is destroyed.
void DuckMovingLogic::Terminate() { _subscribeAggregator->ClearSubscriptions(); }

void DuckMovingLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    // A touch that starts over the GUI, or whose ray hits nothing, returns before the held body is
    // reassigned and leaves the drag state as it was.
    if (finger.StartedOverGui) return;
    auto* camera = _sceneProvider->Camera();
    if (!camera) return;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->ScreenPointToRay(finger.ScreenPosition, ScreenSize()), hit)) return;
    // A hit without a body (a wall, the floor) lets go of the body held.
    auto* body = hit.GetRigidbody();
    _draggableRb = body;
    if (!body) return;
    // Stored in local space so that the grab point follows the body as it moves and turns;
    // CurrentPull converts it back to world space.
    _localHitPoint = body->GetTransform().InverseTransformPoint(hit.Point);
    _lastFingerPosition = finger.ScreenPosition;
}

void DuckMovingLogic::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    if (_draggableRb.Get()) _lastFingerPosition = finger.ScreenPosition;
}

void DuckMovingLogic::HandleFingerUp(const Engine::Input::Finger&) { _draggableRb = nullptr; }

// Computes the pull afresh from the current body, camera and plane and changes nothing, so it can
// be called outside a physics step too.
std::optional<DuckMovingLogic::Pull> DuckMovingLogic::CurrentPull() const {
    auto* body = _draggableRb.Get();
    auto* camera = _sceneProvider->Camera();
    auto* plane = _sceneProvider->DragPlaneDuckMoving();
    if (!body || !camera || !plane) return std::nullopt;
    const glm::vec3 grab = body->GetTransform().TransformPoint(_localHitPoint);
    // A ray that misses the plane gives no target, and then no pull, rather than a pull toward
    // the world's origin.
    auto target = plane->ProjectScreenPoint(*camera, _lastFingerPosition, ScreenSize());
    if (!target) return std::nullopt;
    // The mass factor cancels out when the force becomes acceleration, so heavy and light bodies
    // respond alike. With a multiplier of 10, a mass of 2 and a gap of 0.5, the force is 10 and
    // force over mass is 5, the same as for any other mass.
    return Pull{_defs->Game.DragMultiplier * body->Mass() * (*target - grab), grab};
}

void DuckMovingLogic::HandlePhysicsStep() {
    auto pull = CurrentPull();
    if (!pull) return;
    // A pull exists only if CurrentPull found a body, so the reference needs no second null check.
    // Applied off the centre of mass, the force also turns the body.
    _draggableRb.Get()->AddForceAtPosition(pull->Force, pull->At, Engine::ForceMode::Force);
}

// ---- HotkeyChangeDuckColorLogic --------------------------------------------------------------

HotkeyChangeDuckColorLogic::HotkeyChangeDuckColorLogic() { DependencyScope::Game().Inject(*this); }

void HotkeyChangeDuckColorLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneProvider = injector.Resolve<SceneProvider::PellochSceneProvider>();
}

// The callback captures this, so Terminate has to end the task before the object goes away.
void HotkeyChangeDuckColorLogic::Initialize() { _taskAggregator->LaunchEachFrame([this] { HandleCheckKey(); }); }

void HotkeyChangeDuckColorLogic::Terminate() { _taskAggregator->Terminate(); }

void HotkeyChangeDuckColorLogic::HandleCheckKey() {
    if (Engine::Input::CurrentKeyboard().GetKeyDown(Engine::Input::KeyCode::W)) ChangeOneDuck();
}

void HotkeyChangeDuckColorLogic::ChangeOneDuck() {
    const auto& yellow = _sceneProvider->MaterialYellow();
    std::vector<Engine::Render::MeshRenderer*> yellowBodies;
    for (auto* duck : _sceneProvider->GoPelloch()) {
        auto* renderer = duck ? duck->BodyRenderer() : nullptr;
        if (!renderer) continue;
        auto materials = renderer->Materials();
        // Compares material pointers, not colours. The null check keeps an unset yellow material
        // from matching a renderer whose first slot is empty.
        if (!materials.empty() && materials.front() && materials.front() == yellow) yellowBodies.push_back(renderer);
    }
    // Returns before the random draw, which needs at least one candidate.
    if (yellowBodies.empty()) {
        Engine::EngineLog::Warning(NoMoreYellowWarning);
        return;
    }
    auto* chosen = Core::Runtime::Helpers::GetRandomElement(yellowBodies);
    // No separate list of recoloured bodies is kept: the next press collects the yellow ones again
    // from their materials.
    chosen->SetMaterial(_sceneProvider->MaterialGreen());
}

} // namespace Games::Pelloch::Logic
