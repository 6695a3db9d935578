/*
 * Plays the opening and the turns as coroutines that wait for one phase before starting the next.
 * A click passes through HandleHexClicked, which launches RemoveHexAsync; that finds the group,
 * applies the hits, sinks and refills the tiles and moves the enemies. The _waveSwitching flag is
 * shared by the opening and the turns: it is raised before a task is launched and lowered as its
 * last step, so two sequences never change the field at once. Tasks and subscriptions go through
 * the aggregators, which lets Terminate end both.
 */
#include "games/Marrowby/Logic/WavesLogic.h"

#include <algorithm>
#include <map>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/WhenAll.h"

namespace Games::Marrowby::Logic {

using App::Runtime::DependencyInjection::DependencyScope;
using Engine::Tasks::Task;

WavesLogic::WavesLogic() { DependencyScope::Game().Inject(*this); }

void WavesLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _hexFieldLogic = injector.Resolve<HexFieldLogic>();
    _charactersLogic = injector.Resolve<CharactersLogic>();
    _obstaclesLogic = injector.Resolve<ObstaclesLogic>();
    _clickLogic = injector.Resolve<HexClickLogic>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneProvider = injector.Resolve<SceneProvider::MarrowbySceneProvider>();
}

void WavesLogic::Initialize() {
    _subscribeAggregator->ListenGameEvent(_clickLogic->OnHexClicked,
                                          Core::Runtime::Events::GameEvent<Behaviours::HexBehaviour*>::Handler(this, &WavesLogic::HandleHexClicked));
    // Raised before the launch, so a click that arrives before the opening has run its first line
    // is already ignored.
    _waveSwitching = true;
    _taskAggregator->LaunchTask([this](const Token& token) { return StartFirstWaveAsync(token); });
}

void WavesLogic::Terminate() {
    // Unsubscribing comes first, so that no click can launch a new turn once the running tasks
    // have been ended.
    _subscribeAggregator->ClearSubscriptions();
    _taskAggregator->Terminate();
}

void WavesLogic::HandleHexClicked(Behaviours::HexBehaviour* tile) {
    // The null test must stay ahead of CanBeClicked, which takes a reference. CanBeClicked throws
    // for a tile that is not on the field.
    if (_waveSwitching || !tile || !_hexFieldLogic->CanBeClicked(*tile)) return;
    _waveSwitching = true;
    // The tile travels as a Ref, not as a bare pointer, so RemoveHexAsync can tell whether it
    // still exists when the task runs.
    _taskAggregator->LaunchTask(
        [this](Engine::Ref<Behaviours::HexBehaviour>& tapped, const Token& token) { return RemoveHexAsync(tapped, token); },
        Engine::Ref<Behaviours::HexBehaviour>(tile));
}

Task WavesLogic::WaitAsync(double seconds, Token token) {
    // Scaled time makes these waits follow the game's time scale, so they slow down or stop with
    // it.
    Engine::Tasks::Wait wait = Engine::Tasks::WaitSeconds(seconds, Engine::Tasks::DelayTime::Scaled, token);
    co_await wait;
}

Task WavesLogic::StartFirstWaveAsync(Token token) {
    const auto& field = _defs->Field;
    // Held by reference that knows when the scene took the camera away.
    Engine::Ref<Engine::Render::VirtualCamera> closeUp(
        &Engine::Deref(_sceneProvider->VirtualCameraMarrowby(), "The scene has no close-up camera on the defender"));
    // The camera is looked up on each call because waits lie between the calls and the scene may
    // have dropped it meanwhile.
    auto setPriority = [&closeUp](int priority) {
        Engine::Deref(closeUp.Get(), "The close-up camera on the defender is gone").Priority = priority;
    };

    Task initial = WaitAsync(Definitions::Seconds(field.InitialWait), token);
    co_await initial;
    // The raised priority holds through both defender animations and is lowered before the
    // zoom-out wait, so the wave appears after the close-up has ended.
    setPriority(CloseUpPriority);
    Task zoomIn = WaitAsync(Definitions::Seconds(field.CameraZoomIn), token);
    co_await zoomIn;
    _obstaclesLogic->PlayMarrowbyAnimation();
    Task first = WaitAsync(Definitions::Seconds(field.MarrowbyWait1), token);
    co_await first;
    _obstaclesLogic->PlayMarrowbyAnimation();
    Task second = WaitAsync(Definitions::Seconds(field.MarrowbyWait2), token);
    co_await second;
    setPriority(RestPriority);
    Task zoomOut = WaitAsync(Definitions::Seconds(field.CameraZoomOut), token);
    co_await zoomOut;
    Task wave = SpawnWaveAsync(token);
    co_await wave;
    Task beforeMove = WaitAsync(Definitions::Seconds(field.MoveWait), token);
    co_await beforeMove;
    _obstaclesLogic->PlayMarrowbyAnimation();
    Task step = MoveCharactersAsync(token);
    co_await step;
    // The opening does not count as a turn: _waveIndex stays 0 and OnWaveChanged is not raised.
    _waveSwitching = false;
}

Task WavesLogic::SpawnWaveAsync(Token token) {
    const std::vector<Cell> places = _hexFieldLogic->GetWavePlaces();
    // The spawn tiles rotate as a warning, WarningSeconds before the enemies appear on them.
    // Together with AppearSeconds the wave takes 1.4 seconds.
    for (const auto& place : places) _hexFieldLogic->RotateHex(place);
    Task warning = WaitAsync(WarningSeconds, token);
    co_await warning;
    for (const auto& place : places) _charactersLogic->SpawnCharacter(_hexFieldLogic->GetPivotForCharacter(place), place);
    Task appear = WaitAsync(AppearSeconds, token);
    co_await appear;
}

Task WavesLogic::RemoveHexAsync(Engine::Ref<Behaviours::HexBehaviour> tile, Token token) {
    auto& tapped = Engine::Deref(tile.Get(), "The tapped tile is gone");
    auto group = _hexFieldLogic->FindAllWithTheSameType(_hexFieldLogic->GetPositionByHexBehaviour(tapped));
    // The hits are applied before anything sinks. The group is read again below for both sinking
    // and refilling, so any change this call makes to it reaches both.
    auto killed = _charactersLogic->ApplyActionsForCharactersAndModifyHexPositions(group);
    Task sinking = RemoveHexesAndKillCharactersAsync(group, killed, token);
    co_await sinking;
    std::vector<Cell> cells;
    cells.reserve(group.size());
    for (const auto& entry : group) cells.push_back(entry.Position);
    // The refill waits until the last tile has sunk, since it replaces the records that sinking
    // reads. It must also finish before the step, because GetPivotForCharacter throws on a cell
    // without a tile.
    Task refill = _hexFieldLogic->GenerateNewHexesAsync(std::move(cells), token);
    co_await refill;
    _obstaclesLogic->PlayMarrowbyAnimation();
    Task step = MoveCharactersAsync(token);
    co_await step;
    ++_waveIndex;
    // The first turn reports 1. Listeners run while the flag is still up, so a click raised from
    // inside one is ignored.
    OnWaveChanged.Invoke(_waveIndex);
    _waveSwitching = false;
}

Task WavesLogic::SinkAfterAsync(double delay, Cell cell, Token token) {
    // The first ring has delay 0 and starts sinking without any wait.
    if (delay > 0.0) {
        Task wait = WaitAsync(delay, token);
        co_await wait;
    }
    Task sink = _hexFieldLogic->MoveHexDownAsync(cell, token);
    co_await sink;
}

// The shared pointer is taken by value, which keeps the character's record alive through the
// delay.
Task WavesLogic::KillAfterAsync(double delay, std::shared_ptr<CharacterData> character, Token token) {
    if (delay > 0.0) {
        Task wait = WaitAsync(delay, token);
        co_await wait;
    }
    Task kill = _charactersLogic->KillCharacterAsync(std::move(character), token);
    co_await kill;
}

Task WavesLogic::RemoveHexesAndKillCharactersAsync(std::vector<HexSubPath> group, std::vector<std::shared_ptr<CharacterData>> killed,
                                                   Token token) {
    // Rings in ascending distance; within a ring, group order. Only the distances present form
    // rings, so the k-th ring present starts k ring intervals after the phase began.
    std::map<std::int32_t, std::vector<Cell>> rings;
    for (const auto& entry : group) rings[entry.Distance].push_back(entry.Position);
    std::vector<Task> running;
    int ring = 0;
    for (const auto& [distance, cells] : rings) {
        // Distances 0, 1 and 3 start at 0, 0.2 and 0.4 seconds: the counter follows the rings
        // present, so the missing distance 2 leaves no pause.
        const double delay = RingSeconds * ring++;
        for (const auto& cell : cells) {
            running.push_back(SinkAfterAsync(delay, cell, token));
            // A victim falls with its own cell's ring. The search stops at the first match, so one
            // character per cell is expected.
            auto victim = std::ranges::find_if(killed, [cell](const auto& character) { return character->Position == cell; });
            if (victim != killed.end()) running.push_back(KillAfterAsync(delay, *victim, token));
        }
    }
    Task all = Engine::Tasks::WhenAll(std::move(running));
    co_await all;
}

Task WavesLogic::MoveCharactersAsync(Token token) {
    std::vector<Task> running;
    for (const auto& move : _charactersLogic->GetNewPositionsOfCharacters()) {
        auto& pivot = _hexFieldLogic->GetPivotForCharacter(move.NewPosition());
        std::shared_ptr<ObstacleData> obstacle;
        // The obstacle is looked up before the move is started, and its removal then runs beside
        // the move instead of after it.
        bool blocked = _obstaclesLogic->HasObstacle(move.NewPosition(), obstacle);
        running.push_back(_charactersLogic->MoveCharacterAsync(move, pivot, token));
        if (blocked) running.push_back(_obstaclesLogic->RemoveObstacleAsync(obstacle, token));
    }
    // The step ends only when the slowest move or removal has ended, so a turn cannot close with
    // an enemy still under way.
    Task all = Engine::Tasks::WhenAll(std::move(running));
    co_await all;
}

} // namespace Games::Marrowby::Logic
