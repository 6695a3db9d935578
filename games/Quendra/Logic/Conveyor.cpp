/*
 * Plays the waves in list order inside one coroutine that Initialize launches. For each wave the
 * loop makes a mode of the matching kind, swaps the props or carries on with those in place,
 * announces the wave and awaits the mode's task, which sends the objects on their way. Modes are
 * made anew per wave, so what must outlast them, such as the props' home positions, is kept in
 * ConveyorLogic. Prop moves are tagged with that object, and Terminate kills tweens by this tag.
 */
#include "games/Quendra/Logic/Conveyor.h"

#include <string>
#include <utility>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneObject.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tween/Tweening.h"

namespace Games::Quendra::Logic::Conveyor {

using App::Runtime::DependencyInjection::DependencyScope;
using Definitions::Seconds;
namespace Tw = Engine::Tweening;

namespace {

// Waits in scaled time, not real time, and passes the token on so that the wait can be cancelled.
Engine::Tasks::Task Wait(Definitions::TimeSpan span, Token token) {
    Engine::Tasks::Wait wait = Engine::Tasks::WaitDelay(span, Engine::Tasks::DelayTime::Scaled, token);
    co_await wait;
}

Engine::Rigidbody& BodyOf(PaintableObject& object) {
    return Engine::Deref(object.GetComponent<Engine::Rigidbody>(), "The painted object has no rigid body on its root");
}

// The start of a ride: the body at the start pivot, the root turned toward the finish.
void PlaceAtStart(PaintableObject& object, glm::vec3 start, glm::vec3 finish) {
    auto& body = BodyOf(object);
    // Body and transform are both placed. LookAt turns the root from where it stands, so the root
    // must be at the start first, and the body then takes over the rotation the root ended up
    // with.
    body.MovePosition(start);
    auto& root = object.GetTransform();
    root.SetPosition(start);
    // With start and finish at one point there is no direction to look in, so the root keeps its
    // rotation.
    if (finish != start) root.LookAt(finish);
    body.MoveRotation(root.Rotation());
}

} // namespace

// ---- ConveyorMode ----------------------------------------------------------------------------

ConveyorMode::ConveyorMode(ConveyorLogic& tweenOwner) : _conveyorLogic(tweenOwner), _tweenOwner(&tweenOwner) {
    auto& game = DependencyScope::Game();
    _sceneProvider = game.Resolve<SceneProvider::QuendraSceneProvider>();
    _sceneBuildLogic = game.Resolve<SceneBuildLogic>();
    _defs = game.Resolve<Definitions::DefinitionsHolder>();
}

void ConveyorMode::MoveInItem(Engine::SceneObject& item, glm::vec3 offScreenShift) {
    auto& transform = item.GetTransform();
    // A pending move-out must not hide the prop later, and a move cut short must not shift home.
    Tw::Kill(static_cast<const void*>(&transform));
    // The stored home is used, not the current position. A prop with home height 1 and shift -2
    // starts at -1 and ends at 1, even if a killed move had left it at 0.
    const glm::vec3 home = _conveyorLogic.HomeOf(item);
    item.SetActive(true);
    transform.SetPosition(home + offScreenShift);
    Tw::DoMove(transform, home, ConveyorLogic::PropMoveSeconds).SetEase(Tw::Ease::OutBounce).SetId(_tweenOwner);
}

void ConveyorMode::MoveOutItem(Engine::SceneObject& item, glm::vec3 offScreenShift) {
    auto& transform = item.GetTransform();
    // Called for its side effect: it records where the prop stands if no home is known yet,
    // because after this move the position would be the shifted one.
    _conveyorLogic.HomeOf(item);
    const glm::vec3 from = transform.Position();
    // The callback runs when the move is over, and the prop may be destroyed by then, so it holds
    // a Ref and checks it instead of keeping a bare pointer.
    Engine::Ref<Engine::SceneObject> prop(&item);
    Tw::DoMove(transform, from + offScreenShift, ConveyorLogic::PropMoveSeconds)
        .SetEase(Tw::Ease::OutQuad)
        .SetId(_tweenOwner)
        .OnComplete([prop] {
            if (auto* alive = prop.Get()) alive->SetActive(false);
        });
}

// ---- ConveyorBucketMode ----------------------------------------------------------------------

ConveyorBucketMode::ConveyorBucketMode(ConveyorLogic& tweenOwner, std::shared_ptr<const Definitions::ConveyorBucketWaveDef> waveDef)
    : ConveyorMode(tweenOwner), _bucketWaveDef(std::move(waveDef)) {
    _bucketPaintLogic = DependencyScope::Game().Resolve<BucketPaintLogic>();
}

// The wave names a key, the table entry holds the colour's text, and the text is parsed on each
// call. The second argument of ParseColor serves the error text alone: for the key "red" it reads
// "Colors of Quendra, 'red'".
void ConveyorBucketMode::SetBucketColor() {
    auto& bucket = Engine::Deref(_sceneProvider->BehaviourPaintBucket(), "The scene has no paint bucket");
    const auto& entry = _defs->Colors.Get(_bucketWaveDef->Color);
    bucket.SetColor(Definitions::ParseColor(entry.Color, "Colors of Quendra, '" + _bucketWaveDef->Color + "'"));
}

void ConveyorBucketMode::Activate() {
    auto& bucket = Engine::Deref(_sceneProvider->BehaviourPaintBucket(), "The scene has no paint bucket");
    MoveInItem(bucket.GetSceneObject(), OffScreenShift);
    // The colour is set before the paint logic is activated, so that its first pass already paints
    // with this wave's colour.
    SetBucketColor();
    _bucketPaintLogic->Activate();
}

void ConveyorBucketMode::Deactivate() {
    auto& bucket = Engine::Deref(_sceneProvider->BehaviourPaintBucket(), "The scene has no paint bucket");
    MoveOutItem(bucket.GetSceneObject(), OffScreenShift);
    // Painting stops at once, while the bucket is still on its way out.
    _bucketPaintLogic->Deactivate();
}

// The bucket stays in place and painting stays on. Reset drops the vertex lists of the last wave,
// so that carrying an object back to the start does not count as those vertices leaving the paint.
void ConveyorBucketMode::ContinueWithSameTypeWave() {
    SetBucketColor();
    _bucketPaintLogic->Reset();
}

// Starts the objects one after another and ends one interval after the last start, not when the
// last ride is over. With 3 objects, an interval of 2 s and a ride of 5 s, the starts are at 0, 2
// and 4 s, the task ends at 6 s and the last object arrives at 9 s. DelayBeforeDeactivateWave must
// cover those 3 s if the ride is to finish before the bucket leaves.
Engine::Tasks::Task ConveyorBucketMode::MoveConveyorAsync(Token token) {
    const auto& conveyor = _defs->Conveyor;
    const float ride = static_cast<float>(Seconds(conveyor.TimeFromStartToFinish));
    // The update callbacks below can run after this task has ended and the next mode has taken
    // over, so they share ownership of the mode. This needs a mode held by a shared_ptr, as
    // CreateConveyorMode makes it.
    auto self = shared_from_this();
    for (int i = 0; i < _sceneBuildLogic->ObjectCount(); ++i) {
        auto* object = _sceneBuildLogic->Object(i);
        auto& start = Engine::Deref(_sceneProvider->PivotStart(), "The scene has no start pivot");
        auto& finish = Engine::Deref(_sceneProvider->PivotFinish(), "The scene has no finish pivot");
        if (object) {
            PlaceAtStart(*object, start.Position(), finish.Position());
            object->PrepareForBucketWave(*_bucketWaveDef);
            Tw::DoMove(BodyOf(*object), finish.Position(), ride).SetEase(Tw::Ease::Linear).SetId(_tweenOwner).SetCancellation(token);

            // Shared by the getter, the setter and the update callback, which outlive this pass of
            // the loop. The value is an int, so UpdateBucketPower receives whole numbers.
            auto power = std::make_shared<int>(0);
            Engine::Ref<PaintableObject> dipped(object);
            Tw::To([power] { return *power; }, [power](int value) { *power = value; }, 1, ride)
                .From(0)
                .SetEaseAlongCurve(_sceneProvider->CurvePaintBucketDipping())
                .SetId(_tweenOwner)
                .SetCancellation(token)
                .OnUpdate([self, power, dipped] {
                    // The flag is read at each update, so pressing or releasing the control takes
                    // effect in the middle of a ride.
                    if (auto* alive = dipped.Get()) alive->UpdateBucketPower(static_cast<float>(*power), self->_pushingDown);
                });
        }
        // The wait is outside the null check: a destroyed object still leaves its gap, and the
        // ones behind it keep their start times.
        Engine::Tasks::Task wait1 = Wait(conveyor.IntervalBetweenObjects, token);
        co_await wait1;
    }
}

// ---- ConveyorPipeMode ------------------------------------------------------------------------

ConveyorPipeMode::ConveyorPipeMode(ConveyorLogic& tweenOwner, std::shared_ptr<const Definitions::ConveyorPipeWaveDef> waveDef)
    : ConveyorMode(tweenOwner), _pipeWaveDef(std::move(waveDef)) {
    _pipePaintLogic = DependencyScope::Game().Resolve<PipePaintLogic>();
}

void ConveyorPipeMode::Activate() {
    // The props come from opposite sides: the tap starts 2 above its home on Y, the belt 2 below.
    MoveInItem(Engine::Deref(_sceneProvider->GoPaintTap(), "The scene has no paint tap"), PaintTapOffScreenShift);
    MoveInItem(Engine::Deref(_sceneProvider->GoConveyorLine(), "The scene has no conveyor belt"), ConveyorLineOffScreenShift);
    _pipePaintLogic->Activate();
}

void ConveyorPipeMode::Deactivate() {
    MoveOutItem(Engine::Deref(_sceneProvider->GoPaintTap(), "The scene has no paint tap"), PaintTapOffScreenShift);
    MoveOutItem(Engine::Deref(_sceneProvider->GoConveyorLine(), "The scene has no conveyor belt"), ConveyorLineOffScreenShift);
    _pipePaintLogic->Deactivate();
}

// Paced like the bucket ride, with one wait after each object, but without a dip. The ride tween
// carries the token and no owner tag, so it is cancelled through the token.
Engine::Tasks::Task ConveyorPipeMode::MoveConveyorAsync(Token token) {
    const auto& conveyor = _defs->Conveyor;
    const float ride = static_cast<float>(Seconds(conveyor.TimeFromStartToFinish));
    for (int i = 0; i < _sceneBuildLogic->ObjectCount(); ++i) {
        auto* object = _sceneBuildLogic->Object(i);
        auto& start = Engine::Deref(_sceneProvider->PivotStart(), "The scene has no start pivot");
        auto& finish = Engine::Deref(_sceneProvider->PivotFinish(), "The scene has no finish pivot");
        if (object) {
            PlaceAtStart(*object, start.Position(), finish.Position());
            object->PrepareForPipeWave(*_pipeWaveDef);
            Tw::DoMove(BodyOf(*object), finish.Position(), ride).SetEase(Tw::Ease::Linear).SetCancellation(token);
        }
        Engine::Tasks::Task wait2 = Wait(conveyor.IntervalBetweenObjects, token);
        co_await wait2;
    }
}

// ---- ConveyorFinalMode -----------------------------------------------------------------------

ConveyorFinalMode::ConveyorFinalMode(ConveyorLogic& tweenOwner) : ConveyorMode(tweenOwner) {
    // The places are copied when the mode is made, before Activate shifts the stand, so the
    // flights aim at where the pivots stood then, whatever the move-in does to them. Index i in
    // both lists belongs to object i.
    for (auto* pivot : _sceneProvider->PivotsFinalPostament()) {
        auto& place = Engine::Deref(pivot, "A display place of the stand is gone");
        _positions.push_back(place.Position());
        _rotations.push_back(place.EulerAngles());
    }
}

void ConveyorFinalMode::Activate() {
    MoveInItem(Engine::Deref(_sceneProvider->GoFinalPostament(), "The scene has no display stand"), OffScreenShift);
}

// Nothing may follow a final wave. The loop in StartConveyorLogicAsync would call this for a next
// wave of another kind and ContinueWithSameTypeWave for a second final one, and both throw, so a
// final wave has to be the last entry.
void ConveyorFinalMode::Deactivate() { throw Engine::InvalidOperationException(FinalWaveMessage); }

void ConveyorFinalMode::ContinueWithSameTypeWave() { throw Engine::InvalidOperationException(FinalWaveMessage); }

// Starts the flights together, without waits, and returns at once, so the sequence can be marked
// done while the objects are still in the air for FlightSeconds.
Engine::Tasks::Task ConveyorFinalMode::MoveConveyorAsync(Token) {
    auto& start = Engine::Deref(_sceneProvider->PivotStart(), "The scene has no start pivot");
    for (int i = 0; i < _sceneBuildLogic->ObjectCount(); ++i) {
        // Checked object by object: with 3 places and 4 objects the first three take off before
        // index 3 throws. Spare places simply stay empty.
        if (static_cast<std::size_t>(i) >= _positions.size()) {
            throw Engine::ArgumentOutOfRangeException("PivotsFinalPostament", "The stand has " + std::to_string(_positions.size()) +
                                                                                  " display places for " +
                                                                                  std::to_string(_sceneBuildLogic->ObjectCount()) + " objects");
        }
        auto* object = _sceneBuildLogic->Object(i);
        // A destroyed object leaves its place on the stand empty; the others do not move up.
        if (!object) continue;
        auto& body = BodyOf(*object);
        // A ride from the wave before may still be running and would pull the body toward the
        // finish pivot during the flight.
        Tw::Kill(static_cast<const void*>(&body));
        body.MovePosition(start.Position());
        object->PrepareForFinalWave();
        Tw::DoMove(body, _positions[static_cast<std::size_t>(i)], FlightSeconds).SetEase(Tw::Ease::OutQuad).SetId(_tweenOwner);
        Tw::DoRotate(body, _rotations[static_cast<std::size_t>(i)], FlightSeconds).SetEase(Tw::Ease::OutQuad).SetId(_tweenOwner);
    }
    co_return;
}

// ---- ConveyorLogic ---------------------------------------------------------------------------

ConveyorLogic::ConveyorLogic() { DependencyScope::Game().Inject(*this); }

void ConveyorLogic::Inject(Engine::Di::Injector& injector) {
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneProvider = injector.Resolve<SceneProvider::QuendraSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

void ConveyorLogic::Initialize() {
    _taskAggregator->LaunchTask([this](const Token& token) { return StartConveyorLogicAsync(token); });
    auto hide = [this](Engine::SceneObject* prop) {
        // A prop the scene lacks is passed over here; the mode that needs it asks for it with an
        // error text of its own.
        if (!prop) return;
        HomeOf(*prop);
        prop->SetActive(false);
    };
    if (auto* bucket = _sceneProvider->BehaviourPaintBucket()) hide(&bucket->GetSceneObject());
    hide(_sceneProvider->GoPaintTap());
    hide(_sceneProvider->GoConveyorLine());
    hide(_sceneProvider->GoFinalPostament());
}

void ConveyorLogic::Terminate() {
    // The tasks end first, so that the wave sequence cannot start new tweens after the tagged ones
    // are killed.
    _taskAggregator->Terminate();
    Tw::Kill(static_cast<const void*>(this));
}

// The first call for a prop stores its current position and later calls return that value, so the
// first call must come before the prop is moved. A prop first seen at height 1 still has home
// height 1 after it has left for -1.
glm::vec3 ConveyorLogic::HomeOf(Engine::SceneObject& prop) {
    auto found = _homes.find(&prop);
    if (found != _homes.end()) return found->second;
    return _homes.emplace(&prop, prop.GetTransform().Position()).first->second;
}

// Reaches the current mode and does nothing in other waves or before the first one, where the cast
// gives null. Each new bucket mode starts with the flag off.
void ConveyorLogic::StartObjectsPushingDown() {
    if (auto* bucket = dynamic_cast<ConveyorBucketMode*>(_conveyorMode.get())) bucket->SetPushingDown(true);
}

void ConveyorLogic::StopObjectsPushingDown() {
    if (auto* bucket = dynamic_cast<ConveyorBucketMode*>(_conveyorMode.get())) bucket->SetPushingDown(false);
}

// Picks the mode by the definition's dynamic type. A null entry fails each cast just as a plain
// ConveyorWaveDef does, so both end at the throw, which tells them apart in its text.
std::shared_ptr<ConveyorMode> ConveyorLogic::CreateConveyorMode(const std::shared_ptr<const Definitions::ConveyorWaveDef>& conveyorWaveDef) {
    if (auto bucket = std::dynamic_pointer_cast<const Definitions::ConveyorBucketWaveDef>(conveyorWaveDef))
        return std::make_shared<ConveyorBucketMode>(*this, std::move(bucket));
    if (auto pipe = std::dynamic_pointer_cast<const Definitions::ConveyorPipeWaveDef>(conveyorWaveDef))
        return std::make_shared<ConveyorPipeMode>(*this, std::move(pipe));
    if (std::dynamic_pointer_cast<const Definitions::ConveyorFinalWaveDef>(conveyorWaveDef)) return std::make_shared<ConveyorFinalMode>(*this);
    throw Engine::ArgumentOutOfRangeException("conveyorWaveDef", conveyorWaveDef ? "A wave of Conveyor of Quendra is of no known kind"
                                                                                 : "A wave of Conveyor of Quendra is missing");
}

Engine::Tasks::Task ConveyorLogic::StartConveyorLogicAsync(Token token) {
    const auto& conveyor = _defs->Conveyor;
    // A copy of the list, so that its length and entries stay the same across the waits below.
    const auto waves = conveyor.Waves;
    for (std::size_t i = 0; i < waves.size(); ++i) {
        // Set before the delays: during them WaveIndex already names the coming wave while
        // CurrentMode is still the old one.
        _waveIndex = static_cast<int>(i);
        std::shared_ptr<const Definitions::ConveyorWaveDef> def = waves[i];
        auto mode = CreateConveyorMode(def);
        // The first wave has no props to put away, so it starts without a delay.
        if (!_conveyorMode) {
            mode->Activate();
            OnWaveStarted.Invoke(def);
        } else if (typeid(*mode) != typeid(*_conveyorMode)) {
            // The kind changes, so the old props leave and the new ones come after a second delay.
            // With delays of 3 s and 1 s, Deactivate runs 3 s after the last task ended and
            // Activate 1 s later, just as the old props finish their exit of PropMoveSeconds.
            Engine::Tasks::Task wait3 = Wait(conveyor.DelayBeforeDeactivateWave, token);
            co_await wait3;
            _conveyorMode->Deactivate();
            Engine::Tasks::Task wait4 = Wait(conveyor.DelayBeforeActivateWave, token);
            co_await wait4;
            mode->Activate();
            OnWaveStarted.Invoke(def);
        } else {
            Engine::Tasks::Task wait5 = Wait(conveyor.DelayBeforeDeactivateWave, token);
            co_await wait5;
            // Called on the new mode, not the old one, because the new one holds the coming wave's
            // definition.
            mode->ContinueWithSameTypeWave();
            OnWaveStarted.Invoke(def);
        }
        // Replaced after the delays, so that until now the player's control still reached the old
        // mode, whose objects may have been riding.
        _conveyorMode = mode;
        Engine::Tasks::Task ride = _conveyorMode->MoveConveyorAsync(token);
        co_await ride;
    }
    // An empty wave list comes straight here and is done with index 0.
    _waveIndex = static_cast<int>(waves.size());
    _done = true;
}

} // namespace Games::Quendra::Logic::Conveyor
