/*
 * Runs a game of throwing soft bodies into a girl's mouth. FrumbleThrowLogic lets a finger pick a
 * particle and applies a force to it on release, with an event at each end of the drag. GirlLogic
 * answers the first by opening the mouth and the second by searching the space around it for a
 * limited time. On a catch, FrumbleSuckLogic pins the particles to the attach point while a tween
 * moves that point to the throat. All of them reach the solver and scene objects through the scene
 * provider.
 */
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/geometric.hpp>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/Time.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweening.h"
#include "games/Brunvik/BrunvikModule.h"

namespace Games::Brunvik::Logic {

using App::Runtime::DependencyInjection::DependencyScope;
using Engine::Tasks::Task;

namespace {

glm::vec2 ScreenSize() {
    return {static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
}

std::chrono::milliseconds ToMilliseconds(Definitions::TimeSpan span) { return std::chrono::round<std::chrono::milliseconds>(span); }

// The token comes by reference, so it must outlive the await. WaitForFrumbleAsync meets this by
// keeping the token in its own coroutine frame.
Task WaitFrame(const Token& token) {
    Engine::Tasks::Wait wait = Engine::Tasks::WaitNextFrame(Engine::Tasks::LoopPhase::Regular, token);
    co_await wait;
}

} // namespace

// ---- SceneBuilderLogic -----------------------------------------------------------------------

SceneBuilderLogic::SceneBuilderLogic() { DependencyScope::Game().Inject(*this); }

void SceneBuilderLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::BrunvikSceneProvider>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

// PivotSpawnPoints gives a null entry for a pivot that is gone, so the check in the loop has to
// stay.
void SceneBuilderLogic::Initialize() {
    auto frumble = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(FrumbleTemplate);
    for (auto* pivot : _sceneProvider->PivotSpawnPoints()) {
        if (pivot) frumble->Instantiate(&pivot->GetSceneObject());
    }
}

// ---- FrumbleSuckLogic ------------------------------------------------------------------------

FrumbleSuckLogic::FrumbleSuckLogic() { DependencyScope::Game().Inject(*this); }

void FrumbleSuckLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::BrunvikSceneProvider>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
}

void FrumbleSuckLogic::Initialize() { _taskAggregator->LaunchEachFrame([this] { HandleUpdate(); }); }

void FrumbleSuckLogic::Terminate() { _taskAggregator->Terminate(); }

// Holds one body at a time: the first particle taken decides it, and particles of others are
// skipped until Release. With indexes 4, 9 and 5, where 9 belongs to another body, 4 and 5 are
// held.
void FrumbleSuckLogic::GrabParticles(const std::vector<std::int32_t>& particleIndexes) {
    auto& solver = _sceneProvider->Solver();
    for (std::int32_t index : particleIndexes) {
        auto* body = solver.SoftBodyOfParticle(index);
        if (_grabbedActor.Get() && body != _grabbedActor.Get()) continue;
        if (TryGrabParticle(index)) _grabbedActor = body;
    }
    UpdateParticleProperties();
}

// Reads the inverse mass before zeroing it, because the stored value is what Release writes back.
// An entry the set already holds is refused and the particle is left untouched.
bool FrumbleSuckLogic::TryGrabParticle(std::int32_t index) {
    auto& solver = _sceneProvider->Solver();
    const float invMass = solver.InverseMass(index);
    if (!_grabbedParticles.insert({index, invMass}).second) return false;
    solver.SetInverseMass(index, 0.0f);
    solver.SetVelocity(index, glm::vec4(0.0f));
    return true;
}

// Overwrites the position of each held particle every frame, so whatever moves the attach point
// carries them along. That point is required only while something is held.
void FrumbleSuckLogic::HandleUpdate() {
    if (_grabbedParticles.empty()) return;
    auto& solver = _sceneProvider->Solver();
    auto& attach = Engine::Deref(_sceneProvider->TransformAttach(), "Brunvik's scene has no attach point");
    const glm::vec4 point(solver.PointToSolver(attach.Position()), 0.0f);
    for (const auto& particle : _grabbedParticles) solver.SetPosition(particle.index, point);
}

// Restores the recorded masses, pushes them to the body, and only then forgets body and list,
// since both earlier steps read them. If the solver is gone, the state is still cleared.
void FrumbleSuckLogic::Release() {
    if (auto* solver = _sceneProvider->ParticleSolver()) {
        for (const auto& particle : _grabbedParticles) solver->SetInverseMass(particle.index, particle.invMass);
    }
    UpdateParticleProperties();
    _grabbedActor = nullptr;
    _grabbedParticles.clear();
}

void FrumbleSuckLogic::UpdateParticleProperties() {
    if (auto* body = _grabbedActor.Get()) body->PushParticleProperties();
}

// ---- FrumbleThrowLogic -----------------------------------------------------------------------

FrumbleThrowLogic::FrumbleThrowLogic() { DependencyScope::Game().Inject(*this); }

void FrumbleThrowLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::BrunvikSceneProvider>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
}

void FrumbleThrowLogic::Initialize() {
    _subscribeAggregator->ListenFingerDown(SubscribeAggregator::FingerHandler(this, &FrumbleThrowLogic::HandleFingerDown));
    _subscribeAggregator->ListenFingerUpdate(SubscribeAggregator::FingerHandler(this, &FrumbleThrowLogic::HandleFingerUpdate));
    _subscribeAggregator->ListenFingerUp(SubscribeAggregator::FingerHandler(this, &FrumbleThrowLogic::HandleFingerUp));
    if (auto* line = _sceneProvider->LineRenderer()) line->Positions.clear();
}

void FrumbleThrowLogic::Terminate() {
    _taskAggregator->Terminate();
    _subscribeAggregator->ClearSubscriptions();
}

// Gives the world point on the drag plane under the finger, or (0, 0, 0) if the camera, the plane
// or a hit is missing. Callers cannot tell the two apart.
glm::vec3 FrumbleThrowLogic::FingerPoint(const Engine::Input::Finger& finger) const {
    glm::vec3 point(0.0f);
    auto* camera = _sceneProvider->Camera();
    auto* plane = _sceneProvider->DragPlane();
    if (camera && plane) {
        if (auto hit = plane->ProjectScreenPoint(*camera, finger.ScreenPosition, ScreenSize())) point = *hit;
    }
    return point;
}

// Tests every rendered particle against a ray from the finger. A press is ignored while a particle
// is already picked, as with a second finger, and the started event fires only when one is found.
void FrumbleThrowLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    if (_particleIndex != -1 || _girlWaitingForFrumble) return;
    auto* camera = _sceneProvider->Camera();
    if (!camera) return;
    auto& solver = _sceneProvider->Solver();
    const Engine::Ray ray = camera->ScreenPointToRay(finger.ScreenPosition, ScreenSize());
    const glm::vec3 origin = ray.Origin;
    const glm::vec3 direction = glm::normalize(ray.Direction);
    float bestDistance = std::numeric_limits<float>::max();
    float bestParameter = std::numeric_limits<float>::max();
    const auto positions = solver.RenderablePositions();
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(positions.size()); ++i) {
        const glm::vec3 p = solver.PointToWorld(glm::vec3(positions[static_cast<std::size_t>(i)]));
        // This needs the unit direction. For an origin at (0, 0, 0), a direction of (0, 0, 1) and
        // p at (0.3, 0, 5), t is 5, q is (0, 0, 5) and the squared distance is 0.09.
        float t = glm::dot(p - origin, direction);
        const glm::vec3 q = origin + t * direction;
        const glm::vec3 offset = p - q;
        const float distance = glm::dot(offset, offset);
        // Behind the camera counts as at the camera.
        t = std::max(t, 0.0f);
        const float radius = solver.PrincipalRadii(i).x * RadiusScale;
        // Both sides are squared: with a radius of 0.5, the 0.09 above is within 0.25. A later
        // particle takes over only if it is both nearer along the ray and closer to its line.
        if (t < bestParameter && distance < bestDistance && distance <= radius * radius) {
            _particleIndex = i;
            bestDistance = distance;
            bestParameter = t;
        }
    }
    if (_particleIndex != -1) _onFrumbleInteractionStarted.Invoke();
}

void FrumbleThrowLogic::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    if (_particleIndex == -1) return;
    const glm::vec3 point = FingerPoint(finger);
    auto& solver = _sceneProvider->Solver();
    // Held by the girl (inverse mass 0), the line stays as it was.
    if (solver.InverseMass(_particleIndex) <= 0.0f) return;
    if (auto* line = _sceneProvider->LineRenderer())
        line->Positions = {point, solver.PointToWorld(glm::vec3(solver.Position(_particleIndex)))};
}

// Only the force depends on the particle being free. The line, the index and the finished event
// are handled either way, so the girl is told of every drag that ends.
void FrumbleThrowLogic::HandleFingerUp(const Engine::Input::Finger& finger) {
    if (_particleIndex == -1) return;
    const glm::vec3 point = FingerPoint(finger);
    auto& solver = _sceneProvider->Solver();
    const float w = solver.InverseMass(_particleIndex);
    if (w > 0.0f) {
        const glm::vec3 target = solver.PointToSolver(point);
        const glm::vec4 pos = solver.Position(_particleIndex);
        const float force = _defs->Throw.Force;
        // Dividing by the inverse mass multiplies by the mass, so heavier particles get more
        // force. A gap of 2 on one axis with Force 3 and w 0.5 gives 2 * 3 / 0.5 = 12. The check
        // above keeps w from being 0.
        solver.SetExternalForce(_particleIndex, glm::vec4((target.x - pos.x) * force / w, (target.y - pos.y) * force / w,
                                                          (target.z - pos.z) * force / w, (0.0f - pos.w) * force / w));
    }
    if (auto* line = _sceneProvider->LineRenderer()) line->Positions.clear();
    _particleIndex = -1;
    _onFrumbleInteractionFinished.Invoke();
    _analyticsEventManager->SendFrumbleThrown();
}

// ---- GirlLogic -------------------------------------------------------------------------------

int GirlLogic::OpenMouth() {
    static const int id = Engine::Animation::Animator::StringToHash("OpenMouth");
    return id;
}
int GirlLogic::CloseMouth() {
    static const int id = Engine::Animation::Animator::StringToHash("CloseMouth");
    return id;
}
int GirlLogic::Chewing() {
    static const int id = Engine::Animation::Animator::StringToHash("Chewing");
    return id;
}
// GirlFaceBehaviour reads the same flag by its name, so a rename has to be made in both places.
int GirlLogic::Like() {
    static const int id = Engine::Animation::Animator::StringToHash("Like");
    return id;
}

GirlLogic::GirlLogic() { DependencyScope::Game().Inject(*this); }

void GirlLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::BrunvikSceneProvider>();
    _frumbleThrowLogic = injector.Resolve<FrumbleThrowLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _frumbleSuckLogic = injector.Resolve<FrumbleSuckLogic>();
}

void GirlLogic::Initialize() {
    if (auto* channel = _sceneProvider->GoThroatChannel()) channel->SetActive(false);
    PutAttachAtMouth();
    _subscribeAggregator->ListenGameEvent(_frumbleThrowLogic->OnFrumbleInteractionStarted(),
                                          Core::Runtime::Events::GameEvent<>::Handler(this, &GirlLogic::HandleFrumbleInteractionStarted));
    _subscribeAggregator->ListenGameEvent(_frumbleThrowLogic->OnFrumbleInteractionFinished(),
                                          Core::Runtime::Events::GameEvent<>::Handler(this, &GirlLogic::HandleFrumbleInteractionFinished));
}

void GirlLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    _taskAggregator->Terminate();
    // The tween in EatAsync carries this pointer as its id, which is how the call finds it.
    // Without it the tween could go on moving the attach point after the end.
    Engine::Tweening::Kill(static_cast<const void*>(this));
}

void GirlLogic::PutAttachAtMouth() {
    auto* attach = _sceneProvider->TransformAttach();
    auto* mouth = _sceneProvider->TransformMouth();
    if (attach && mouth) attach->SetPosition(mouth->Position());
}

void GirlLogic::HandleFrumbleInteractionStarted() { _sceneProvider->Animator().SetTrigger(OpenMouth()); }

void GirlLogic::HandleFrumbleInteractionFinished() {
    // One wait at a time: a second would fight the first over the attach point.
    if (_waiting) return;
    _waiting = true;
    _taskAggregator->LaunchTask([this](const Token& token) { return WaitForFrumbleAsync(token); });
}

bool GirlLogic::TryToFindFrumbleParticleIndex(std::vector<std::int32_t>& result, std::int32_t category) const {
    result.clear();
    auto& solver = _sceneProvider->Solver();
    auto& mouth = Engine::Deref(_sceneProvider->TransformMouth(), "Brunvik's scene has no mouth point");
    const float radius = _defs->Girl.MouthDetectorRadius;
    Engine::Solver::QueryShape shape;
    shape.Type = Engine::Solver::QueryShape::Kind::Sphere;
    shape.Center = glm::vec3(0.0f);
    shape.Size = glm::vec3(0.0f);
    shape.ContactOffset = 0.0f;
    shape.MaxDistance = radius;
    // Sets the category's bit in the low half and all 16 bits of the high half, so category 1
    // gives 0xFFFF0002. A category of 16 or more would be lost among the high bits.
    shape.Filter = (1u << static_cast<unsigned>(category)) | (0xFFFFu << 16);
    Engine::Solver::QueryTransform transform;
    transform.Position = mouth.Position();
    transform.Rotation = mouth.Rotation();
    transform.Scale = mouth.LocalScale();
    std::vector<Engine::Solver::QueryResult> results;
    solver.SpatialQuery(shape, transform, results);
    const auto simplices = solver.Simplices();
    for (const auto& found : results) {
        // Results name simplices, not particles. SimplexStart gives the place in the list where a
        // simplex begins, and just its first particle is taken.
        if (found.Distance <= radius) result.push_back(simplices[static_cast<std::size_t>(solver.SimplexStart(found.SimplexIndex))]);
    }
    return !result.empty();
}

// The token is taken by value, so the coroutine keeps its own copy across the awaits. Timeout,
// finished meal and exception all lead to EndWait, without which _waiting would stay set and block
// later waits.
Task GirlLogic::WaitForFrumbleAsync(Token token) {
    _frumbleThrowLogic->NotifyGirlWaitingForFrumble();
    const auto limit = ToMilliseconds(_defs->Girl.WaitForFrumbleInterval);
    std::chrono::milliseconds elapsed{0};
    std::vector<std::int32_t> found;
    bool caught = false;
    try {
        // The limit is tested before each search, so even a limit of 0 gives one try. With 50 ms
        // and frames of 17 ms, elapsed goes 0, 17, 34, 51, which makes three searches.
        while (elapsed <= limit && !caught) {
            Task frame = WaitFrame(token);
            co_await frame;
            elapsed += std::chrono::milliseconds(std::lround(Engine::Time::DeltaTime() * 1000.0f));
            caught = TryToFindFrumbleParticleIndex(found, FrumbleCategory);
        }
        if (caught) {
            Task eating = EatAsync(found, token);
            co_await eating;
        }
    } catch (...) {
        EndWait();
        throw;
    }
    EndWait();
}

// Takes the animator accessor that may return null, since this also runs inside a catch block,
// where a new exception would replace the first. Chewing is reset so that a trigger not yet used
// cannot act after the mouth closes.
void GirlLogic::EndWait() {
    if (auto* animator = _sceneProvider->AnimatorGirl()) {
        animator->ResetTrigger(Chewing());
        animator->SetTrigger(CloseMouth());
    }
    _frumbleThrowLogic->NotifyGirlNotWaitingForFrumble();
    _waiting = false;
}

// A meal that fails on the way runs finish and passes the exception on to WaitForFrumbleAsync,
// leaving _like as it was.
Task GirlLogic::EatAsync(std::vector<std::int32_t> found, Token token) {
    _frumbleSuckLogic->GrabParticles(found);
    auto* head = _sceneProvider->ColliderHead();
    auto* channel = _sceneProvider->GoThroatChannel();
    if (head) head->SetEnabled(false);
    if (channel) channel->SetActive(true);
    auto& animator = _sceneProvider->Animator();
    animator.ResetTrigger(CloseMouth());
    animator.SetTrigger(Chewing());

    // Whatever ends the meal, the particles go free again and the girl is whole.
    auto finish = [this] {
        _frumbleSuckLogic->Release();
        PutAttachAtMouth();
        if (auto* collider = _sceneProvider->ColliderHead()) collider->SetEnabled(true);
        if (auto* throat = _sceneProvider->GoThroatChannel()) throat->SetActive(false);
    };
    try {
        auto& attach = Engine::Deref(_sceneProvider->TransformAttach(), "Brunvik's scene has no attach point");
        auto& throat = Engine::Deref(_sceneProvider->TransformThroat(), "Brunvik's scene has no throat point");
        const float seconds = static_cast<float>(ToMilliseconds(_defs->Girl.SuckingInterval).count()) / 1000.0f;
        auto tween = Engine::Tweening::DoMove(attach, throat.Position(), seconds);
        tween.SetEase(Engine::Tweening::Ease::Linear).SetId(static_cast<const void*>(this));
        Task sucking = tween.AwaitCompletion(token);
        co_await sucking;
        // The body is asked for before finish runs, because Release clears the actor.
        auto* body = _frumbleSuckLogic->GetActor();
        auto* frumble = body ? body->GetComponent<Behaviours::FrumbleBehaviour>() : nullptr;
        if (!frumble) throw Engine::InvalidOperationException("The eaten soft body carries no FrumbleBehaviour");
        frumble->DisableRenderer();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    // Flips once per completed meal, so the girl's liking alternates from one meal to the next.
    _like = !_like;
    if (auto* girl = _sceneProvider->AnimatorGirl()) girl->SetBool(Like(), _like);
}

} // namespace Games::Brunvik::Logic
