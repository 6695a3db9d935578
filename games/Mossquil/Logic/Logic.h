#pragma once
// The cleaning game's managers: the trash spawned once, the cash counter and the cash piles,
// the vehicle chain and its upgrade, the swipe input and the driving, the suction with its bin
// tower, and the unloading at the trash facility.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "core/ui/UiManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/physics/Collider.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "engine/tween/Tween.h"
#include "games/Mossquil/Behaviours/Behaviours.h"
#include "games/Mossquil/MossquilTraits.h"

namespace Games::Mossquil::Logic {

using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Token = Engine::Tasks::CancellationToken;
using Initializable = Core::Runtime::Initializables::IInitializable;
using ResourceManager = Core::Runtime::ResourceStorage::ResourceManager;

// Seconds of every arc flight: suction, unloading and cash.
inline constexpr float FlightSeconds = 1.0f;
// Height of the arc at its middle, in metres.
inline constexpr float FlightArcHeight = 4.0f;

// A value tween from 0 to 1 over the flight's length, eased in and out, handing each value to
// the step; tagged with the owner.
Engine::Tweening::Tween StartFlight(const void* owner, std::function<void(float)> step);
// The arc of a flight: the straight blend by the clamped value, lifted by the arc at that value.
glm::vec3 ArcPoint(glm::vec3 from, glm::vec3 to, float value);

// ---- trash -----------------------------------------------------------------------------------

class TrashLogic : public Initializable {
public:
    static constexpr float PuddleRaise = 1.0f;

    TrashLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~TrashLogic() = default;

    // Scatters the trash of every dirt area, then of every puddle.
    void Initialize() override;
    void Terminate() override {}

private:
    struct Kind {
        std::string Key;
        const Definitions::TrashItemDef* Def = nullptr;
    };
    void Spawn(const std::vector<Kind>& kinds, Behaviours::VolumeBehaviour& volume, std::int32_t count, float raise);

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<ResourceManager> _resourceManager;
    std::shared_ptr<SceneProvider::MossquilSceneProvider> _sceneProvider;
};

// ---- cash ------------------------------------------------------------------------------------

class CashLogic : public Initializable {
public:
    static constexpr float PickUpDistance = 10.0f;
    static constexpr float PickedUpScale = 0.5f;

    CashLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~CashLogic() = default;

    void Initialize() override;
    void Terminate() override;

    // One pile out of the trash facility into the cash area.
    void GenerateCash();
    void NotifyUsedCash(std::int32_t cashUsed);
    // Adds, staying inside the 32-bit range.
    void AddCash(std::int64_t amount);

    std::int32_t Cash = 0;

private:
    void Land(Engine::Ref<Behaviours::CashBehaviour> pile);
    void PickUp(Engine::Ref<Behaviours::CashBehaviour> pile);
    // The point the pick-up flies to now: in front of the camera under the screen's cash label.
    std::optional<glm::vec3> CashLabelPoint() const;

    std::shared_ptr<SceneProvider::MossquilSceneProvider> _sceneProvider;
    std::shared_ptr<ResourceManager> _resourceManager;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<const Engine::ObjectTemplate> _cashObjectTemplate;
};

// ---- vehicle chain ---------------------------------------------------------------------------

class CharacterUpgradeLogic : public Initializable {
public:
    CharacterUpgradeLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~CharacterUpgradeLogic() = default;

    void Initialize() override;
    void Terminate() override;

    // Replaces the current vehicle with the next of the chain; with none left it does nothing.
    void CreateNextCharacter();
    void HandleEnterUpgradeFacility(Engine::Collider& collider);
    void HandleExitUpgradeFacility(Engine::Collider& collider);
    void Cheat_UpgradeToLastLevel();

    Behaviours::CarpetCharacterBehaviour* CarpetCharacter() const { return _carpetCharacter.Get(); }
    // The current vehicle's definition; fails before the first vehicle.
    const Definitions::CharacterDef& CharacterDef() const;
    const std::vector<std::pair<std::string, Definitions::CharacterDef>>& RemainingCharacters() const { return _characters; }

    Core::Runtime::Events::GameEvent<const Definitions::CharacterDef&> OnCharacterUpgradePossibilityOpen;
    Core::Runtime::Events::GameEvent<> OnCharacterUpgradePossibilityClosed;
    Core::Runtime::Events::GameEvent<> OnCharacterChanged;

private:
    std::shared_ptr<SceneProvider::MossquilSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<ResourceManager> _resourceManager;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<CashLogic> _cashLogic;
    Engine::Ref<Behaviours::CarpetCharacterBehaviour> _carpetCharacter;
    std::optional<Definitions::CharacterDef> _characterDef;
    std::vector<std::pair<std::string, Definitions::CharacterDef>> _characters;
};

// ---- input and driving -----------------------------------------------------------------------

class CharacterInputLogic : public Initializable {
public:
    static constexpr std::int32_t NoFinger = std::numeric_limits<std::int32_t>::min();
    static constexpr float Epsilon = 0.00001f;

    CharacterInputLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~CharacterInputLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void HandleFingerDown(const Engine::Input::Finger& finger);
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleFingerUp(const Engine::Input::Finger& finger);

    std::int32_t FingerIndex() const { return _fingerIndex; }
    glm::vec3 Direction{0.0f};

private:
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneProvider::MossquilSceneProvider> _sceneProvider;
    std::int32_t _fingerIndex = NoFinger;
};

class CharacterMovingLogic : public Initializable {
public:
    static constexpr float MinimumDirection = 0.1f;

    CharacterMovingLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~CharacterMovingLogic() = default;

    void Initialize() override;
    void Terminate() override;
    void UpdatePositionAndRotation();

private:
    std::shared_ptr<CharacterInputLogic> _characterInputLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneProvider::MossquilSceneProvider> _sceneProvider;
    std::shared_ptr<CharacterUpgradeLogic> _characterUpgradeLogic;
};

// ---- suction ---------------------------------------------------------------------------------

// Hands out the slots of one kind of item on the bin tower, in the bin volume's local space.
class TrashPositionGenerator {
public:
    explicit TrashPositionGenerator(bool small);
    void Inject(Engine::Di::Injector& injector);

    // A stored slot when there is one (newest first), else a new tower level.
    glm::vec3 GetNextPosition();
    void Reset() { _trashPositions.clear(); }
    std::size_t StoredCount() const { return _trashPositions.size(); }
    bool IsSmall() const { return _small; }

private:
    bool _small;
    std::vector<glm::vec3> _trashPositions;
    std::shared_ptr<CharacterUpgradeLogic> _characterUpgradeLogic;
};

class CharacterSuckerLogic : public Initializable {
public:
    static constexpr const char* PivotName = "TrashPivot";

    CharacterSuckerLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~CharacterSuckerLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void SetCharacterSucking(bool enabled);
    void HandleNewCharacter();
    void HandleSuckerEnter(Engine::Collider& other);
    void HandleSuckerExit(Engine::Collider& other);
    void SuckPuddlesEachFrame();
    // The newest item of the tank, its flight ended; only while HasItems.
    Behaviours::TrashBehaviour* GetItem();

    bool IsMaxCapacity() const;
    bool HasItems() const { return !_collectedTrash.empty(); }
    std::size_t Count() const { return _collectedTrash.size(); }
    bool IsPuddleInRange(const Behaviours::PuddleBehaviour* puddle) const;
    std::size_t FlightCount() const { return _flights.size(); }
    const TrashPositionGenerator& SmallGenerator() const { return *_smallTrashPositionGenerator; }
    const TrashPositionGenerator& BigGenerator() const { return *_bigTrashPositionGenerator; }

    Core::Runtime::Events::GameEvent<bool> OnTankOnMaxCapacity;

private:
    struct Flight {
        Engine::Ref<Behaviours::TrashBehaviour> Item;
        Engine::Tweening::Tween Tween;
    };
    void EndFlightOf(const Behaviours::TrashBehaviour* item);
    void RaiseTank(bool full);

    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<CharacterUpgradeLogic> _characterUpgradeLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneProvider::MossquilSceneProvider> _sceneProvider;

    std::vector<Engine::Ref<Behaviours::TrashBehaviour>> _collectedTrash;
    glm::vec3 _originalVolumeTrashBin{0.0f};
    std::vector<Engine::Ref<Behaviours::PuddleBehaviour>> _puddlesInRange;
    std::unique_ptr<TrashPositionGenerator> _smallTrashPositionGenerator;
    std::unique_ptr<TrashPositionGenerator> _bigTrashPositionGenerator;
    std::vector<Flight> _flights;
    Engine::Ref<Behaviours::TriggerBypasser> _subscribedSucker;
    bool _lastTankSignal = false;
};

// ---- unloading -------------------------------------------------------------------------------

class TrashFacilityLogic : public Initializable {
public:
    TrashFacilityLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~TrashFacilityLogic() = default;

    void Initialize() override;
    void Terminate() override;

    std::int32_t FacilityCapacity() const { return _facilityCapacity; }
    std::int32_t LastCashedFacilityCapacity() const { return _lastCashedFacilityCapacity; }

private:
    void HandleEnter(Engine::Collider& collider);
    void HandleExit(Engine::Collider& collider);
    Engine::Tasks::Task ProcessUnsuckingAsync(Token token);
    void FlyOut(Behaviours::TrashBehaviour& item);

    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneProvider::MossquilSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<CashLogic> _cashLogic;
    std::shared_ptr<CharacterSuckerLogic> _characterSuckerLogic;
    std::shared_ptr<CharacterUpgradeLogic> _characterUpgradeLogic;
    std::int32_t _facilityCapacity = 0;
    std::int32_t _lastCashedFacilityCapacity = 0;
};

} // namespace Games::Mossquil::Logic

GAMEHOST_TYPE_NAME(Games::Mossquil::Logic::TrashLogic, "Games.Mossquil.Logic.TrashLogic", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Logic::CashLogic, "Games.Mossquil.Logic.CashLogic", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Logic::CharacterUpgradeLogic, "Games.Mossquil.Logic.CharacterUpgradeLogic", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Logic::CharacterInputLogic, "Games.Mossquil.Logic.CharacterInputLogic", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Logic::CharacterMovingLogic, "Games.Mossquil.Logic.CharacterMovingLogic", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Logic::CharacterSuckerLogic, "Games.Mossquil.Logic.CharacterSuckerLogic", "Mossquil");
GAMEHOST_TYPE_NAME(Games::Mossquil::Logic::TrashFacilityLogic, "Games.Mossquil.Logic.TrashFacilityLogic", "Mossquil");
