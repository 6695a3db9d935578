#pragma once
// The conveyor: plays the waves one after another, each through the mode of its kind. A bucket
// wave brings up the bucket and dips the riding objects while the player holds the bucket
// control; a pipe wave brings down the tap and up the belt; the final wave brings up the stand
// and flies every object to its place. Props of the old kind leave and those of the new kind
// arrive between waves.
#include <map>
#include <memory>

#include <glm/vec3.hpp>

#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Task.h"
#include "games/Quendra/Logic/Logic.h"

namespace Games::Quendra::Logic::Conveyor {

class ConveyorLogic;

class ConveyorMode {
public:
    static constexpr const char* FinalWaveMessage = "It's mustn't be called because wave is final!";

    explicit ConveyorMode(ConveyorLogic& tweenOwner);
    virtual ~ConveyorMode() = default;

    // What every tween of the mode is tagged with: the conveyor logic that made it.
    const void* TweenOwner() const { return _tweenOwner; }

    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void ContinueWithSameTypeWave() = 0;
    virtual Engine::Tasks::Task MoveConveyorAsync(Token token) = 0;

protected:
    // Shows the prop at its home position shifted, then brings it home over 1 s (out-bounce).
    void MoveInItem(Engine::SceneObject& item, glm::vec3 offScreenShift);
    // Takes the prop from where it is by the shift over 1 s (out-quad), then hides it.
    void MoveOutItem(Engine::SceneObject& item, glm::vec3 offScreenShift);

    ConveyorLogic& _conveyorLogic;
    const void* _tweenOwner;
    std::shared_ptr<SceneProvider::QuendraSceneProvider> _sceneProvider;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
};

class ConveyorBucketMode : public ConveyorMode, public std::enable_shared_from_this<ConveyorBucketMode> {
public:
    static constexpr glm::vec3 OffScreenShift{0.0f, -2.0f, 0.0f};

    ConveyorBucketMode(ConveyorLogic& tweenOwner, std::shared_ptr<const Definitions::ConveyorBucketWaveDef> waveDef);

    void Activate() override;
    void Deactivate() override;
    void ContinueWithSameTypeWave() override;
    Engine::Tasks::Task MoveConveyorAsync(Token token) override;

    bool PushingDown() const { return _pushingDown; }
    void SetPushingDown(bool pushingDown) { _pushingDown = pushingDown; }
    const Definitions::ConveyorBucketWaveDef& WaveDef() const { return *_bucketWaveDef; }

private:
    void SetBucketColor();

    std::shared_ptr<const Definitions::ConveyorBucketWaveDef> _bucketWaveDef;
    bool _pushingDown = false;
    std::shared_ptr<BucketPaintLogic> _bucketPaintLogic;
};

class ConveyorPipeMode : public ConveyorMode {
public:
    static constexpr glm::vec3 PaintTapOffScreenShift{0.0f, 2.0f, 0.0f};
    static constexpr glm::vec3 ConveyorLineOffScreenShift{0.0f, -2.0f, 0.0f};

    ConveyorPipeMode(ConveyorLogic& tweenOwner, std::shared_ptr<const Definitions::ConveyorPipeWaveDef> waveDef);

    void Activate() override;
    void Deactivate() override;
    void ContinueWithSameTypeWave() override {}
    Engine::Tasks::Task MoveConveyorAsync(Token token) override;

private:
    std::shared_ptr<const Definitions::ConveyorPipeWaveDef> _pipeWaveDef;
    std::shared_ptr<PipePaintLogic> _pipePaintLogic;
};

class ConveyorFinalMode : public ConveyorMode {
public:
    static constexpr glm::vec3 OffScreenShift{0.0f, -2.0f, 0.0f};
    static constexpr float FlightSeconds = 2.0f;

    explicit ConveyorFinalMode(ConveyorLogic& tweenOwner);

    void Activate() override;
    void Deactivate() override;
    void ContinueWithSameTypeWave() override;
    Engine::Tasks::Task MoveConveyorAsync(Token token) override;

private:
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _rotations;
};

class ConveyorLogic : public Initializable {
public:
    using WaveEvent = Core::Runtime::Events::GameEvent<std::shared_ptr<const Definitions::ConveyorWaveDef>>;
    static constexpr float PropMoveSeconds = 1.0f;

    ConveyorLogic();
    void Inject(Engine::Di::Injector& injector);
    virtual ~ConveyorLogic() = default;

    void Initialize() override;
    void Terminate() override;

    void StartObjectsPushingDown();
    void StopObjectsPushingDown();

    std::shared_ptr<ConveyorMode> CreateConveyorMode(const std::shared_ptr<const Definitions::ConveyorWaveDef>& conveyorWaveDef);
    Engine::Tasks::Task StartConveyorLogicAsync(Token token);

    const std::shared_ptr<ConveyorMode>& CurrentMode() const { return _conveyorMode; }
    // The wave index the sequence is at (-1 before the first, the wave count once done).
    int WaveIndex() const { return _waveIndex; }
    bool IsDone() const { return _done; }

    // Where a prop stood before its first move.
    glm::vec3 HomeOf(Engine::SceneObject& prop);

    WaveEvent OnWaveStarted;

private:
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneProvider::QuendraSceneProvider> _sceneProvider;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<ConveyorMode> _conveyorMode;
    std::map<const Engine::SceneObject*, glm::vec3> _homes;
    int _waveIndex = -1;
    bool _done = false;
};

} // namespace Games::Quendra::Logic::Conveyor

GAMEHOST_TYPE_NAME(Games::Quendra::Logic::Conveyor::ConveyorLogic, "Games.Quendra.Logic.Conveyor.ConveyorLogic", "Quendra");
