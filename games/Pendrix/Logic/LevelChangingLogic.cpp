/*
 * Plays the two transitions that follow a completed box as coroutines started through the task
 * aggregator, and builds the first stage. Both hold a ChangingScope, copy the progress counters
 * before a command advances them, and raise OnLunchBoxClosed before OnLevelChanged.
 * ItemPlacingLogic answers the first event by destroying the placed items and the second by
 * loading a fresh grid. Counters and 3D baskets have to be rebuilt before OnLevelChanged, because
 * SelectionBasketLogic reads both in its handler.
 */
#include "games/Pendrix/Logic/LevelChangingLogic.h"

#include <chrono>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "core/lifecycle/DependencyScope.h"
#include "engine/animation/Animator.h"
#include "engine/base/Exceptions.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "games/Pendrix/Ui/Dialogs.h"
#include "shell/ui/UiLayers.h"

namespace Games::Pendrix::Logic {

using App::Runtime::DependencyInjection::DependencyScope;
using Engine::Tasks::CancellationToken;
using Engine::Tasks::LoopPhase;

namespace {
// Clears the running flag however the routine ends; the flag is shared, because a routine
// stopped by the logic's termination ends after the logic is gone.
struct ChangingScope {
    explicit ChangingScope(std::shared_ptr<bool> flag) : Flag(std::move(flag)) { *Flag = true; }
    ~ChangingScope() { *Flag = false; }
    // A copy's destructor would clear the shared flag while the routine is still running.
    ChangingScope(const ChangingScope&) = delete;
    ChangingScope& operator=(const ChangingScope&) = delete;
    std::shared_ptr<bool> Flag;
};
} // namespace

LevelChangingLogic::LevelChangingLogic() { DependencyScope::Game().Inject(*this); }

void LevelChangingLogic::Inject(Engine::Di::Injector& injector) {
    _sceneBuildLogic = injector.Resolve<SceneBuilding::SceneBuildLogic>();
    _basketsLogic = injector.Resolve<Basket::BasketsLogic>();
    _commandExecutor = injector.Resolve<UserState::CommandExecutor>();
    _taskAggregator = injector.Resolve<Core::Runtime::EngineTools::Aggregators::TaskAggregator>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _userState = injector.Resolve<UserState::Controller::UserStateController>();
    _materialBuildLogic = injector.Resolve<SceneBuilding::MaterialBuildLogic>();
    _analyticsEventManager = injector.Resolve<Analytics::AnalyticsEventManager>();
    _uiManager = injector.Resolve<Core::Runtime::Ui::UiManager>();
    _feedbackLogic = injector.Resolve<FeedbackLogic>();
}

void LevelChangingLogic::Initialize() { BuildStage(); }

// Both tweens of the level transition carry this object's address as their id, which is how they
// are found here. Without a tween manager there is nothing to kill.
void LevelChangingLogic::Terminate() {
    _taskAggregator->Terminate();
    if (auto* tweens = Engine::Tweening::TweenManager::TryCurrent()) tweens->Kill(static_cast<const void*>(this));
}

// The tower comes after the event, so a handler of OnLevelChanged must not expect the new stage's
// boxes to exist yet.
void LevelChangingLogic::BuildStage() {
    _basketsLogic->BuildBaskets();
    _sceneBuildLogic->BuildBaskets();
    _onLevelChanged.Invoke();
    _sceneBuildLogic->BuildStage();
}

bool LevelChangingLogic::CanChangeLevel() const { return _userState->Progress()->CanChangeLevel(); }

// Returns without waiting for the transition to end; progress moves on only when the routine
// reaches its command. CanChangeLevel is not checked here, so the caller has to choose between
// this and ChangeStage.
void LevelChangingLogic::ChangeLevel() {
    _taskAggregator->LaunchTask([this](const CancellationToken& token) { return ChangeLevelAnimationAsync(token); });
}

void LevelChangingLogic::ChangeStage() {
    _taskAggregator->LaunchTask([this](const CancellationToken& token) { return ChangeStageAnimationAsync(token); });
}

Engine::Tasks::Task LevelChangingLogic::ChangeLevelAnimationAsync(CancellationToken token) {
    ChangingScope changing(_changing);
    const auto& progress = *_userState->Progress();
    // Copied now because the analytics event at the end is sent after the command, when progress
    // already describes the next level.
    const std::int32_t stage = progress.Stage();
    const std::int32_t virtualStage = progress.VirtualStage();
    const std::int32_t level = progress.Level();
    const float h = _defs->LunchBoxes.LunchBoxHeight;
    // Kept in a local so that all later steps work on the box that was closed, even once progress
    // has advanced.
    const auto box = _sceneBuildLogic->CurrentLunchBox();

    auto* top = &Engine::Deref(box.Top.Get(), "The lunch box has no lid");
    top->SetActive(true);
    auto* animator = top->GetComponentInChildren<Engine::Animation::Animator>(true);
    if (!animator) throw Engine::InvalidOperationException("The lunch box lid " + top->Name() + " has no animator");
    // Successive levels alternate the side: level 1 closes from the right, level 2 from the left.
    animator->SetTrigger(level % 2 == 1 ? CloseFromRight : CloseFromLeft);

    {
        // Gives the animator a frame to act on the trigger. The loops below read whatever state
        // layer 0 is in, so an earlier state already past 0.75 could end the wait at once.
        auto wait = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
        co_await wait;
    }
    // Feedback and particles start at three quarters of the closing animation; the second loop
    // waits out the last quarter.
    while (animator->GetCurrentStateInfo(0).NormalizedTime < 0.75f) {
        auto wait = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
        co_await wait;
    }
    _feedbackLogic->NotifyBoxCompleted();
    auto* boxObject = box.Box.Get();
    glm::vec3 boxPosition = boxObject ? boxObject->GetTransform().Position() : glm::vec3(0.0f);
    auto particlesTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(ParticlesName);
    Engine::Ref<Engine::SceneObject> particles = particlesTemplate->Instantiate();
    // Two box heights up and two towards negative z: with h = 0.5 a box at (1, 0, 3) gets its
    // particles at (1, 1, 2). If the box object is gone, the offset counts from the origin.
    particles->GetTransform().SetPosition(boxPosition + glm::vec3(0.0f, 2.0f * h, -2.0f * h));
    particles->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    while (animator->GetCurrentStateInfo(0).NormalizedTime < 1.0f) {
        auto wait = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
        co_await wait;
    }
    // The placed items go here, with the lid fully closed and before the fade, which works on the
    // box's material only.
    _onLunchBoxClosed.Invoke();

    auto fade = _materialBuildLogic->BuildTweenAlphaToZero(box.Material);
    fade.SetEase(Engine::Tweening::Ease::OutQuad).SetId(static_cast<const void*>(this));
    {
        Engine::Tasks::Task fading = fade.AwaitCompletion(token);
        co_await fading;
    }
    // Looked up again, since either object may have been destroyed while the routine was
    // suspended.
    if (auto* alive = box.Box.Get()) alive->SetActive(false);
    if (auto* alive = box.Top.Get()) alive->SetActive(false);

    auto& tower = Engine::Deref(_sceneBuildLogic->LunchBoxTower(), "The lunch box tower is gone");
    // The target is relative to where the tower stands now, so each completed level adds one box
    // height: from y = 1.0 with h = 0.5 it ends at 1.5. OutBack overshoots a little before
    // settling.
    auto rise = Engine::Tweening::DoLocalMove(tower.GetTransform(), tower.GetTransform().LocalPosition() + glm::vec3(0.0f, h, 0.0f), 0.4f);
    rise.SetEase(Engine::Tweening::Ease::OutBack).SetId(static_cast<const void*>(this));
    {
        Engine::Tasks::Task rising = rise.AwaitCompletion(token);
        co_await rising;
    }
    if (auto* alive = particles.Get()) {
        // Only emission stops; particles already in the air live on during the wait at the end,
        // after which the whole object is destroyed.
        for (auto* system : alive->GetComponentsInChildren<Engine::Particles::ParticleSystem>(true)) system->Emission().Enabled = false;
    }

    // A routine stopped before this point leaves the progress on the finished level. The rebuild
    // below relies on the command having run, and repeats BuildStage without building the tower
    // anew.
    _commandExecutor->ExecuteChangeLevelCommand();
    if (!_userState->Tutorial()->IsSelectAndPlaceTutorialCompleted()) _commandExecutor->ExecuteCompleteSelectAndPlaceTutorialCommand();
    _basketsLogic->BuildBaskets();
    _sceneBuildLogic->BuildBaskets();
    _onLevelChanged.Invoke();
    _analyticsEventManager->SendCompleteLevel(stage, virtualStage, level);

    {
        // The changing flag stays set through this wait, so IsChanging turns false only after the
        // particles are removed.
        auto wait = Engine::Tasks::WaitSeconds(5.0, Engine::Tasks::DelayTime::Scaled, token);
        co_await wait;
    }
    if (auto* alive = particles.Get()) Engine::Destroy(alive);
}

Engine::Tasks::Task LevelChangingLogic::ChangeStageAnimationAsync(CancellationToken token) {
    ChangingScope changing(_changing);
    {
        auto wait = Engine::Tasks::WaitDelay(std::chrono::milliseconds(2), Engine::Tasks::DelayTime::Scaled, token);
        co_await wait;
    }
    const auto& progress = *_userState->Progress();
    const std::int32_t virtualStage = progress.VirtualStage();
    const std::int32_t stage = progress.Stage();
    const std::int32_t level = progress.Level();
    // Read before the command, after which GetCurrentLevel would give a level of the next stage.
    const std::int32_t reward = progress.GetCurrentLevel().Reward;

    _analyticsEventManager->SendCompleteLevel(stage, virtualStage, level);
    _commandExecutor->ExecuteChangeStageCommand();

    // Shared with the dialog's callback, which may still be called after a cancelled routine has
    // ended and its locals are gone.
    auto continued = std::make_shared<bool>(false);
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogWin>(DialogWinName, App::Runtime::Ui::Options::PopupNotCloseable);
    dialog->BuildView([continued] { *continued = true; }, reward, stage, virtualStage);

    while (!*continued) {
        auto wait = Engine::Tasks::WaitNextFrame(LoopPhase::Regular, token);
        co_await wait;
    }
    // OnLevelChanged, raised inside BuildStage, resets the grid but leaves the placed items alone,
    // so they have to be removed by this event first.
    _onLunchBoxClosed.Invoke();
    BuildStage();
}

} // namespace Games::Pendrix::Logic
