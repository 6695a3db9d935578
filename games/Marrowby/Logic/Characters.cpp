/*
 * Runs the pieces on the hex field: it spawns, wounds, kills and moves enemies, builds the
 * obstacles and the defender, and turns a finger press into a tile event. The enemy and obstacle
 * classes keep their own lists of live pieces and mirror most changes into the shared
 * HexFieldLogic as an occupy reason per cell, so list and field have to be changed together. Work
 * that takes time is a coroutine: it waits or tweens first and settles the cell or the list
 * afterwards. Figures belong to the scene and can vanish during such a wait, which is why they are
 * looked up again after it.
 */
#include "games/Marrowby/Logic/Characters.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/helpers/EnumerableExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tween/Tweening.h"
#include "support/definitions/DefinitionErrors.h"

namespace Games::Marrowby::Logic {

using App::Runtime::DependencyInjection::DependencyScope;

// ---- CharactersLogic -------------------------------------------------------------------------

CharactersLogic::CharactersLogic() { DependencyScope::Game().Inject(*this); }

// Reached from the constructor through the game scope, so the services are in place before
// Initialize or a spawn uses them.
void CharactersLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _hexFieldLogic = injector.Resolve<HexFieldLogic>();
}

// The id is this object's address, the same one MoveCharacterAsync gives its tweens; the two must
// stay equal or running hops would outlive the logic.
void CharactersLogic::Terminate() { Engine::Tweening::Kill(static_cast<const void*>(this)); }

// Picks a random enemy type, hangs its figure under the pivot and only then records it. The cell
// is marked last, so a missing definition or a broken template throws with neither the list nor
// the field changed.
void CharactersLogic::SpawnCharacter(Engine::Transform& pivot, Cell cell) {
    std::vector<std::string> enemies;
    for (const auto& [key, character] : _defs->Characters.Characters) {
        if (character.Enemy) enemies.push_back(key);
    }
    // Without this check the random pick below would have nothing to choose from.
    if (enemies.empty()) throw Engine::InvalidOperationException("Characters has no entry whose Enemy is true");
    auto key = Core::Runtime::Helpers::GetRandomElement(enemies);
    const auto& definition = _defs->Characters.Characters.at(key);
    auto objectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(
        DefinitionsCore::Runtime::RequireResourceName(definition.ObjectTemplate, "Definitions/Marrowby/Characters", "Characters." + key + ".ObjectTemplate"));
    auto* figure = objectTemplate->Instantiate(&pivot.GetSceneObject());
    // Zero in the parent's space puts the figure exactly on the pivot, whatever position the
    // template was saved with.
    figure->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    auto* behaviour = figure->GetComponent<Behaviours::CharacterBehaviour>();
    if (!behaviour) {
        // The instance is already in the scene at this point, so it has to be removed before
        // throwing or it would stay there without an owner.
        Engine::Destroy(figure);
        throw Engine::InvalidOperationException("The figure template " + definition.ObjectTemplate + " has no CharacterBehaviour");
    }
    _characters.push_back(std::make_shared<CharacterData>(key, behaviour, cell, definition.StartHealth));
    _hexFieldLogic->ChangePositionOccupyReason(cell, OccupyReason::Character);
}

// Each group entry is matched to an enemy by cell. With Health 2 the enemy drops to 1, plays its
// hit and its cell leaves the group; with Health 1 it drops to 0, moves from the live list to the
// result and its cell stays in the group. The field is not touched here: KillCharacterAsync frees
// the cell later.
std::vector<std::shared_ptr<CharacterData>> CharactersLogic::ApplyActionsForCharactersAndModifyHexPositions(
    std::vector<HexSubPath>& group) {
    std::vector<std::shared_ptr<CharacterData>> killed;
    std::vector<HexSubPath> spared;
    for (const auto& entry : group) {
        auto found = std::ranges::find_if(_characters, [&entry](const auto& character) { return character->Position == entry.Position; });
        // A cell without an enemy stays in the group unchanged.
        if (found == _characters.end()) continue;
        // Copies the pointer, because the erase below invalidates the iterator and may drop the
        // list's last hold on the enemy.
        auto character = *found;
        character->Health -= 1;
        if (character->Health <= 0) {
            killed.push_back(character);
            _characters.erase(found);
        } else {
            spared.push_back(entry);
            // A tap that only wounds must be seen.
            if (auto* behaviour = character->Behaviour()) behaviour->PlayHit();
        }
    }
    // Done after the loop, since removing entries while iterating over the group would invalidate
    // the iteration.
    std::erase_if(group, [&spared](const HexSubPath& entry) { return std::ranges::find(spared, entry) != spared.end(); });
    return killed;
}

// Expects an enemy that has already left the live list. The shared pointer is taken by value so
// the coroutine keeps the data alive through the wait; the cell stays marked as occupied until the
// wait is over. The figure itself is not destroyed here.
Engine::Tasks::Task CharactersLogic::KillCharacterAsync(std::shared_ptr<CharacterData> character, Engine::Tasks::CancellationToken token) {
    Engine::Tasks::Wait wait = Engine::Tasks::WaitSeconds(KillSeconds, Engine::Tasks::DelayTime::Scaled, token);
    co_await wait;
    _hexFieldLogic->ChangePositionOccupyReason(character->Position, OccupyReason::None);
}

// Only plans: no enemy moves and no cell is reserved. The result follows the order of the live
// list, and each entry shares ownership of its enemy.
std::vector<CharacterMoveData> CharactersLogic::GetNewPositionsOfCharacters() const {
    std::vector<CharacterMoveData> moves;
    moves.reserve(_characters.size());
    for (const auto& character : _characters) moves.emplace_back(character, _hexFieldLogic->GetPlaceForMovingForward(character->Position));
    return moves;
}

// Hops the figure to the new pivot in one second, then updates the parent, the stored cell and the
// field. The old cell is cleared at the start and the new one marked at the end; with that order a
// move to the enemy's own cell still finishes with the cell marked.
Engine::Tasks::Task CharactersLogic::MoveCharacterAsync(CharacterMoveData move, Engine::Transform& newPivot,
                                                        Engine::Tasks::CancellationToken token) {
    auto character = move.Character();
    auto& behaviour = Engine::Deref(character->Behaviour(), "The enemy's figure is gone");
    // References to scene objects may dangle once the coroutine suspends, so both ends are held as
    // Refs and asked again after the tween.
    Engine::Ref<Engine::SceneObject> figure(&behaviour.GetSceneObject());
    Engine::Ref<Engine::SceneObject> pivot(&newPivot.GetSceneObject());
    // Both ends are sampled once, so a pivot that shifts during the hop is not followed until the
    // figure is parented to it.
    const glm::vec3 start = behaviour.GetTransform().Position();
    const glm::vec3 finish = newPivot.Position();
    _hexFieldLogic->ChangePositionOccupyReason(character->Position, OccupyReason::None);
    behaviour.PlayAnimation();

    // Shared, so the tween never reaches into a routine frame that is already gone.
    auto progress = std::make_shared<float>(0.0f);
    auto tween = Engine::Tweening::To([progress] { return *progress; },
                                      [figure, start, finish, progress](float t) {
                                          *progress = t;
                                          auto* alive = figure.Get();
                                          // The figure may be destroyed in mid-hop; the tween then
                                          // runs on without effect.
                                          if (!alive) return;
                                          float along = std::clamp(t, 0.0f, 1.0f);
                                          // Half a sine wave over the eased progress: 0 at both
                                          // ends and JumpOffset in the middle. After a quarter of
                                          // the time the ease gives t = 0.125, so the figure is an
                                          // eighth of the way along and about 0.077 up.
                                          float hop = std::sin(std::numbers::pi_v<float> * t) * JumpOffset;
                                          alive->GetTransform().SetPosition(start + (finish - start) * along + glm::vec3(0.0f, hop, 0.0f));
                                      },
                                      1.0f, MoveSeconds)
                     .SetEase(Engine::Tweening::Ease::InOutQuad)
                     .SetId(static_cast<const void*>(this));
    Engine::Tasks::Task moving = tween.AwaitCompletion(token);
    co_await moving;

    auto* aliveFigure = figure.Get();
    auto* alivePivot = pivot.Get();
    if (aliveFigure && alivePivot) aliveFigure->GetTransform().SetParent(&alivePivot->GetTransform(), true);
    // Runs even if the figure or the pivot is gone, so the enemy's cell and the field keep
    // agreeing.
    character->Position = move.NewPosition();
    _hexFieldLogic->ChangePositionOccupyReason(move.NewPosition(), OccupyReason::Character);
}

// ---- ObstaclesLogic --------------------------------------------------------------------------

ObstaclesLogic::ObstaclesLogic() { DependencyScope::Game().Inject(*this); }

void ObstaclesLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _hexFieldLogic = injector.Resolve<HexFieldLogic>();
    _positionsHelperLogic = injector.Resolve<PositionsHelperLogic>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

// Needs the field logic to know its obstacle and defender places already. Each obstacle place gets
// a randomly chosen obstacle; the defender comes last and is kept apart from the enemies, so it is
// neither counted nor hit as one.
void ObstaclesLogic::Initialize() {
    std::vector<std::string> keys;
    for (const auto& entry : _defs->Obstacles.Obstacles) keys.push_back(entry.first);
    for (const auto& place : _hexFieldLogic->GetObstaclePlaces()) {
        // The template is the one named by the key; the record's ObjectTemplate is not read.
        auto name = Core::Runtime::Helpers::GetRandomElement(keys);
        auto objectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(name);
        auto* object = objectTemplate->Instantiate();
        object->GetTransform().SetPosition(_positionsHelperLogic->GetPositionOnField(place, 0.0f));
        auto* behaviour = object->GetComponent<Behaviours::ObstacleBehaviour>();
        if (!behaviour) {
            Engine::Destroy(object);
            throw Engine::InvalidOperationException("The obstacle template " + name + " has no ObstacleBehaviour");
        }
        _obstacles.push_back(std::make_shared<ObstacleData>(behaviour, place));
        _hexFieldLogic->ChangePositionOccupyReason(place, OccupyReason::Obstacle);
    }

    const auto& characters = _defs->Characters.Characters;
    // Looked up with find so that a missing entry is reported with the definition file and key,
    // which at() would not name.
    auto defender = characters.find(DefenderKey);
    if (defender == characters.end())
        throw Engine::KeyNotFoundException(DefinitionsCore::Runtime::DefinitionErrorText("Definitions/Marrowby/Characters", std::string("Characters.") + DefenderKey,
                                                                                 std::string("The given key '") + DefenderKey +
                                                                                     "' was not present in Characters."));
    auto objectTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(DefinitionsCore::Runtime::RequireResourceName(
        defender->second.ObjectTemplate, "Definitions/Marrowby/Characters", std::string("Characters.") + DefenderKey + ".ObjectTemplate"));
    auto* object = objectTemplate->Instantiate();
    auto place = _hexFieldLogic->GetDefenderPlace();
    object->GetTransform().SetPosition(_positionsHelperLogic->GetPositionOnField(place, 0.0f));
    auto* behaviour = object->GetComponent<Behaviours::CharacterBehaviour>();
    if (!behaviour) {
        Engine::Destroy(object);
        throw Engine::InvalidOperationException("The figure template " + defender->second.ObjectTemplate + " has no CharacterBehaviour");
    }
    _defenderBehaviour = behaviour;
    _hexFieldLogic->ChangePositionOccupyReason(place, OccupyReason::Defender);
}

// The out parameter is overwritten on a miss too: it becomes null, so a caller cannot keep an
// earlier result.
bool ObstaclesLogic::HasObstacle(Cell cell, std::shared_ptr<ObstacleData>& obstacle) const {
    auto found = std::ranges::find_if(_obstacles, [cell](const auto& entry) { return entry->Position() == cell; });
    obstacle = found == _obstacles.end() ? nullptr : *found;
    return obstacle != nullptr;
}

// The obstacle stays in the list during the wait, so HasObstacle still finds it for that half
// second. The by-value pointer keeps it alive, and erasing one that is already off the list does
// nothing.
Engine::Tasks::Task ObstaclesLogic::RemoveObstacleAsync(std::shared_ptr<ObstacleData> obstacle, Engine::Tasks::CancellationToken token) {
    Engine::Tasks::Wait wait = Engine::Tasks::WaitSeconds(RemoveSeconds, Engine::Tasks::DelayTime::Scaled, token);
    co_await wait;
    if (auto* behaviour = obstacle->Behaviour()) Engine::Destroy(&behaviour->GetSceneObject());
    std::erase(_obstacles, obstacle);
}

// Throws if called before Initialize has placed the defender.
void ObstaclesLogic::PlayMarrowbyAnimation() {
    Engine::Deref(_defenderBehaviour.Get(), "The defender is not placed").PlayAnimation();
}

// ---- HexClickLogic ---------------------------------------------------------------------------

HexClickLogic::HexClickLogic() { DependencyScope::Game().Inject(*this); }

void HexClickLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::MarrowbySceneProvider>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
}

void HexClickLogic::Initialize() {
    _subscribeAggregator->ListenFingerDown(SubscribeAggregator::FingerHandler(this, &HexClickLogic::HandleFingerDown));
}

void HexClickLogic::Terminate() { _subscribeAggregator->ClearSubscriptions(); }

// Casts a ray from the pressed point and reports the tile it strikes. A press that started on the
// interface, a missing camera, a ray that hits nothing and a hit on something other than a tile
// all end quietly without an event.
void HexClickLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    if (finger.StartedOverGui) return;
    auto* camera = _sceneProvider->Camera();
    if (!camera) return;
    // Read on every press, so a resized or rotated screen still gives the right ray.
    glm::vec2 screenSize{static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
    auto ray = camera->ScreenPointToRay(finger.ScreenPosition, screenSize);
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(ray, hit)) return;
    auto* collider = hit.GetCollider();
    if (!collider) return;
    // The collider may sit on a child of the tile, so the search goes up through the parents.
    auto* tile = collider->GetSceneObject().GetComponentInParent<Behaviours::HexBehaviour>();
    if (tile) OnHexClicked.Invoke(tile);
}

} // namespace Games::Marrowby::Logic
