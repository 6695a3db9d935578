/*
 * Runs the cleaning game's play: trash is spawned, a vehicle is steered by finger and sucks the
 * trash up, the facility takes it back and pays in cash piles. The parts meet through injected
 * objects: the input's Direction feeds the movement, the upgrade logic owns the current vehicle
 * and its numbers, and the facility pulls items out of the sucker's tank and asks the cash logic
 * for piles. The upgrade logic has to be initialized before the sucker logic, whose Initialize
 * throws when there is no vehicle. Flying objects share one tween helper, tagged with the logic
 * that started it.
 */
#include "games/Mossquil/Logic/Logic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/helpers/EnumerableExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/loop/Time.h"
#include "engine/platform/Screen.h"
#include "engine/scene/SceneObject.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tween/Tweening.h"
#include "engine/ui/RectTransform.h"
#include "games/Mossquil/Ui/Views.h"
#include "shell/ui/UiLayers.h"

namespace Games::Mossquil::Logic {

using App::Runtime::DependencyInjection::DependencyScope;
using Engine::Tasks::Task;
using ColliderHandler = Core::Runtime::Events::GameEvent<Engine::Collider&>::Handler;

namespace {

const glm::vec3 Up{0.0f, 1.0f, 0.0f};

// The returned reference points into the caller's record, so that record must outlive its use. An
// empty name is refused like an absent one, and the record's name goes into the message so the bad
// definition can be found.
const std::string& TemplateNameOf(const std::optional<std::string>& name, const std::string& record) {
    if (!name || name->empty()) throw Engine::InvalidOperationException(record + " names no ObjectTemplate");
    return *name;
}

} // namespace

// Runs step with a value that eases from 0 to 1 over FlightSeconds. The owner becomes the tween's
// id, which lets a logic kill all its flights at once in Terminate. The tween is returned so that
// callers can add OnComplete or keep it to kill a single flight.
Engine::Tweening::Tween StartFlight(const void* owner, std::function<void(float)> step) {
    auto value = std::make_shared<float>(0.0f);
    // The getter and the setter outlive this call and must see the same number, so it lives in a
    // shared pointer held by both lambdas.
    return Engine::Tweening::To([value] { return *value; },
                                [value, step = std::move(step)](float x) {
                                    *value = x;
                                    step(x);
                                },
                                1.0f, FlightSeconds)
        .SetEase(Engine::Tweening::Ease::InOutQuad)
        .SetId(owner);
}

// A straight line from start to end with half a sine wave of height on top. At value 0.5 the sine
// is 1, so the point is the midpoint raised by the full FlightArcHeight; at 0 and 1 the sine is
// practically 0 and the object sits on its end points.
glm::vec3 ArcPoint(glm::vec3 from, glm::vec3 to, float value) {
    const float along = std::clamp(value, 0.0f, 1.0f);
    return from + (to - from) * along + Up * (FlightArcHeight * std::sin(std::numbers::pi_v<float> * value));
}

// ---- TrashLogic ------------------------------------------------------------------------------

TrashLogic::TrashLogic() { DependencyScope::Game().Inject(*this); }

void TrashLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<ResourceManager>();
    _sceneProvider = injector.Resolve<SceneProvider::MossquilSceneProvider>();
}

// Fills the dirt areas first and then the puddles; only puddle items get PuddleRaise added to
// their height. The kinds hold pointers into the definitions' map, which stays unchanged while
// they are in use.
void TrashLogic::Initialize() {
    std::vector<Kind> kinds;
    for (const auto& [key, def] : _defs->TrashItems.TrashItems) kinds.push_back({key, &def});
    for (const auto& dirt : _sceneProvider->DirtBehaviours()) {
        auto& area = Engine::Deref(dirt.Get(), "A dirt area of the scene is gone");
        Spawn(kinds, area.Volume(), area.ItemsToGenerate, 0.0f);
    }
    for (const auto& entry : _sceneProvider->PuddleBehaviours()) {
        auto& puddle = Engine::Deref(entry.Get(), "A puddle of the scene is gone");
        Spawn(kinds, puddle.Volume(), puddle.ItemsToGenerate, PuddleRaise);
    }
}

// Places count items at random points of the volume, each with its own kind, rotation and scale. A
// count of 0 or less spawns nothing and so never reaches the checks for bad definitions.
void TrashLogic::Spawn(const std::vector<Kind>& kinds, Behaviours::VolumeBehaviour& volume, std::int32_t count, float raise) {
    const auto& game = _defs->Game;
    for (std::int32_t i = 0; i < count; ++i) {
        // The chance of a kind is its share of the total weight: with Probability 1 and 3, the
        // second is picked three times out of four. A result without a Def means that no kind
        // could be picked.
        Kind kind = Core::Runtime::Helpers::GetRandomElementByWeight(kinds, [](const Kind& k) { return k.Def->Probability; });
        if (!kind.Def) throw Engine::InvalidOperationException("TrashItems has no kind of positive Probability to spawn");
        const auto& name = TemplateNameOf(kind.Def->ObjectTemplate, "TrashItems." + kind.Key);
        auto objectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(name);
        glm::vec3 point = volume.GetRandomPositionInsideVolume() + Up * raise;
        glm::quat rotation = Engine::Random::RotationUniform();
        auto* object = objectTemplate->Instantiate();
        object->GetTransform().SetPosition(point);
        object->GetTransform().SetRotation(rotation);
        const float scale = Engine::Random::Range(game.TrashItemsScaleMin, game.TrashItemsScaleMax);
        object->GetTransform().SetLocalScale(glm::vec3(scale));
        auto* trash = object->GetComponent<Behaviours::TrashBehaviour>();
        if (!trash) {
            // The object is already in the scene here, so it is removed before the throw;
            // otherwise a stray item without behaviour would stay behind.
            Engine::Destroy(object);
            throw Engine::InvalidOperationException("The template " + name + " of TrashItems." + kind.Key + " has no TrashBehaviour");
        }
        // The size travels on the item itself, because the sucker logic later chooses the stacking
        // generator from this flag and not from the definitions.
        trash->BigObject = kind.Def->BigObject;
    }
}

// ---- CashLogic -------------------------------------------------------------------------------

CashLogic::CashLogic() { DependencyScope::Game().Inject(*this); }

void CashLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::MossquilSceneProvider>();
    _resourceManager = injector.Resolve<ResourceManager>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _uiManager = injector.Resolve<Core::Runtime::Ui::UiManager>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
}

// Has to run before the first GenerateCash, which throws while the template is not loaded.
void CashLogic::Initialize() {
    _cashObjectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(Generated::ResourceMap::Cash);
}

// The flights' callbacks hold a plain pointer to this object, so the tweens tagged with it are
// killed here.
void CashLogic::Terminate() {
    Engine::Tweening::Kill(static_cast<const void*>(this));
    _subscribeAggregator->ClearSubscriptions();
}

// The sum is made in 64 bits and then limited to the 32-bit range, so it sticks at the limit
// instead of wrapping: 2147483600 plus 100 gives 2147483647. A negative amount takes cash away.
void CashLogic::AddCash(std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(Cash) + amount;
    Cash = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Widened before the minus sign, because the lowest 32-bit value has no positive counterpart in 32
// bits.
void CashLogic::NotifyUsedCash(std::int32_t cashUsed) { AddCash(-static_cast<std::int64_t>(cashUsed)); }

// Creates a pile at the facility with a random turn about the vertical axis and lets it fly to a
// random point of the cash volume. No cash is credited yet; that happens at the end of the pickup
// flight.
void CashLogic::GenerateCash() {
    auto& facility = _sceneProvider->TrashFacility();
    const glm::vec3 start = facility.GetTransform().Position();
    auto* object = Engine::Deref(_cashObjectTemplate.get(), "CashLogic is not initialized").Instantiate();
    object->GetTransform().SetPosition(start);
    const auto degrees = static_cast<float>(Engine::Random::Range(0, 360));
    object->GetTransform().SetRotation(glm::angleAxis(glm::radians(degrees), Up));
    auto* pile = object->GetComponent<Behaviours::CashBehaviour>();
    if (!pile) {
        Engine::Destroy(object);
        throw Engine::InvalidOperationException("The template Cash has no CashBehaviour");
    }
    // Chosen once before the flight, so that the pile heads for one fixed point instead of a new
    // one at each step.
    const glm::vec3 landing = _sceneProvider->VolumeBehaviourCash().GetRandomPositionInsideVolume();
    // The pile can be destroyed while it is in the air, so the callbacks hold a Ref and check it
    // at each use.
    Engine::Ref<Behaviours::CashBehaviour> ref(pile);
    StartFlight(this, [ref, start, landing](float value) {
        if (auto* alive = ref.Get()) alive->GetTransform().SetPosition(ArcPoint(start, landing, value));
    }).OnComplete([this, ref] { Land(ref); });
}

// Listening begins only at the end of the flight, so a collider that enters the trigger while the
// pile is still in the air does not collect it.
void CashLogic::Land(Engine::Ref<Behaviours::CashBehaviour> pile) {
    auto* alive = pile.Get();
    if (!alive) return;
    auto* event = &alive->Trigger().OnEnter();
    // The first collider in ends the listening, so a pile is picked up once.
    ColliderHandler handler([this, pile, event](Engine::Collider&) {
        _subscribeAggregator->RemoveSubscriptions(event);
        PickUp(pile);
    });
    _subscribeAggregator->ListenGameEvent(event, handler);
}

// Moves the pile in a straight line to the cash label while its scale goes from 1 to
// PickedUpScale. If PickedUpScale were 0.2, the scale halfway would be 1 - 0.8 * 0.5 = 0.6.
void CashLogic::PickUp(Engine::Ref<Behaviours::CashBehaviour> pile) {
    auto* alive = pile.Get();
    if (!alive) return;
    const glm::vec3 start = alive->GetTransform().Position();
    StartFlight(this, [this, pile, start](float value) {
        auto* object = pile.Get();
        if (!object) return;
        // Asked again at every step, because the world point behind the label shifts when the
        // camera moves. Without a label the target is the start, so the pile changes its scale on
        // the spot.
        const glm::vec3 target = CashLabelPoint().value_or(start);
        const float along = std::clamp(value, 0.0f, 1.0f);
        auto& transform = object->GetTransform();
        transform.SetPosition(start + (target - start) * along);
        transform.SetLocalScale(glm::vec3(1.0f + (PickedUpScale - 1.0f) * along));
    }).OnComplete([this, pile] {
        // The cash is added outside the check for a living pile, so a completed flight pays even
        // if the pile object has gone in the meantime.
        AddCash(_defs->Game.CashPerCashPile);
        if (auto* object = pile.Get()) Engine::Destroy(&object->GetSceneObject());
    });
}

// Turns the label's screen position into a world point at PickUpDistance from the camera. Gives
// nothing when there is no camera, when the top view of the Screen layer is not this game's
// screen, or when that screen has no cash rectangle.
std::optional<glm::vec3> CashLogic::CashLabelPoint() const {
    auto* camera = _sceneProvider->Camera();
    auto* screen = dynamic_cast<Ui::Screen::ScreenMossquil*>(_uiManager->GetTopView(App::Runtime::Ui::UiLayers::Screen));
    if (!camera || !screen || !screen->RectCash()) return std::nullopt;
    const glm::vec2 point = screen->RectCash()->ScreenPosition();
    const glm::vec2 size{static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
    return camera->ScreenToWorldPoint({point.x, point.y, PickUpDistance}, size);
}

// ---- CharacterUpgradeLogic -------------------------------------------------------------------

CharacterUpgradeLogic::CharacterUpgradeLogic() { DependencyScope::Game().Inject(*this); }

void CharacterUpgradeLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::MossquilSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<ResourceManager>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _cashLogic = injector.Resolve<CashLogic>();
}

// The numbers of the vehicle now in use. They change with each upgrade, so the other logics ask
// again when they need a value instead of keeping a copy.
const Definitions::CharacterDef& CharacterUpgradeLogic::CharacterDef() const {
    if (!_characterDef) throw Engine::InvalidOperationException("There is no vehicle yet");
    return *_characterDef;
}

// Copies the chain into a list that shrinks with every vehicle created, so the front is always the
// next one to buy. Keys sort as text: "car10" comes before "car2". The first vehicle is created
// here, before the upgrade trigger is listened to.
void CharacterUpgradeLogic::Initialize() {
    _characters.clear();
    for (const auto& [key, def] : _defs->Characters.Characters) _characters.emplace_back(key, def);
    if (_characters.empty()) throw Engine::InvalidOperationException("Characters of Mossquil has no vehicle to start with");
    CreateNextCharacter();
    auto& trigger = _sceneProvider->UpgradeFacility().Trigger();
    _subscribeAggregator->ListenGameEvent(trigger.OnEnter(), ColliderHandler(this, &CharacterUpgradeLogic::HandleEnterUpgradeFacility));
    _subscribeAggregator->ListenGameEvent(trigger.OnExit(), ColliderHandler(this, &CharacterUpgradeLogic::HandleExitUpgradeFacility));
}

void CharacterUpgradeLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    _taskAggregator->Terminate();
}

// Replaces the vehicle with the front of the chain; with the chain used up it does nothing. The
// first vehicle is free, since the cost is charged only when there is an old one to replace.
void CharacterUpgradeLogic::CreateNextCharacter() {
    if (_characters.empty()) return;
    const auto& [key, next] = _characters.front();
    const auto& name = TemplateNameOf(next.ObjectTemplate, "Characters." + key);
    // Name and template are fetched before anything is changed, so a record without a template
    // name throws while the old vehicle is still there.
    auto objectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(name);
    // The record is taken over before the list entry is erased below; key, name and next all refer
    // to that entry and must not be used after the erase.
    _characterDef = next;
    if (auto* current = _carpetCharacter.Get()) {
        Engine::Destroy(&current->GetSceneObject());
        _carpetCharacter = nullptr;
        if (auto* animator = _sceneProvider->CharacterAnimator()) animator->BuildSequence(static_cast<const void*>(this));
        _cashLogic->AddCash(-static_cast<std::int64_t>(next.UpgradeCost));
    }
    auto* object = objectTemplate->Instantiate(&_sceneProvider->TransformCharacterSpawn().GetSceneObject());
    auto* character = object->GetComponent<Behaviours::CarpetCharacterBehaviour>();
    if (!character) {
        Engine::Destroy(object);
        throw Engine::InvalidOperationException("The template " + name + " of Characters." + key + " has no CarpetCharacterBehaviour");
    }
    _carpetCharacter = character;
    _characters.erase(_characters.begin());
    // Raised only after the new vehicle and its numbers are in place, because the sucker logic
    // reads both in its handler. The closing event follows because the offer that was open showed
    // the vehicle just taken; a new offer needs another entry into the trigger.
    OnCharacterChanged.Invoke();
    OnCharacterUpgradePossibilityClosed.Invoke();
}

// Offers the next vehicle's record to the listeners. At the end of the chain there is nothing to
// offer and no event is raised.
void CharacterUpgradeLogic::HandleEnterUpgradeFacility(Engine::Collider&) {
    if (!_characters.empty()) OnCharacterUpgradePossibilityOpen.Invoke(_characters.front().second);
}

void CharacterUpgradeLogic::HandleExitUpgradeFacility(Engine::Collider&) { OnCharacterUpgradePossibilityClosed.Invoke(); }

// Goes through the whole chain one step at a time, so each UpgradeCost is charged and the events
// are raised for every vehicle. The loop ends because each step erases one entry or throws.
void CharacterUpgradeLogic::Cheat_UpgradeToLastLevel() {
    while (!_characters.empty()) CreateNextCharacter();
}

// ---- CharacterInputLogic ---------------------------------------------------------------------

CharacterInputLogic::CharacterInputLogic() { DependencyScope::Game().Inject(*this); }

void CharacterInputLogic::Inject(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneProvider = injector.Resolve<SceneProvider::MossquilSceneProvider>();
}

void CharacterInputLogic::Initialize() {
    using Handler = SubscribeAggregator::FingerHandler;
    _subscribeAggregator->ListenFingerDown(Handler(this, &CharacterInputLogic::HandleFingerDown));
    _subscribeAggregator->ListenFingerUpdate(Handler(this, &CharacterInputLogic::HandleFingerUpdate));
    _subscribeAggregator->ListenFingerUp(Handler(this, &CharacterInputLogic::HandleFingerUp));
}

void CharacterInputLogic::Terminate() { _subscribeAggregator->ClearSubscriptions(); }

// The latest finger to go down outside the interface does the steering and replaces an earlier
// one, whose updates and release are then ignored.
void CharacterInputLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    if (!finger.StartedOverGui) _fingerIndex = finger.Index;
}

// Turns the swipe into a ground direction of length 1, or into zero when the swipe is too short.
// Only the angle counts beyond the threshold: a swipe of (3, 4) has length 5 and becomes (0.6,
// 0.8), and a longer one at the same angle drives no faster.
void CharacterInputLogic::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    if (finger.Index != _fingerIndex) return;
    const glm::vec2 delta = finger.ScaledSwipeDelta;
    const float length = glm::length(delta);
    // Written as a negated comparison so that a length that is not a number also stops the
    // vehicle.
    if (!(length > _defs->Game.MagnitudeForStartMoving)) {
        Direction = glm::vec3(0.0f);
        return;
    }
    // Guards the division for a threshold below zero, where even a swipe of length 0 gets this
    // far.
    const glm::vec2 normal = length > Epsilon ? delta / length : glm::vec2(0.0f);
    float yaw = 0.0f;
    if (auto* camera = _sceneProvider->Camera()) yaw = camera->GetTransform().EulerAngles().y;
    // Turned by the camera's yaw so that swiping up drives away from the viewer. With a yaw of 90
    // degrees an upward swipe (0, 1) becomes the world direction (1, 0, 0). Without a camera the
    // yaw stays 0.
    Direction = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f)) * glm::vec3(normal.x, 0.0f, normal.y);
}

// Zeroing the direction is what stops the vehicle; the movement logic reads it each frame and has
// no stop signal of its own.
void CharacterInputLogic::HandleFingerUp(const Engine::Input::Finger& finger) {
    if (finger.Index != _fingerIndex) return;
    _fingerIndex = NoFinger;
    Direction = glm::vec3(0.0f);
}

// ---- CharacterMovingLogic --------------------------------------------------------------------

CharacterMovingLogic::CharacterMovingLogic() { DependencyScope::Game().Inject(*this); }

void CharacterMovingLogic::Inject(Engine::Di::Injector& injector) {
    _characterInputLogic = injector.Resolve<CharacterInputLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneProvider = injector.Resolve<SceneProvider::MossquilSceneProvider>();
    _characterUpgradeLogic = injector.Resolve<CharacterUpgradeLogic>();
}

void CharacterMovingLogic::Initialize() {
    _taskAggregator->LaunchEachFrame([this] { UpdatePositionAndRotation(); });
}

void CharacterMovingLogic::Terminate() { _taskAggregator->Terminate(); }

// Moves the root, not the vehicle object, so position and heading survive an upgrade. The step is
// scaled by the frame time: at 4 metres per second and a frame of 0.02 seconds it is 0.08 metres.
void CharacterMovingLogic::UpdatePositionAndRotation() {
    const glm::vec3 direction = _characterInputLogic->Direction;
    // Returning before LookAt keeps the last heading while standing still; a zero direction would
    // give it nothing to look along.
    if (glm::length(direction) < MinimumDirection) return;
    auto& root = _sceneProvider->TransformCharacterRoot();
    const float speed = _characterUpgradeLogic->CharacterDef().SpeedMetersPerSecond;
    root.SetPosition(root.Position() + direction * speed * Engine::Time::DeltaTime());
    root.LookAt(root.Position() + direction, Up);
}

// ---- TrashPositionGenerator ------------------------------------------------------------------

TrashPositionGenerator::TrashPositionGenerator(bool small) : _small(small) { DependencyScope::Game().Inject(*this); }

void TrashPositionGenerator::Inject(Engine::Di::Injector& injector) { _characterUpgradeLogic = injector.Resolve<CharacterUpgradeLogic>(); }

// Gives the world point for the next item in the bin. When no stored slot is left, the bin volume
// is raised by one level and new points are drawn from it. With 4 small positions per level, the
// first call raises the volume, stores 3 slots and returns a fourth point; the next three calls
// use the slots and the fifth raises again. Big items store no slots, so each takes a level of its
// own.
glm::vec3 TrashPositionGenerator::GetNextPosition() {
    auto& character = Engine::Deref(_characterUpgradeLogic->CarpetCharacter(), "There is no vehicle to stack trash on");
    auto& volume = character.VolumeTrashBin();
    auto& transform = volume.GetTransform();
    if (!_trashPositions.empty()) {
        const glm::vec3 slot = _trashPositions.back();
        _trashPositions.pop_back();
        return transform.TransformPoint(slot);
    }
    const auto& def = _characterUpgradeLogic->CharacterDef();
    glm::vec3 local = transform.LocalPosition();
    local.y += def.VolumeUpPerItem;
    transform.SetLocalPosition(local);
    if (_small) {
        // Starts at 1 because the point returned below is one of the level's positions. Slots are
        // kept in the volume's local space, since the vehicle may have driven on or turned before
        // they are used.
        for (std::int32_t i = 1; i < def.AmountSmallTrashPositionsPerTowerLevel; ++i)
            _trashPositions.push_back(transform.InverseTransformPoint(volume.GetRandomPositionInsideVolume()));
    }
    return volume.GetRandomPositionInsideVolume();
}

// ---- CharacterSuckerLogic --------------------------------------------------------------------

CharacterSuckerLogic::CharacterSuckerLogic() { DependencyScope::Game().Inject(*this); }

void CharacterSuckerLogic::Inject(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _characterUpgradeLogic = injector.Resolve<CharacterUpgradeLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneProvider = injector.Resolve<SceneProvider::MossquilSceneProvider>();
}

// The generators must exist before HandleNewCharacter, which resets them. It is called directly
// for the first vehicle, because that one was created before this logic listened for changes.
void CharacterSuckerLogic::Initialize() {
    _smallTrashPositionGenerator = std::make_unique<TrashPositionGenerator>(true);
    _bigTrashPositionGenerator = std::make_unique<TrashPositionGenerator>(false);
    SetCharacterSucking(false);
    HandleNewCharacter();
    _subscribeAggregator->ListenGameEvent(_characterUpgradeLogic->OnCharacterChanged,
                                          Core::Runtime::Events::GameEvent<>::Handler(this, &CharacterSuckerLogic::HandleNewCharacter));
    _taskAggregator->LaunchEachFrame([this] { SuckPuddlesEachFrame(); });
}

// Kills every flight by its owner tag first; the records in _flights are then of no more use and
// are dropped.
void CharacterSuckerLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    _taskAggregator->Terminate();
    Engine::Tweening::Kill(static_cast<const void*>(this));
    _flights.clear();
}

// Compared as signed 64-bit numbers, so a negative MaxCapacity counts as full instead of turning
// into a huge unsigned limit. Items still in flight count too, as they are listed from the moment
// they are taken.
bool CharacterSuckerLogic::IsMaxCapacity() const {
    return static_cast<std::int64_t>(_collectedTrash.size()) >= _characterUpgradeLogic->CharacterDef().MaxCapacity;
}

bool CharacterSuckerLogic::IsPuddleInRange(const Behaviours::PuddleBehaviour* puddle) const {
    return std::ranges::any_of(_puddlesInRange, [puddle](const auto& entry) { return entry.Get() == puddle; });
}

// Remembers the last signal so that a new vehicle raises "not full" only if "full" was the last
// thing the listeners heard.
void CharacterSuckerLogic::RaiseTank(bool full) {
    _lastTankSignal = full;
    OnTankOnMaxCapacity.Invoke(full);
}

// Switches only the visible effect: the particle emission and the sucker's renderer. Turning it on
// is refused while the tank is full; turning it off always goes through.
void CharacterSuckerLogic::SetCharacterSucking(bool enabled) {
    if (enabled && IsMaxCapacity()) return;
    auto* character = _characterUpgradeLogic->CarpetCharacter();
    if (!character) return;
    for (const auto& entry : character->Particles) {
        auto* system = entry.Get();
        if (!system) continue;
        for (auto* each : system->GetSceneObject().GetComponentsInChildren<Engine::Particles::ParticleSystem>(true))
            each->Emission().Enabled = enabled;
    }
    if (auto* renderer = character->MeshRendererSucker()) renderer->SetEnabled(enabled);
}

// Starts over for a new vehicle: empty tank, no puddles in reach, fresh stacking and the listeners
// moved to the new sucker trigger.
void CharacterSuckerLogic::HandleNewCharacter() {
    auto& character = Engine::Deref(_characterUpgradeLogic->CarpetCharacter(), "There is no vehicle to suck with");
    // Read before any item is stacked, because the generators move this volume upwards and GetItem
    // needs the starting height to put it back.
    _originalVolumeTrashBin = character.VolumeTrashBin().GetTransform().LocalPosition();
    // Items still flying went nowhere yet: they go with the old vehicle, as the carried ones do.
    for (auto& flight : _flights) {
        flight.Tween.Kill();
        if (auto* item = flight.Item.Get()) Engine::Destroy(&item->GetSceneObject());
    }
    _flights.clear();
    _collectedTrash.clear();
    _puddlesInRange.clear();
    _smallTrashPositionGenerator->Reset();
    _bigTrashPositionGenerator->Reset();
    if (_lastTankSignal) RaiseTank(false);
    if (auto* old = _subscribedSucker.Get()) {
        _subscribeAggregator->RemoveSubscriptions(&old->OnEnter());
        _subscribeAggregator->RemoveSubscriptions(&old->OnExit());
    }
    auto& sucker = character.TriggerBypasserSucker();
    _subscribeAggregator->ListenGameEvent(sucker.OnEnter(), ColliderHandler(this, &CharacterSuckerLogic::HandleSuckerEnter));
    _subscribeAggregator->ListenGameEvent(sucker.OnExit(), ColliderHandler(this, &CharacterSuckerLogic::HandleSuckerExit));
    _subscribedSucker = &sucker;
    SetCharacterSucking(false);
}

// Sorts what touched the sucker: something that is neither trash nor puddle turns the effect on, a
// puddle is noted for the per-frame sucking, and trash is taken into the tank if there is room.
void CharacterSuckerLogic::HandleSuckerEnter(Engine::Collider& other) {
    auto* character = _characterUpgradeLogic->CarpetCharacter();
    if (!character) return;
    character->OpenRoof();
    auto& object = other.GetSceneObject();
    auto* trash = object.GetComponentInParent<Behaviours::TrashBehaviour>();
    auto* puddle = object.GetComponentInParent<Behaviours::PuddleBehaviour>();
    if (!trash && !puddle) {
        SetCharacterSucking(true);
        return;
    }
    if (!trash) {
        if (!IsMaxCapacity() && !IsPuddleInRange(puddle)) _puddlesInRange.emplace_back(puddle);
        return;
    }
    if (IsMaxCapacity()) return;
    // An item of several colliders touches with each of them in the same step; it is taken once.
    if (std::ranges::any_of(_collectedTrash, [trash](const auto& entry) { return entry.Get() == trash; })) return;
    // Taken out of physics before the flight, since from here on the tween sets its position.
    trash->RemovePhysics();
    const glm::vec3 start = trash->GetTransform().Position();
    auto& generator = trash->BigObject ? *_bigTrashPositionGenerator : *_smallTrashPositionGenerator;
    // The pivot is a child of the vehicle and marks the item's place in the bin. The flight reads
    // its position at every step, so the item still arrives in the bin when the vehicle drives on
    // meanwhile.
    auto* pivot = Engine::SceneObject::Create(PivotName, &character->GetSceneObject());
    pivot->GetTransform().SetPosition(generator.GetNextPosition());

    Engine::Ref<Behaviours::TrashBehaviour> item(trash);
    Engine::Ref<Engine::SceneObject> pivotRef(pivot);
    auto tween = StartFlight(this, [item, pivotRef, start](float value) {
        auto* flying = item.Get();
        auto* into = pivotRef.Get();
        if (!flying || !into) return;
        flying->GetTransform().SetPosition(ArcPoint(start, into->GetTransform().Position(), value));
    });
    tween.OnComplete([this, item, pivotRef] {
        auto* flying = item.Get();
        // From here on the item hangs on the pivot and rides along without a tween.
        if (auto* into = pivotRef.Get(); flying && into) flying->GetTransform().SetParent(&into->GetTransform(), true);
        EndFlightOf(flying);
    });
    _flights.push_back({item, tween});
    _collectedTrash.push_back(item);
    // Checked after the item is listed, so the signal comes with the item that fills the tank:
    // with a MaxCapacity of 10 it is the tenth.
    if (IsMaxCapacity()) {
        RaiseTank(true);
        SetCharacterSucking(false);
    }
}

// Also drops records whose item no longer exists, so a null item is a valid argument and just
// clears those out.
void CharacterSuckerLogic::EndFlightOf(const Behaviours::TrashBehaviour* item) {
    std::erase_if(_flights, [item](const Flight& flight) { return !flight.Item.IsAlive() || flight.Item.Get() == item; });
}

// Trash leaving the trigger changes nothing, as it was taken or refused on entry. Anything that is
// neither trash nor puddle turns the effect off, the reverse of the entry.
void CharacterSuckerLogic::HandleSuckerExit(Engine::Collider& other) {
    auto& object = other.GetSceneObject();
    if (object.GetComponentInParent<Behaviours::TrashBehaviour>()) return;
    if (auto* puddle = object.GetComponentInParent<Behaviours::PuddleBehaviour>()) {
        std::erase_if(_puddlesInRange, [puddle](const auto& entry) { return entry.Get() == puddle; });
        return;
    }
    SetCharacterSucking(false);
}

// Lowers every puddle in reach by the same amount: at 0.5 per second and a frame of 0.02 seconds
// each loses 0.01. Puddles do not count towards the tank's capacity.
void CharacterSuckerLogic::SuckPuddlesEachFrame() {
    if (_puddlesInRange.empty()) return;
    const float amount = Engine::Time::DeltaTime() * _characterUpgradeLogic->CharacterDef().PuddleSuckPerSecond;
    // Used-up puddles are gathered first and removed afterwards, because erasing from the list
    // inside the loop over it would break the iteration.
    std::vector<Behaviours::PuddleBehaviour*> gone;
    for (const auto& entry : _puddlesInRange)
        if (auto* puddle = entry.Get(); puddle && puddle->UpdateLevel(amount)) gone.push_back(puddle);
    for (auto* puddle : gone) {
        std::erase_if(_puddlesInRange, [puddle](const auto& entry) { return entry.Get() == puddle; });
        Engine::Destroy(&puddle->GetSceneObject());
    }
    std::erase_if(_puddlesInRange, [](const auto& entry) { return !entry.IsAlive(); });
}

// Takes out the item collected last and makes the caller responsible for it. The result is null if
// the item was destroyed in the meantime. Throws on an empty tank, so ask HasItems first.
Behaviours::TrashBehaviour* CharacterSuckerLogic::GetItem() {
    if (!HasItems()) throw Engine::InvalidOperationException("The tank is empty");
    // Has to be tested before the item is removed: only the step from full to not full raises the
    // signal.
    if (IsMaxCapacity()) RaiseTank(false);
    auto* character = _characterUpgradeLogic->CarpetCharacter();
    if (character) character->VolumeTrashBin().GetTransform().SetLocalPosition(_originalVolumeTrashBin);
    _smallTrashPositionGenerator->Reset();
    _bigTrashPositionGenerator->Reset();
    auto item = _collectedTrash.back();
    _collectedTrash.pop_back();
    // An item can be taken out while still flying in; its inward tween is stopped so that it does
    // not pull against the flight to the facility.
    for (auto& flight : _flights)
        if (flight.Item.Get() == item.Get()) flight.Tween.Kill();
    EndFlightOf(item.Get());
    if (_collectedTrash.empty() && character) character->CloseRoof();
    return item.Get();
}

// ---- TrashFacilityLogic ----------------------------------------------------------------------

TrashFacilityLogic::TrashFacilityLogic() { DependencyScope::Game().Inject(*this); }

void TrashFacilityLogic::Inject(Engine::Di::Injector& injector) {
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneProvider = injector.Resolve<SceneProvider::MossquilSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _cashLogic = injector.Resolve<CashLogic>();
    _characterSuckerLogic = injector.Resolve<CharacterSuckerLogic>();
    _characterUpgradeLogic = injector.Resolve<CharacterUpgradeLogic>();
}

void TrashFacilityLogic::Initialize() {
    auto& trigger = _sceneProvider->TrashFacility().Trigger();
    _subscribeAggregator->ListenGameEvent(trigger.OnEnter(), ColliderHandler(this, &TrashFacilityLogic::HandleEnter));
    _subscribeAggregator->ListenGameEvent(trigger.OnExit(), ColliderHandler(this, &TrashFacilityLogic::HandleExit));
}

void TrashFacilityLogic::Terminate() {
    _taskAggregator->Terminate();
    _subscribeAggregator->ClearSubscriptions();
    Engine::Tweening::Kill(static_cast<const void*>(this));
}

void TrashFacilityLogic::HandleEnter(Engine::Collider&) {
    _taskAggregator->LaunchTask([this](const Token& token) { return ProcessUnsuckingAsync(token); });
}

void TrashFacilityLogic::HandleExit(Engine::Collider&) { _taskAggregator->Cancel(); }

// Detaches the item from its pivot first, so that the vehicle's movement no longer carries it,
// then flies it to the facility's pivot and destroys it on arrival.
void TrashFacilityLogic::FlyOut(Behaviours::TrashBehaviour& item) {
    auto& transform = item.GetTransform();
    transform.SetParent(nullptr, true);
    const glm::vec3 start = transform.Position();
    const glm::vec3 target = _sceneProvider->TrashFacility().PivotTrash().Position();
    Engine::Ref<Behaviours::TrashBehaviour> ref(&item);
    StartFlight(this, [ref, start, target](float value) {
        if (auto* flying = ref.Get()) flying->GetTransform().SetPosition(ArcPoint(start, target, value));
    }).OnComplete([ref] {
        if (auto* flying = ref.Get()) Engine::Destroy(&flying->GetSceneObject());
    });
}

// Empties the tank at a steady pace, waits, then sends out the cash piles earned. The token is
// taken by value because the coroutine runs on after the launching lambda has returned.
Task TrashFacilityLogic::ProcessUnsuckingAsync(Token token) {
    float accumulator = 0.0f;
    const float interval = Definitions::Seconds(_characterUpgradeLogic->CharacterDef().FacilityUnsuckItemInterval);
    std::int32_t piles = 0;
    const auto& game = _defs->Game;
    while (_characterSuckerLogic->HasItems()) {
        accumulator += Engine::Time::DeltaTime();
        // Keeps the pace independent of the frame rate. With an interval of 0.1 and a frame of
        // 0.25 seconds, three items leave and the accumulator ends at -0.05, which the next frame
        // makes up first. An interval of 0 empties the tank in one go.
        while (accumulator > 0.0f && _characterSuckerLogic->HasItems()) {
            accumulator -= interval;
            auto* item = _characterSuckerLogic->GetItem();
            if (item) FlyOut(*item);
            ++_facilityCapacity;
            // Both counters are members, so a remainder carries over between visits: with 10 items
            // per pile, 7 now and 3 next time earn one. The mark moves to the threshold and not to
            // the current count. With CashPilePerItems at 0, each item earns a pile.
            const std::int32_t owed = _lastCashedFacilityCapacity + game.CashPilePerItems;
            if (_facilityCapacity >= owed) {
                _lastCashedFacilityCapacity = owed;
                ++piles;
            }
        }
        Engine::Tasks::Wait frame = Engine::Tasks::WaitNextFrame(Engine::Tasks::LoopPhase::Regular, token);
        co_await frame;
    }
    Engine::Tasks::Wait delay = Engine::Tasks::WaitDelay(Definitions::Milliseconds(game.CashSpawnDelay), Engine::Tasks::DelayTime::Scaled, token);
    co_await delay;
    // The pause comes after each pile, so the first one appears as soon as the delay is over.
    for (std::int32_t i = 0; i < piles; ++i) {
        _cashLogic->GenerateCash();
        Engine::Tasks::Wait pause =
            Engine::Tasks::WaitDelay(Definitions::Milliseconds(game.CashSpawnInterval), Engine::Tasks::DelayTime::Scaled, token);
        co_await pause;
    }
}

} // namespace Games::Mossquil::Logic
