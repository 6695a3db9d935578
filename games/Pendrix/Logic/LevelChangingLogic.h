#pragma once
// Builds the first stage at start and runs the transitions after a full box was confirmed:
// within a stage the box closes with its lid, fades and the tower rises by one box; after the
// last level of a stage the win dialog shows and the next stage is built.
#include <memory>

#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "core/ui/UiManager.h"
#include "engine/di/Injector.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/Pendrix/Analytics/Analytics.h"
#include "games/Pendrix/Logic/FeedbackLogic.h"
#include "games/Pendrix/Logic/SceneBuilding.h"
#include "games/Pendrix/UserState/UserState.h"

namespace Games::Pendrix::Logic {

class LevelChangingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* CloseFromLeft = "CloseFromLeft";
    static constexpr const char* CloseFromRight = "CloseFromRight";
    static constexpr const char* ParticlesName = "ParticlesLunchboxClosing";
    static constexpr const char* DialogWinName = "DialogWin";

    // Takes its collaborators from DependencyScope::Game.
    LevelChangingLogic();
    void Inject(Engine::Di::Injector& injector);

    // Builds the current stage.
    void Initialize() override;
    // Stops a running transition silently and kills the tweens tagged with this object.
    void Terminate() override;

    // Counters, 3D baskets, OnLevelChanged, then the tower.
    void BuildStage();
    bool CanChangeLevel() const;
    void ChangeLevel();
    void ChangeStage();
    // A transition is running; the next one waits for none (the screen hides continue meanwhile).
    bool IsChanging() const { return *_changing; }

    Core::Runtime::Events::GameEvent<>& OnLunchBoxClosed() { return _onLunchBoxClosed; }
    Core::Runtime::Events::GameEvent<>& OnLevelChanged() { return _onLevelChanged; }

private:
    Engine::Tasks::Task ChangeLevelAnimationAsync(Engine::Tasks::CancellationToken token);
    Engine::Tasks::Task ChangeStageAnimationAsync(Engine::Tasks::CancellationToken token);

    std::shared_ptr<SceneBuilding::SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<Basket::BasketsLogic> _basketsLogic;
    std::shared_ptr<UserState::CommandExecutor> _commandExecutor;
    std::shared_ptr<Core::Runtime::EngineTools::Aggregators::TaskAggregator> _taskAggregator;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<UserState::Controller::UserStateController> _userState;
    std::shared_ptr<SceneBuilding::MaterialBuildLogic> _materialBuildLogic;
    std::shared_ptr<Analytics::AnalyticsEventManager> _analyticsEventManager;
    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
    std::shared_ptr<FeedbackLogic> _feedbackLogic;

    Core::Runtime::Events::GameEvent<> _onLunchBoxClosed;
    Core::Runtime::Events::GameEvent<> _onLevelChanged;
    std::shared_ptr<bool> _changing = std::make_shared<bool>(false);
};

} // namespace Games::Pendrix::Logic

GAMEHOST_TYPE_NAME(Games::Pendrix::Logic::LevelChangingLogic, "Games.Pendrix.Logic.LevelChangingLogic", "Pendrix");
