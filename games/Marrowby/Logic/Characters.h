/*
 * Declares the records for enemies, planned steps and obstacles, and the three logic classes that
 * own or report them. A turn takes a group of cells through
 * ApplyActionsForCharactersAndModifyHexPositions, hands the killed to KillCharacterAsync, and
 * plans steps with GetNewPositionsOfCharacters before MoveCharacterAsync carries them out. Records
 * are shared pointers, so a running coroutine can outlast an entry's removal from its list, while
 * figures are held through Refs because the scene owns them.
 */
#pragma once
// What stands on the field and how the player touches it: the live enemies, the obstacle wall
// with the defender behind it, and the tap that picks a tile.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/Marrowby/Behaviours/Behaviours.h"
#include "games/Marrowby/Definitions/Definitions.h"
#include "games/Marrowby/Logic/HexField.h"
#include "games/Marrowby/SceneProvider/MarrowbySceneProvider.h"

namespace Games::Marrowby::Logic {

// One live enemy.
class CharacterData {
public:
    CharacterData(std::string type, Behaviours::CharacterBehaviour* behaviour, Cell position, std::int32_t health)
        : _type(std::move(type)), _behaviour(behaviour), Position(position), Health(health) {}

    const std::string& Type() const { return _type; }
    // Null once the figure is destroyed, so test it before use.
    Behaviours::CharacterBehaviour* Behaviour() const { return _behaviour.Get(); }

private:
    std::string _type;
    Engine::Ref<Behaviours::CharacterBehaviour> _behaviour;

public:
    // Still the old cell while a hop is running; MoveCharacterAsync changes it after landing. Hits
    // are matched against this value, not against where the figure is drawn.
    Cell Position;
    // Falls by one per hit and is not clamped: a start value of 3 takes three hits, while 1, 0 or
    // less dies at the first.
    std::int32_t Health;
};

// A planned step; NewPosition may be the enemy's own cell.
class CharacterMoveData {
public:
    CharacterMoveData(std::shared_ptr<CharacterData> character, Cell newPosition)
        : _character(std::move(character)), _newPosition(newPosition) {}
    // Shares ownership, so a plan stays usable after the enemy has left the live list.
    const std::shared_ptr<CharacterData>& Character() const { return _character; }
    Cell NewPosition() const { return _newPosition; }

private:
    std::shared_ptr<CharacterData> _character;
    Cell _newPosition;
};

// Ties a standing obstacle to its cell, which is fixed for its lifetime.
class ObstacleData {
public:
    ObstacleData(Behaviours::ObstacleBehaviour* behaviour, Cell position) : _behaviour(behaviour), _position(position) {}
    Behaviours::ObstacleBehaviour* Behaviour() const { return _behaviour.Get(); }
    Cell Position() const { return _position; }

private:
    Engine::Ref<Behaviours::ObstacleBehaviour> _behaviour;
    Cell _position;
};

// Owns the live enemies. It is built from the game scope, so that scope has to exist before
// construction.
class CharactersLogic : public Core::Runtime::Initializables::IInitializable {
public:
    // Peak height of a hop above the straight line between the two pivots.
    static constexpr float JumpOffset = 0.2f;
    static constexpr float MoveSeconds = 1.0f;
    // How long a killed enemy's cell stays occupied, in scaled time, so slowing the game lengthens
    // it.
    static constexpr float KillSeconds = 1.0f;

    CharactersLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~CharactersLogic() = default;

    // Drops as soon as a hit kills, before KillCharacterAsync has finished its wait.
    std::int32_t LiveCharacters() const { return static_cast<std::int32_t>(_characters.size()); }
    // Refers to the live list itself; a spawn or a kill while iterating over it invalidates the
    // iteration.
    const std::vector<std::shared_ptr<CharacterData>>& Characters() const { return _characters; }

    // Nothing to prepare: enemies arrive one by one through SpawnCharacter.
    void Initialize() override {}
    // Stops the move tweens.
    void Terminate() override;

    // Takes one health from every enemy on a group cell and takes the cells of the survivors out
    // of the group; answers the enemies killed, in group order.
    std::vector<std::shared_ptr<CharacterData>> ApplyActionsForCharactersAndModifyHexPositions(std::vector<HexSubPath>& group);
    Engine::Tasks::Task KillCharacterAsync(std::shared_ptr<CharacterData> character, Engine::Tasks::CancellationToken token);
    std::vector<CharacterMoveData> GetNewPositionsOfCharacters() const;
    // Throws if the enemy's figure is already gone when the move starts.
    Engine::Tasks::Task MoveCharacterAsync(CharacterMoveData move, Engine::Transform& newPivot, Engine::Tasks::CancellationToken token);
    void SpawnCharacter(Engine::Transform& pivot, Cell cell);

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<HexFieldLogic> _hexFieldLogic;
    // In spawn order, which is also the order of planned moves.
    std::vector<std::shared_ptr<CharacterData>> _characters;
};

// Owns the obstacles and finds the defender's figure; both are created once, in Initialize.
class ObstaclesLogic : public Core::Runtime::Initializables::IInitializable {
public:
    // Must be a key of the Characters definitions, or Initialize throws. Only the template of that
    // entry is used here, not its StartHealth or Enemy flag.
    static constexpr const char* DefenderKey = "Marrowby";
    // Delay in scaled seconds between asking for a removal and the obstacle leaving the scene and
    // the list.
    static constexpr float RemoveSeconds = 0.5f;

    ObstaclesLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~ObstaclesLogic() = default;

    // Places the obstacle wall and the defender.
    void Initialize() override;
    void Terminate() override {}

    // The first standing obstacle on the cell.
    bool HasObstacle(Cell cell, std::shared_ptr<ObstacleData>& obstacle) const;
    Engine::Tasks::Task RemoveObstacleAsync(std::shared_ptr<ObstacleData> obstacle, Engine::Tasks::CancellationToken token);
    void PlayMarrowbyAnimation();

    const std::vector<std::shared_ptr<ObstacleData>>& Obstacles() const { return _obstacles; }
    // Null before Initialize and after the figure is destroyed.
    Behaviours::CharacterBehaviour* Defender() const { return _defenderBehaviour.Get(); }

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<HexFieldLogic> _hexFieldLogic;
    std::shared_ptr<PositionsHelperLogic> _positionsHelperLogic;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::vector<std::shared_ptr<ObstacleData>> _obstacles;
    Engine::Ref<Behaviours::CharacterBehaviour> _defenderBehaviour;
};

// Translates finger presses into tile clicks. It keeps no state of its own and leaves it to the
// listeners to decide what a click means.
class HexClickLogic : public Core::Runtime::Initializables::IInitializable {
public:
    using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;

    HexClickLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~HexClickLogic() = default;

    // Starts listening; no clicks are reported before this call.
    void Initialize() override;
    // Clears the aggregator's subscriptions without naming a handler, so presses stop arriving
    // here.
    void Terminate() override;

    void HandleFingerDown(const Engine::Input::Finger& finger);

    // Listeners get a tile that is not null, but the pointer does not keep the tile alive, so hold
    // it through a Ref if it is needed later.
    Core::Runtime::Events::GameEvent<Behaviours::HexBehaviour*> OnHexClicked;

private:
    std::shared_ptr<SceneProvider::MarrowbySceneProvider> _sceneProvider;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
};

} // namespace Games::Marrowby::Logic

GAMEHOST_TYPE_NAME(Games::Marrowby::Logic::CharactersLogic, "Games.Marrowby.Logic.CharactersLogic", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Logic::ObstaclesLogic, "Games.Marrowby.Logic.ObstaclesLogic", "Marrowby");
GAMEHOST_TYPE_NAME(Games::Marrowby::Logic::HexClickLogic, "Games.Marrowby.Logic.HexClickLogic", "Marrowby");
