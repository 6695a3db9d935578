#pragma once
// Jorrin's managers. SceneBuildLogic puts the level's form and reference model into the scene
// and makes the pieces and the colour holder; BallThrowingLogic turns a held finger into a
// stream of pieces of the selected colour; LevelCompletionCheckLogic counts the pieces of the
// right colour in each sector and gives the completion; LevelChangingLogic restarts and
// completes levels through the win dialog; BallRemoverLogic removes pieces that fell out;
// HotkeyParticlesLogic starts the scene's particles on a key. Each takes its collaborators from
// DependencyScope::Game when it is constructed.
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec3.hpp>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/aggregators/TaskAggregator.h"
#include "core/events/GameEvent.h"
#include "core/lifecycle/IInitializable.h"
#include "core/resources/ResourceManager.h"
#include "core/ui/UiManager.h"
#include "engine/assets/AssetTypes.h"
#include "engine/base/Color.h"
#include "engine/base/TypeName.h"
#include "engine/di/Injector.h"
#include "engine/input/Touch.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Ref.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "games/Jorrin/Behaviours/Behaviours.h"
#include "games/Jorrin/Definitions/Definitions.h"
#include "games/Jorrin/SceneProvider/JorrinSceneProvider.h"
#include "games/skeleton/Skeleton/Skeleton.h"
#include "shell/sound/SoundManager.h"
#include "shell/sound/TileSoundConfig.h"

namespace Games::Jorrin {
struct ModuleTraits;
}

namespace Games::Jorrin::Logic {

using SubscribeAggregator = Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using TaskAggregator = Core::Runtime::EngineTools::Aggregators::TaskAggregator;
using Token = Engine::Tasks::CancellationToken;
using UserStateControllerType = Skeleton::UserState::UserStateController<ModuleTraits>;
using CommandExecutorType = Skeleton::UserState::CommandExecutor<ModuleTraits>;
using AnalyticsEventManagerType = Skeleton::Analytics::AnalyticsEventManager<ModuleTraits>;

// The sounds of the moments of play: the click of a control and the win dialog.
class FeedbackLogic : public Skeleton::Logic::SoundLogicBase {
public:
    static constexpr const char* ButtonClickName = "ButtonClick";
    static constexpr const char* WinShowName = "WinShow";

    // Fetches both preloaded clips; a missing one fails here.
    void Initialize() override;
    // Each plays its clip once at full volume and normal pitch; nothing before Initialize.
    void NotifyButtonClicked();
    void NotifyWinShown();

private:
    void Play(const std::shared_ptr<const Engine::Assets::AudioClip>& clip);

    std::shared_ptr<const Engine::Assets::AudioClip> _buttonClick;
    std::shared_ptr<const Engine::Assets::AudioClip> _winShow;
};

// Plays the preloaded "MainTheme" as the music at volume 0.2.
class MusicLogic : public Skeleton::Logic::MusicLogicBase {};

class SceneBuildLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static inline const int BaseColor = Engine::Assets::Material::PropertyToId("_BaseColor");
    static constexpr float BallOffsetRadius = 0.1f;

    SceneBuildLogic();
    void Inject(Engine::Di::Injector& injector);

    // Builds the level, then the colour holder, hidden. Warns once for each content rule the
    // definitions break.
    void Initialize() override;
    void Terminate() override {}

    // The current level's form under PivotForm and reference model under PivotFormRef, each
    // reference part painted with the material of the colour its sector wants. A level the
    // definitions can't play, or templates without enough sectors or parts, fail naming them.
    void BuildScene();
    void BuildColorHolder();
    void ShowColorHolder();
    void HideColorHolder();
    void SwitchColorOfColorHolder(Engine::Color color);
    // One piece at the point, moved by up to 0.1 in a random direction, painted in the colour.
    Behaviours::BallBehavior& BuildBall(glm::vec3 point, const std::string& colorId, Engine::Color color);
    void DestroyAllJorrin();

    Engine::SceneObject* GoForm() const { return _goForm.Get(); }
    Engine::SceneObject* GoFormRef() const { return _goFormRef.Get(); }
    Engine::SceneObject* ColorHolder() const { return _colorHolder.Get(); }
    std::vector<Engine::Ref<Behaviours::BallBehavior>>& Jorrin() { return _jorrin; }

    // The level being played, read anew each time.
    std::shared_ptr<const Definitions::LevelDef> CurrentLevel() const;

private:
    // Paints the first renderer in the object or its children through its own material.
    static void PaintFirstRenderer(Engine::SceneObject& object, Engine::Color color);

    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneProvider::JorrinSceneProvider> _sceneProvider;
    std::shared_ptr<UserStateControllerType> _userStateController;
    Engine::Ref<Engine::SceneObject> _goForm;
    Engine::Ref<Engine::SceneObject> _goFormRef;
    Engine::Ref<Engine::SceneObject> _colorHolder;
    std::vector<Engine::Ref<Behaviours::BallBehavior>> _jorrin;
};

class BallThrowingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr std::int32_t NoFinger = std::numeric_limits<std::int32_t>::min();
    static constexpr float HoldHeight = 2.0f;
    static constexpr const char* ThrowStartName = "JorrinThrowStart";
    static constexpr const char* ThrowLoopName = "JorrinThrowLoop";
    static constexpr const char* ThrowStopName = "JorrinThrowStop";

    BallThrowingLogic();
    void Inject(Engine::Di::Injector& injector);

    // Selects the level's first colour and listens to the fingers.
    void Initialize() override;
    void Terminate() override;

    // A colour text that doesn't parse drops white pieces.
    void NotifyBasketClicked(const std::string& colorId);
    // No piece dropped yet, and the level's first colour selected.
    void Reset();

    void HandleFingerDown(const Engine::Input::Finger& finger);
    void HandleFingerUpdate(const Engine::Input::Finger& finger);
    void HandleFingerUp(const Engine::Input::Finger& finger);

    // Where the finger's ray meets the drop plane, kept within its bounds; the origin when it
    // misses.
    glm::vec3 PointOnPlane(glm::vec2 screenPosition) const;

    std::int32_t JorrinSpawned() const { return _jorrinSpawned; }
    const std::string& ColorId() const { return _colorId; }
    Engine::Color SelectedColor() const { return _color; }
    std::int32_t FingerIndex() const { return _myFingerIndex; }
    // Raised with the colour key each time a colour is selected, by a button or by a reset.
    Core::Runtime::Events::GameEvent<const std::string&>& OnColorSelected() { return _onColorSelected; }

private:
    // The level's first colour; a level without colours fails naming it.
    std::string FirstColor() const;

    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<SceneProvider::JorrinSceneProvider> _sceneProvider;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<App::Runtime::SoundSystem::SoundManager> _soundManager;
    std::shared_ptr<Core::Runtime::ResourceStorage::ResourceManager> _resourceManager;
    std::string _colorId;
    Engine::Color _color = Engine::Color::White();
    float _lastCreation = 0.0f;
    std::int32_t _jorrinSpawned = 0;
    std::shared_ptr<App::Runtime::SoundSystem::TileSoundConfig> _tileSoundConfig;
    std::int32_t _myFingerIndex = NoFinger;
    Core::Runtime::Events::GameEvent<const std::string&> _onColorSelected;
};

class LevelCompletionCheckLogic : public Core::Runtime::Initializables::IInitializable {
public:
    LevelCompletionCheckLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override { ResetListeners(); }
    void Terminate() override {}

    // New empty sets and trigger subscriptions for the form now built; a form with fewer sector
    // triggers than sectors fails naming its template.
    void ResetListeners();
    std::int32_t LevelCompletionPercent() const;
    void PrintSectorsInfo() const;

    // The completion of sectors holding these many pieces of their colour, each wanting its
    // JorrinRequired: each capped at 100 before the mean, the mean cut toward zero.
    static std::int32_t CompletionPercent(const std::vector<Definitions::FormSectorDef>& sectors, const std::vector<std::size_t>& counts);

    std::size_t SectorCount() const { return _collidersBySectors.size(); }
    std::size_t CollidersInSector(std::size_t sector) const;

private:
    void HandleEnter(std::size_t sector, Engine::Collider& collider);
    void HandleExit(std::size_t sector, Engine::Collider& collider);

    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<Definitions::DefinitionsHolder> _defs;
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::shared_ptr<SubscribeAggregator> _subscribeAggregator;
    Definitions::FormDef _formDef;
    std::vector<std::string> _wantedColors;
    // Keyed by the colliders' life tokens, which outlive them: a destroyed piece's address taken
    // by a new one never counts twice.
    std::vector<std::unordered_set<std::shared_ptr<Engine::LifeToken>>> _collidersBySectors;
};

class LevelChangingLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr const char* WinDialogName = "DialogJorrinWin";

    LevelChangingLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override {}
    // Ends a completion in progress.
    void Terminate() override;

    void RestartLevel();
    // Starts a completion; ignored while one runs, so one completion saves one step and opens
    // one win dialog.
    void ChangeLevel();
    Engine::Tasks::Task ChangeLevelAsync(Token token);

    bool IsChangingLevel() const { return *_changing; }
    Core::Runtime::Events::GameEvent<>& OnLevelChanged() { return _onLevelChanged; }

private:
    std::shared_ptr<AnalyticsEventManagerType> _analyticsEventManager;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
    std::shared_ptr<CommandExecutorType> _commandExecutor;
    std::shared_ptr<Core::Runtime::Ui::UiManager> _uiManager;
    std::shared_ptr<UserStateControllerType> _userStateController;
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<LevelCompletionCheckLogic> _levelCompletionCheckLogic;
    std::shared_ptr<BallThrowingLogic> _ballThrowingLogic;
    Core::Runtime::Events::GameEvent<> _onLevelChanged;
    // Shared with the running completion, which may end after this logic is gone.
    std::shared_ptr<bool> _changing = std::make_shared<bool>(false);
};

class BallRemoverLogic : public Core::Runtime::Initializables::IInitializable {
public:
    static constexpr float MinimumHeight = -2.0f;

    BallRemoverLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override;

    // Destroys the pieces below -2 and drops them from the list, last entry first.
    void RemoveFallenJorrin();

private:
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneBuildLogic> _sceneBuildLogic;
};

class HotkeyParticlesLogic : public Core::Runtime::Initializables::IInitializable {
public:
    HotkeyParticlesLogic();
    void Inject(Engine::Di::Injector& injector);

    void Initialize() override;
    void Terminate() override;

    // Key Q starts every particle system of the scene provider, in order.
    void CheckInput();

private:
    std::shared_ptr<TaskAggregator> _taskAggregator;
    std::shared_ptr<SceneProvider::JorrinSceneProvider> _sceneProvider;
};

} // namespace Games::Jorrin::Logic

GAMEHOST_TYPE_NAME(Games::Jorrin::Logic::SceneBuildLogic, "Games.Jorrin.Logic.SceneBuildLogic", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Logic::BallThrowingLogic, "Games.Jorrin.Logic.BallThrowingLogic", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Logic::LevelCompletionCheckLogic, "Games.Jorrin.Logic.LevelCompletionCheckLogic", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Logic::LevelChangingLogic, "Games.Jorrin.Logic.LevelChangingLogic", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Logic::BallRemoverLogic, "Games.Jorrin.Logic.BallRemoverLogic", "Jorrin");
GAMEHOST_TYPE_NAME(Games::Jorrin::Logic::HotkeyParticlesLogic, "Games.Jorrin.Logic.HotkeyParticlesLogic", "Jorrin");
