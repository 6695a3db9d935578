/*
 * Carries out what each kind of ingredient does while the pour button is held and after it is let
 * go. A liquid runs a coroutine that raises the drink level as long as its bottle animation pours,
 * and a bulk product drops pieces at a fixed interval. A cream appends points to a spline and
 * tweens them down, while an animation instantiates templates and watches their animators. The
 * timed work goes through the object's TaskAggregator, so Cancel or Terminate there ends it, and
 * the cream's tweens are tagged with the object's address so that Terminate can find them.
 */
#include "games/Tralvek/Logic/Ingredients.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tween/Tweening.h"

namespace Games::Tralvek::Logic::Ingredient {

using App::Runtime::DependencyInjection::DependencyScope;
using Core::Runtime::EngineTools::Aggregators::FramePhase;
using Engine::Tasks::Task;

// The address serves as the tween id and must equal the one passed to SetId in the cream's Open.
// Single inheritance keeps the two equal; another base class placed ahead of IngredientLogic could
// break the match.
void IngredientLogic::Terminate() { Engine::Tweening::Kill(static_cast<const void*>(this), false); }

// ---- liquid ----------------------------------------------------------------------------------

int LiquidIngredientLogic::OpenTrigger() {
    // The function-local static hashes the name on the first call and reuses the id afterwards.
    static const int id = Engine::Animation::Animator::StringToHash("Open");
    return id;
}

int LiquidIngredientLogic::CloseTrigger() {
    static const int id = Engine::Animation::Animator::StringToHash("Close");
    return id;
}

// The colour is parsed here once, so unreadable text logs one warning per constructed object
// rather than one per pour. Injection runs in the constructor, which leaves the object ready for
// Switch and Open.
LiquidIngredientLogic::LiquidIngredientLogic(const Definitions::Ingredient::LiquidIngredientDef& def)
    : _def(def), _color(Definitions::ParseHtmlColor(def.LiquidColor)) {
    DependencyScope::Game().Inject(*this);
}

void LiquidIngredientLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::TralvekSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _tralvekMixLogic = injector.Resolve<TralvekMixLogic>();
}

void LiquidIngredientLogic::Switch() {
    // Tints both the label and the pouring stream; a scene lacking one of them still gets the
    // other tinted.
    for (auto* renderer : {_sceneProvider->MeshRendererLiquidLabel(), _sceneProvider->RendererPouringLiquid()}) {
        if (renderer) renderer->GetMaterial().MainColor = _color;
    }
}

void LiquidIngredientLogic::Open() {
    for (auto* animator : _sceneProvider->AnimatorsPouring()) {
        if (!animator) continue;
        animator->SetTrigger(OpenTrigger());
        // Clears a release the animator has not yet taken up, which would otherwise close the
        // bottle right after this press.
        animator->ResetTrigger(CloseTrigger());
    }
    // The coroutine takes the colour by value, so its frame holds its own copy across the waits.
    _taskAggregator->LaunchTask([this](Engine::Color& color, const Token& token) { return StartPouringProcessAsync(color, token); },
                                _color);
}

void LiquidIngredientLogic::Close() {
    for (auto* animator : _sceneProvider->AnimatorsPouring()) {
        if (!animator) continue;
        animator->SetTrigger(CloseTrigger());
        animator->ResetTrigger(OpenTrigger());
    }
    // Ends the pouring loop with the release itself, without waiting for the closing animation to
    // play out.
    _taskAggregator->Cancel();
}

void LiquidIngredientLogic::Terminate() {
    IngredientLogic::Terminate();
    _taskAggregator->Terminate();
}

Task LiquidIngredientLogic::StartPouringProcessAsync(Engine::Color color, const Token& token) {
    const float heavy = _defs->Game.TralvekMesh.FillPerSecond;
    // Ends by itself once the glass is full, even with the button still held.
    while (!_tralvekMixLogic->IsMaxLevel) {
        auto* events = _sceneProvider->LiquidAnimationEventsProvider();
        // The pour follows the bottle's animation and not the button: until the animation events
        // report a pouring state, or if the provider is absent, the loop idles and adds nothing.
        const auto state = events ? events->PourState : Behaviours::BottlePourState::No;
        if (state != Behaviours::BottlePourState::No) {
            // With FillPerSecond at 0.5 a light pour runs at 0.4, so a frame of 0.02 s adds 0.008
            // to the level.
            const float rate = state == Behaviours::BottlePourState::PourLight ? heavy * 0.8f : heavy;
            _tralvekMixLogic->BuildNextCircles(color, Engine::Time::DeltaTime() * rate);
        }
        // Stands outside the test above so that idle turns wait for a frame too; otherwise the
        // loop would spin without giving control back.
        Engine::Tasks::Wait wait = Engine::Tasks::WaitNextFrame(Engine::Tasks::LoopPhase::Regular, token);
        co_await wait;
    }
}

// ---- bulk product ----------------------------------------------------------------------------

BulkProductIngredientLogic::BulkProductIngredientLogic(const Definitions::Ingredient::BulkProductIngredientDef& def) : _def(def) {
    DependencyScope::Game().Inject(*this);
}

void BulkProductIngredientLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _sceneProvider = injector.Resolve<SceneProvider::TralvekSceneProvider>();
}

void BulkProductIngredientLogic::Open() {
    // duration_cast cuts off the fraction, so half a millisecond is added first to round to the
    // nearest: 250.6 ms becomes 251.1 and then 251, while 250.4 becomes 250.9 and then 250.
    const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(_def.IntervalSpawn + std::chrono::microseconds(500));
    _taskAggregator->LaunchEachDelay([this] { HandleSpawn(); }, interval);
}

void BulkProductIngredientLogic::Close() { _taskAggregator->Cancel(); }

void BulkProductIngredientLogic::Terminate() {
    IngredientLogic::Terminate();
    _taskAggregator->Terminate();
}

void BulkProductIngredientLogic::HandleSpawn() {
    auto piece = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(_def.BulkProductObjectTemplate);
    // Fetched before Instantiate, so a scene without a volume fails without leaving a stray piece
    // behind.
    auto& volume = Engine::Deref(_sceneProvider->VolumeBehaviour(), "The scene has no volume for bulk pieces");
    // The piece gets no parent and no reference to it is kept, so neither Close nor Terminate
    // takes it away.
    auto* object = piece->Instantiate(nullptr);
    object->GetTransform().SetPosition(volume.GetRandomPositionInsideVolume());
    object->GetTransform().SetRotation(Engine::Random::RotationUniform());
}

// ---- cream -----------------------------------------------------------------------------------

CreamSplineIngredientLogic::CreamSplineIngredientLogic(const Definitions::Ingredient::CreamSplineIngredientDef& def) : _def(def) {
    DependencyScope::Game().Inject(*this);
}

void CreamSplineIngredientLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::TralvekSceneProvider>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
}

std::vector<glm::vec3> CreamSplineIngredientLogic::GetCreamPyramidPoints() const {
    std::vector<glm::vec3> points{glm::vec3(0.0f)};
    // If this is 0, the loops below do not reach the division by it, and the origin alone is
    // returned.
    const int total = _def.PointsPerRound * _def.Rounds;
    for (int t = 0; t < _def.Rounds; ++t) {
        for (int p = 0; p < _def.PointsPerRound; ++p) {
            const int c = p + _def.PointsPerRound * t;
            // c counts points over all turns, so the radius shrinks steadily instead of turn by
            // turn. With 4 points, 2 rounds and a radius of 1, point 5 has radius 1 - 5/8 = 0.375
            // and sits a quarter turn round, at five elevations.
            const float r = _def.InitialRadius * (1.0f - static_cast<float>(c) / static_cast<float>(total));
            const float a = static_cast<float>(p) / static_cast<float>(_def.PointsPerRound) * 2.0f * std::numbers::pi_v<float>;
            points.emplace_back(std::cos(a) * r, _def.ElevationPerPoint * static_cast<float>(c), std::sin(a) * r);
        }
    }
    return points;
}

void CreamSplineIngredientLogic::Open() {
    auto& path = Engine::Deref(_sceneProvider->CreamPath(), "The scene has no cream path");
    const auto points = GetCreamPyramidPoints();
    // One less than the list, as the leading origin is not part of the spiral; 8 spiral points
    // come as 9 entries.
    const std::size_t total = points.size() - 1;
    if (total == 0 || path.ControlPointCount() == 0) {
        Engine::EngineLog::Warning("Tralvek: a cream without turns or a cream path without a first point lays nothing");
        return;
    }
    // Copied by value before the path grows. Each press starts its spiral from the same first
    // point, whatever was appended earlier.
    const glm::vec3 base = path.ControlPoint(0).LocalPosition();
    // Leaves out the last entry, which serves just to place the starting spot above.
    const std::vector<glm::vec3> offsets(points.begin(), points.end() - 1);
    const glm::vec3 above = base + points.back() + glm::vec3(0.0f, 0.4f, 0.0f);
    auto added = path.AppendControlPoints(offsets);
    // All the new points wait 0.4 above the tip of the spiral, so the cream seems to come from one
    // nozzle before the points fall one after another.
    for (auto* point : added) point->SetLocalPosition(above);
    InProgress = true;
    // Counted, because a second press can start a spiral while an earlier one is still falling.
    ++_spiralsFalling;
    for (std::size_t i = 0; i < added.size(); ++i) {
        auto tween = Engine::Tweening::DoLocalMove(*added[i], base + offsets[i], _def.SegmentDownTime)
                         .SetEase(Engine::Tweening::Ease::OutCirc)
                         .SetId(static_cast<const void*>(this))
                         .SetDelay(_def.SegmentDownInterval * static_cast<float>(i));
        // All falls last equally long and the delays grow with i, so the last point's landing
        // stands for the whole spiral. With 8 points, a delay step of 0.05 and a fall of 0.5, it
        // comes at 0.35 + 0.5 = 0.85 s.
        if (i + 1 == added.size()) tween.OnComplete([this] { HandleSpiralLanded(); });
    }
    auto* generator = _sceneProvider->CreamPathGenerator();
    // Without a generator the points still fall and InProgress still clears; just the tube is not
    // redrawn.
    if (!generator) return;
    // A checked reference, since the tube's object may be destroyed while the frame task still
    // runs.
    Engine::Ref<Engine::Splines::SplineTube> tube(generator);
    _taskAggregator->LaunchEachFrame(
        [tube] {
            if (auto* alive = tube.Get()) alive->Refresh();
        },
        true, 1, FramePhase::AfterLate);
}

void CreamSplineIngredientLogic::HandleSpiralLanded() {
    // Clamped at 0 so the count cannot go negative; InProgress clears when the last of the
    // overlapping spirals lands.
    _spiralsFalling = std::max(0, _spiralsFalling - 1);
    InProgress = _spiralsFalling > 0;
}

void CreamSplineIngredientLogic::Terminate() {
    // Killed tweens do not report a landing, so InProgress may stay set. A change of step avoids
    // this by waiting for InProgress before it terminates the ingredients.
    IngredientLogic::Terminate();
    _taskAggregator->Terminate();
}

// ---- animation -------------------------------------------------------------------------------

AnimationIngredientLogic::AnimationIngredientLogic(const Definitions::Ingredient::AnimationIngredientDef& def) : _def(def) {
    DependencyScope::Game().Inject(*this);
}

void AnimationIngredientLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::TralvekSceneProvider>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
}

void AnimationIngredientLogic::Open() {
    auto* pivot = _sceneProvider->PivotAnimation();
    std::vector<Engine::Ref<Engine::Animation::Animator>> animators;
    for (const auto& key : _def.ObjectTemplates) {
        auto objectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(key);
        // With no pivot in the scene the object is created without a parent instead of failing.
        auto* object = objectTemplate->Instantiate(pivot ? &pivot->GetSceneObject() : nullptr);
        if (auto* animator = object->GetComponentInChildren<Engine::Animation::Animator>(true)) animators.emplace_back(animator);
    }
    // Replaces the animators of an earlier press, so the end of the use is judged by the newest
    // objects.
    _animators = std::move(animators);
    // Nothing would ever pass the end: the use ends at once rather than holding the step for ever.
    if (_animators.empty()) {
        Engine::EngineLog::Warning("Tralvek: an animation ingredient without a template or an animator ends at once");
        return;
    }
    InProgress = true;
    _taskAggregator->LaunchEachFrame([this] { CheckAnimators(); }, false, 1, FramePhase::Regular);
}

void AnimationIngredientLogic::CheckAnimators() {
    // One animator past DoneTime is enough to end the use; destroyed ones are passed over.
    const bool done = std::ranges::any_of(_animators, [](const auto& animator) {
        auto* alive = animator.Get();
        return alive && alive->GetCurrentStateInfo(0).NormalizedTime > DoneTime;
    });
    if (!done) return;
    InProgress = false;
    _taskAggregator->Cancel();
}

void AnimationIngredientLogic::Terminate() { _taskAggregator->Terminate(); }

} // namespace Games::Tralvek::Logic::Ingredient
