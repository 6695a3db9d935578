#pragma once
// Runs Marrowby in time: the opening sequence (close-up of the defender, the wave of enemies,
// their first step), then one turn per accepted tap: the tapped group is hit, sinks ring by ring
// and is refilled, the defender cheers and every enemy steps forward. Taps are accepted only
// while nothing runs.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/Marrowby/Logic/Characters.h"
#include "games/Marrowby/Logic/HexField.h"

namespace Games::Marrowby::Logic {

class WavesLogic : public Core::Runtime::Initializables::IInitializable {
public:
    using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
    using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
    using Token = Engine::Tasks::CancellationToken;

    static constexpr int CloseUpPriority = 100;
    static constexpr int RestPriority = 0;
    static constexpr double WarningSeconds = 1.0;
    static constexpr double AppearSeconds = 0.4;
    static constexpr double RingSeconds = 0.2;

    WavesLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~WavesLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void HandleHexClicked(Behaviours::HexBehaviour* tile);

    Engine::Tasks::Task StartFirstWaveAsync(Token token);
    Engine::Tasks::Task RemoveHexAsync(Engine::Ref<Behaviours::HexBehaviour> tile, Token token);
    Engine::Tasks::Task RemoveHexesAndKillCharactersAsync(std::vector<HexSubPath> group,
                                                          std::vector<std::shared_ptr<CharacterData>> killed, Token token);
    Engine::Tasks::Task MoveCharactersAsync(Token token);
    Engine::Tasks::Task SpawnWaveAsync(Token token);

    // Raised with the number of finished turns at the end of each turn.
    Core::Runtime::Events::GameEvent<std::int32_t> OnWaveChanged;

    std::int32_t WaveIndex() const { return _waveIndex; }
    bool IsWaveSwitching() const { return _waveSwitching; }

private:
    Engine::Tasks::Task SinkAfterAsync(double delay, Cell cell, Token token);
    Engine::Tasks::Task KillAfterAsync(double delay, std::shared_ptr<CharacterData> character, Token token);
    Engine::Tasks::Task WaitAsync(double seconds, Token token);

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<HexFieldLogic> _hexFieldLogic;
    std::shared_ptr<CharactersLogic> _charactersLogic;
    std::shared_ptr<ObstaclesLogic> _obstaclesLogic;
    std::shared_ptr<HexClickLogic> _clickLogic;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneProvider::MarrowbySceneProvider> _sceneProvider;
    std::int32_t _waveIndex = 0;
    bool _waveSwitching = false;
};

} // namespace Games::Marrowby::Logic

GAMEHOST_TYPE_NAME(Games::Marrowby::Logic::WavesLogic, "Games.Marrowby.Logic.WavesLogic", "Marrowby");
