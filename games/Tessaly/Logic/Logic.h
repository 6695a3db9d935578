#pragma once
// Tessaly's managers. SceneBuildLogic fills every level's shelves once: copies of the main item
// on every place and the odd item on one main place drawn at random. LevelChangingLogic hands
// the view from one level's camera to the next. ItemSelectingLogic casts each touch into the
// scene and judges it. HotkeyExplosionLogic blows the current level's items apart on Q (debug).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"
#include "games/Tessaly/Definitions/Definitions.h"
#include "games/Tessaly/SceneProvider/TessalySceneProvider.h"

namespace Games::Tessaly::Logic {

// What one level was filled with.
class LevelItems {
public:
    LevelItems(Engine::SceneObject* wrongItem, std::vector<Engine::SceneObject*> items) : _wrongItem(wrongItem) {
        for (auto* item : items) _items.emplace_back(item);
    }

    Engine::SceneObject* WrongItem() const { return _wrongItem.Get(); }
    // One copy of the main item per place, in place order; copy 0 shares the odd item's place
    // and starts hidden. A destroyed copy reads as null.
    std::vector<Engine::SceneObject*> Items() const;
    std::size_t ItemCount() const { return _items.size(); }

private:
    Engine::Ref<Engine::SceneObject> _wrongItem;
    std::vector<Engine::Ref<Engine::SceneObject>> _items;
};

class SceneBuildLogic : public Core::Runtime::Initializables::IInitializable {
public:
    // Sizes the table of built levels from the definitions, which are loaded by then.
    SceneBuildLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~SceneBuildLogic() = default;

    void Initialize() override {}
    void Terminate() override {}

    // Lays out the level's shelves and fills them. An item key the catalogue lacks, an item size
    // that is not a positive finite number, a level without a scene level, or a level whose
    // shelves offer no place fails, and nothing is stored for the level.
    void BuildLevel(int level);

    int LevelCount() const { return static_cast<int>(_levelItems.size()); }
    // The built level; null for a level not built or outside the levels.
    const LevelItems* Level(int level) const;

private:
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneProvider::TessalySceneProvider> _sceneProvider;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::vector<std::optional<LevelItems>> _levelItems;
};

class LevelChangingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    // The priority one level step adds, so each change outbids the camera shown before.
    static constexpr int PriorityStep = 100;

    LevelChangingLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~LevelChangingLogic() = default;

    // Builds every level, from 0 up, in one go.
    void Initialize() override;
    void Terminate() override {}

    // To the next level when there is one; after the last level nothing happens.
    void ChangeLevel();
    // To any level of the definitions; another value is refused with an error in the console.
    void CheatChangeLevel(std::int32_t level);

    std::int32_t CurrentLevel() const { return _currentLevel; }
    Core::Runtime::Events::GameEvent<>& OnLevelChanged() { return _onLevelChanged; }

private:
    void ShowLevel(std::int32_t level);

    std::shared_ptr<SceneProvider::TessalySceneProvider> _sceneProvider;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::int32_t _currentLevel = 0;
    Core::Runtime::Events::GameEvent<> _onLevelChanged;
};

class ItemSelectingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
    using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
    static constexpr int MaxHits = 8;
    static constexpr std::chrono::milliseconds LevelChangeDelay{1000};

    ItemSelectingLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~ItemSelectingLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void HandleFingerDown(const Engine::Input::Finger& finger);

    std::int32_t ConsecutiveSelections() const { return _consecutiveSelections; }
    // Raised with the streak before this success is counted.
    Core::Runtime::Events::GameEvent<std::int32_t>& OnWrongItemSelected() { return _onWrongItemSelected; }
    Core::Runtime::Events::GameEvent<>& OnNormalItemSelected() { return _onNormalItemSelected; }

private:
    bool IsWrongItemHit(int hitCount) const;

    std::shared_ptr<SceneProvider::TessalySceneProvider> _sceneProvider;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<LevelChangingLogic> _levelChangingLogic;
    std::array<Engine::RaycastHit, MaxHits> _hits{};
    std::int32_t _consecutiveSelections = 0;
    Core::Runtime::Events::GameEvent<std::int32_t> _onWrongItemSelected;
    Core::Runtime::Events::GameEvent<> _onNormalItemSelected;
};

class HotkeyExplosionLogic : public Core::Runtime::Initializables::IInitializable {
public:
    using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
    // The mass of a body the explosion gives an item that has none.
    static constexpr float AddedMass = 0.5f;

    HotkeyExplosionLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~HotkeyExplosionLogic() = default;

    void Initialize() override;
    void Terminate() override;

    // Each frame: on Q, every item of the current level is pushed away from the level's centre.
    void HandleCheckKey();
    void Explode();

private:
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<LevelChangingLogic> _levelChangingLogic;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<SceneProvider::TessalySceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
};

} // namespace Games::Tessaly::Logic

GAMEHOST_TYPE_NAME(Games::Tessaly::Logic::SceneBuildLogic, "Games.Tessaly.Logic.SceneBuildLogic", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Logic::LevelChangingLogic, "Games.Tessaly.Logic.LevelChangingLogic", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Logic::ItemSelectingLogic, "Games.Tessaly.Logic.ItemSelectingLogic", "Tessaly");
GAMEHOST_TYPE_NAME(Games::Tessaly::Logic::HotkeyExplosionLogic, "Games.Tessaly.Logic.HotkeyExplosionLogic", "Tessaly");
