/*
 * Plays a level as a chain of pouring steps run by coroutines. SwitchingLogic is the hub: it has a
 * jar and a pack built, moves them into place and announces Spilling, on which ItemReleasingLogic
 * makes items while the held pack is tipped. Once the quota is made and the pack is empty,
 * Continue shelves the jar and begins the next step or reports the level complete, and
 * LevelChangingLogic shows the win dialog before starting over. The current step, jar and pack
 * live in SwitchingLogic; the jars and items to clean up are listed in SceneBuildLogic.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "core/helpers/EnumerableExtensions.h"
#include "core/helpers/SceneObjectExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Time.h"
#include "engine/render/Layers.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/WhenAll.h"
#include "engine/tween/Shortcuts.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "games/Brathwin/BrathwinModule.h"
#include "shell/ui/UiLayers.h"
#include "support/definitions/CurveDef.h"

namespace Games::Brathwin::Logic {

using App::Runtime::DependencyInjection::DependencyScope;
using Engine::Tasks::Task;

namespace {
// Euler angles (0, 180, 0): every jar and pack faces the player.
const glm::quat FacingPlayer = Engine::QuaternionFromEuler({0.0f, 180.0f, 0.0f});

// Ends in the Regular phase of the next frame. The token comes by reference, so it must stay alive
// while the task runs; the callers here own their token by value and await the task at once.
Task WaitFrame(const Token& token) {
    Engine::Tasks::Wait wait = Engine::Tasks::WaitNextFrame(Engine::Tasks::LoopPhase::Regular, token);
    co_await wait;
}
} // namespace

const char* ModeName(Mode mode) {
    switch (mode) {
    case Mode::Shelf: return "Shelf";
    case Mode::TransitionToSpilling: return "TransitionToSpilling";
    case Mode::Spilling: return "Spilling";
    case Mode::TransitionToShelf: return "TransitionToShelf";
    }
    return "Unknown";
}

// The result points into the level passed in, so callers keep their shared pointer to the level in
// a local while they use it. With 3 steps the indices 0 to 2 pass, while -1 and 3 throw.
const Definitions::StepDef& StepAt(const Definitions::LevelDef& level, std::int32_t stepIndex) {
    if (stepIndex < 0 || static_cast<std::size_t>(stepIndex) >= level.Steps.size()) {
        throw Engine::ArgumentOutOfRangeException("stepIndex", "Step " + std::to_string(stepIndex) + " is not one of the " +
                                                                   std::to_string(level.Steps.size()) + " steps of the level");
    }
    return level.Steps[static_cast<std::size_t>(stepIndex)];
}

// ---- SceneBuildLogic --------------------------------------------------------------------------

SceneBuildLogic::SceneBuildLogic() { DependencyScope::Game().Inject(*this); }

void SceneBuildLogic::Inject(Engine::Di::Injector& injector) {
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _sceneProvider = injector.Resolve<SceneProvider::BrathwinSceneProvider>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _userStateController = injector.Resolve<UserStateControllerType>();
}

// Broken definitions are logged, one warning each, and do not stop the game here; an undefined jar
// or pack id throws later, when the step that names it is built.
void SceneBuildLogic::Initialize() {
    for (const auto& line : _defs->FindBrokenRequirements(_sceneProvider->ShelfPlaceCount()))
        Engine::EngineLog::Warning("Definitions/Brathwin: " + line);
}

std::shared_ptr<const Definitions::LevelDef> SceneBuildLogic::CurrentLevel() const {
    return _userStateController->Progress()->LevelDef();
}

// Both templates must have been preloaded. The jar is listed in _goJars so that DestroyAllObjects
// can remove it after the level; the pack is not listed, because MovePackBackAsync destroys it at
// the end of its step. A template without the expected behaviour throws here instead of handing a
// null pointer to the step.
std::pair<Behaviours::JarBehaviour*, Behaviours::PackBehaviour*> SceneBuildLogic::BuildJarAndPack(const Definitions::StepDef& stepDef) {
    const auto& jarDef = _defs->Jar(stepDef.Jar);
    const auto& packDef = _defs->Pack(stepDef.Pack);
    auto jarTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(jarDef.ObjectTemplate);
    auto packTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(packDef.ObjectTemplate);
    auto* jarObject = jarTemplate->Instantiate();
    jarObject->GetTransform().SetPosition(_sceneProvider->PivotJarBirth().Position());
    jarObject->GetTransform().SetRotation(FacingPlayer);
    _goJars.emplace_back(jarObject);
    auto* packObject = packTemplate->Instantiate();
    packObject->GetTransform().SetPosition(_sceneProvider->PivotPackBirth().Position());
    packObject->GetTransform().SetRotation(FacingPlayer);
    auto* jar = jarObject->GetComponent<Behaviours::JarBehaviour>();
    auto* pack = packObject->GetComponent<Behaviours::PackBehaviour>();
    if (!jar) throw Engine::InvalidOperationException("The jar template " + jarDef.ObjectTemplate + " has no JarBehaviour");
    if (!pack) throw Engine::InvalidOperationException("The pack template " + packDef.ObjectTemplate + " has no PackBehaviour");
    return {jar, pack};
}

// Entries whose object is already gone give null and are skipped, then both lists are emptied for
// the next level.
void SceneBuildLogic::DestroyAllObjects() {
    for (auto& jar : _goJars)
        if (auto* object = jar.Get()) Engine::Destroy(object);
    _goJars.clear();
    for (auto& item : _goItems)
        if (auto* object = item.Get()) Engine::Destroy(object);
    _goItems.clear();
}

// Makes one item at a random point inside the pack's volume. It becomes a child of the pack first
// and then gets its position and rotation as world values, so the pack's present tilt is not added
// to them. An unknown rotation kind throws before any object exists.
Engine::SceneObject* SceneBuildLogic::CreateItem(const std::vector<std::shared_ptr<const Engine::ObjectTemplate>>& templates,
                                                 Behaviours::PackBehaviour& pack, const Definitions::ItemDef& itemDef) {
    auto& volume = Engine::Deref(pack.VolumeBehaviour(), "The pack has no volume to make items in");
    const glm::vec3 position = volume.GetRandomPositionInsideVolume();
    glm::quat rotation;
    switch (itemDef.RandomRotation) {
    case Definitions::ItemRandomRotation::Full: rotation = Engine::Random::RotationUniform(); break;
    case Definitions::ItemRandomRotation::X90: {
        // Only the x angle is replaced, while y and z keep their random values: a draw of (20,
        // 140, 75) becomes (-90, 140, 75) or (90, 140, 75).
        glm::vec3 angles = Engine::EulerFromQuaternion(Engine::Random::RotationUniform());
        angles.x = Engine::Random::Range(0, 2) == 0 ? -90.0f : 90.0f;
        rotation = Engine::QuaternionFromEuler(angles);
        break;
    }
    default:
        throw Engine::ArgumentOutOfRangeException("RandomRotation", "RandomRotation " +
                                                                        std::to_string(static_cast<int>(itemDef.RandomRotation)) +
                                                                        " is neither Full (0) nor X90 (1)");
    }
    auto chosen = Core::Runtime::Helpers::GetRandomElement(templates);
    if (!chosen) throw Engine::InvalidOperationException("The item has no object template to make it from");
    auto* object = chosen->Instantiate(&pack.GetSceneObject());
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(rotation);
    pack.RegisterItem(object->GetComponent<Behaviours::ItemBehaviour>());
    // This list is how DestroyAllObjects and RemoveFallenItems find the item later, even after it
    // has left the pack.
    _goItems.emplace_back(object);
    return object;
}

// Used for the flight to the spilling place as well as for the drag, so both keep to the same
// lowest height. x and z pass through unchanged, and there is no upper limit.
glm::vec3 SceneBuildLogic::GetCorrectedPositionForPack(glm::vec3 idealPosition, std::int32_t stepIndex) const {
    auto level = CurrentLevel();
    const auto& step = StepAt(*level, stepIndex);
    const auto& jar = _defs->Jar(step.Jar);
    const auto& pack = _defs->Pack(step.Pack);
    // The pack's origin is its centre, hence half its height above the jar's rim. With the
    // layout's jar of 1.2, pack of 0.9 and birth height 0, the limit is 0 + 1.2 + 0.45 = 1.65: a
    // wish of 1.9 stays, one of 1.4 becomes 1.65.
    const float lowest = _sceneProvider->PivotJarBirth().Position().y + jar.Height + pack.Height * 0.5f;
    return {idealPosition.x, idealPosition.y > lowest ? idealPosition.y : lowest, idealPosition.z};
}

// ---- SwitchingLogic ---------------------------------------------------------------------------

SwitchingLogic::SwitchingLogic() { DependencyScope::Game().Inject(*this); }

void SwitchingLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneProvider = injector.Resolve<SceneProvider::BrathwinSceneProvider>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _userStateController = injector.Resolve<UserStateControllerType>();
}

// Both kinds of move below give their tween this object as id, which is what the kill call
// matches.
void SwitchingLogic::Terminate() {
    _taskAggregator->Terminate();
    Engine::Tweening::Kill(static_cast<const void*>(this));
}

// The field is set before the event fires, so a handler that reads CurrentMode already sees the
// new mode.
void SwitchingLogic::SetCurrentMode(Mode mode) {
    _currentMode = mode;
    OnModeChanged.Invoke(mode);
}

// Begins the current level at its first step, both when play starts and after each win dialog. The
// lambda merely calls the coroutine, which takes its own copy of the token, so the running
// coroutine does not depend on the lambda's captures.
void SwitchingLogic::Start() {
    _currentStep = 0;
    SetCurrentMode(Mode::TransitionToSpilling);
    _taskAggregator->LaunchTask([this](const Token& token) { return MoveToSpillingAsync(token); });
}

// ReleaseAsync calls this when the pack is empty. The mode leaves Spilling before the task is
// launched, which stops dragging and tilting while the jar and pack travel.
void SwitchingLogic::Continue() {
    SetCurrentMode(Mode::TransitionToShelf);
    _taskAggregator->LaunchTask([this](const Token& token) { return ContinueAsync(token); });
}

void SwitchingLogic::SetShelfCameraPriority(int priority) {
    Engine::Deref(_sceneProvider->ShelfCamera(), "The scene has no shelf camera").Priority = priority;
}

// Callers set a trigger just before this, so a frame passes before the first look; otherwise the
// finished state of the previous animation could count as done. The animator is fetched again
// after each frame, and the wait ends when it is destroyed, has no controller or has reached
// AnimationDone.
Task SwitchingLogic::WaitForAnimationAsync(Engine::Ref<Engine::Animation::Animator> animator, Token token) {
    Task first = WaitFrame(token);
    co_await first;
    while (auto* alive = animator.Get()) {
        if (!alive->Controller() || !(alive->GetCurrentStateInfo(0).NormalizedTime < AnimationDone)) break;
        Task next = WaitFrame(token);
        co_await next;
    }
}

Task SwitchingLogic::MoveTransformAsync(Engine::Transform& transform, glm::vec3 position, Token token) {
    auto tween = Engine::Tweening::DoMove(transform, position, MoveSeconds);
    tween.SetEase(Engine::Tweening::Ease::OutQuad).SetId(static_cast<const void*>(this));
    Task moving = tween.AwaitCompletion(token);
    co_await moving;
}

// Drives the jar through its rigid body instead of writing its transform. The lambdas hold a Ref,
// since the body may be destroyed during the move: the getter then gives zero and the setter does
// nothing.
Task SwitchingLogic::MoveBodyAsync(Engine::Rigidbody& body, glm::vec3 position, Token token) {
    Engine::Ref<Engine::Rigidbody> target(&body);
    auto getter = [target] {
        auto* alive = target.Get();
        return alive ? alive->Position() : glm::vec3(0.0f);
    };
    auto setter = [target](glm::vec3 value) {
        if (auto* alive = target.Get()) alive->MovePosition(value);
    };
    auto tween = Engine::Tweening::To(getter, setter, position, MoveSeconds);
    tween.SetEase(Engine::Tweening::Ease::OutQuad).SetId(static_cast<const void*>(this)).SetLink(body.GetSceneObject());
    Task moving = tween.AwaitCompletion(token);
    co_await moving;
}

// The pack flies first and opens on arrival. Its target is the spilling pivot, raised if this
// step's jar and pack heights ask for it.
Task SwitchingLogic::MovePackToSpillingAsync(Token token) {
    auto& pack = Engine::Deref(CurrentPack(), "The step has no pack");
    Engine::Ref<Engine::Animation::Animator> animator(pack.Animator());
    Core::Runtime::Helpers::SceneObjectExtensions::SetLayerRecursively(pack.GetSceneObject(), "Default");
    glm::vec3 target = _sceneBuildLogic->GetCorrectedPositionForPack(_sceneProvider->PivotPackSpilling().Position(), _currentStep);
    Task move = MoveTransformAsync(pack.GetTransform(), target, token);
    co_await move;
    if (auto* alive = animator.Get()) alive->SetTrigger(Open);
    Task opening = WaitForAnimationAsync(animator, token);
    co_await opening;
}

Task SwitchingLogic::MoveJarToSpillingAsync(Token token) {
    auto& jar = Engine::Deref(CurrentJar(), "The step has no jar");
    Engine::Ref<Behaviours::JarBehaviour> jarRef(&jar);
    Engine::Ref<Engine::Animation::Animator> animator(jar.Animator());
    auto& body = Engine::Deref(jar.Rigidbody(), "The jar has no rigid body to move it by");
    Task move = MoveBodyAsync(body, _sceneProvider->PivotJarSpilling().Position(), token);
    co_await move;
    if (auto* alive = animator.Get()) alive->SetTrigger(Open);
    Task opening = WaitForAnimationAsync(animator, token);
    co_await opening;
    // Collecting starts once the jar stands in place with its opening animation over.
    // MoveToSpillingAsync awaits this task before it announces Spilling, so collecting is on
    // before the first item is made.
    if (auto* alive = jarRef.Get()) alive->CollectItemsForReparent = true;
}

// The jar and pack must be stored before the two moves are started, since both read them through
// CurrentJar and CurrentPack. Spilling is announced after both moves have ended, because its
// handler launches ReleaseAsync, which throws without a pack.
Task SwitchingLogic::MoveToSpillingAsync(Token token) {
    SetShelfCameraPriority(TablePriority);
    auto level = _sceneBuildLogic->CurrentLevel();
    auto [jar, pack] = _sceneBuildLogic->BuildJarAndPack(StepAt(*level, _currentStep));
    _currentJar = jar;
    _currentPack = pack;
    std::vector<Task> moves;
    moves.push_back(MovePackToSpillingAsync(token));
    moves.push_back(MoveJarToSpillingAsync(token));
    Task both = Engine::Tasks::WhenAll(std::move(moves));
    co_await both;
    SetCurrentMode(Mode::Spilling);
}

Task SwitchingLogic::MovePackBackAsync(Token token) {
    auto& pack = Engine::Deref(CurrentPack(), "The step has no pack");
    Engine::Ref<Engine::SceneObject> packObject(&pack.GetSceneObject());
    Task move = MoveTransformAsync(pack.GetTransform(), _sceneProvider->PivotPackBirth().Position(), token);
    co_await move;
    if (auto* alive = packObject.Get()) {
        // Items still under the pack, inactive ones included, are moved to the scene root with
        // their world pose kept, since destroying the pack would take its children along.
        for (auto* item : alive->GetComponentsInChildren<Behaviours::ItemBehaviour>(true))
            item->GetTransform().SetParent(nullptr, true);
        Engine::Destroy(alive);
    }
}

// Closes the jar, then strips the physics from its items and reparents them, and only then moves,
// so that the contents can travel with the jar. Collecting is switched off first, so the set of
// items no longer grows during this. The jar is fetched again after the waits, and one that has
// vanished throws.
Task SwitchingLogic::MoveJarToShelfAsync(Token token) {
    auto& jar = Engine::Deref(CurrentJar(), "The step has no jar");
    Engine::Ref<Behaviours::JarBehaviour> jarRef(&jar);
    Engine::Ref<Engine::Animation::Animator> animator(jar.Animator());
    if (auto* alive = animator.Get()) alive->SetTrigger(Close);
    Task closing = WaitForAnimationAsync(animator, token);
    co_await closing;
    auto& closed = Engine::Deref(jarRef.Get(), "The step's jar is gone");
    closed.CollectItemsForReparent = false;
    closed.RemovePhysicsFromItems();
    Task frame = WaitFrame(token);
    co_await frame;
    Engine::Deref(jarRef.Get(), "The step's jar is gone").ReparentItems();
    Task another = WaitFrame(token);
    co_await another;
    auto level = _sceneBuildLogic->CurrentLevel();
    auto& place = _sceneProvider->PivotShelfJarPlace(StepAt(*level, _currentStep).ShelfPivotIndex);
    const glm::vec3 placePosition = place.Position();
    auto& body = Engine::Deref(Engine::Deref(jarRef.Get(), "The step's jar is gone").Rigidbody(), "The jar has no rigid body");
    const glm::vec3 now = body.Position();
    // The jar goes straight up and then across, so it is at shelf height before it nears the
    // shelf. In the layout's numbers, from (0, 0, 0) to place 0 it passes (0, 2.3, 0) and ends at
    // (-1.6, 2.3, 2.6).
    Task rise = MoveBodyAsync(body, {now.x, placePosition.y, now.z}, token);
    co_await rise;
    auto& stillBody = Engine::Deref(Engine::Deref(jarRef.Get(), "The step's jar is gone").Rigidbody(), "The jar has no rigid body");
    Task across = MoveBodyAsync(stillBody, placePosition, token);
    co_await across;
}

Task SwitchingLogic::MoveToShelfAsync(Token token) {
    std::vector<Task> moves;
    moves.push_back(MovePackBackAsync(token));
    moves.push_back(MoveJarToShelfAsync(token));
    Task both = Engine::Tasks::WhenAll(std::move(moves));
    co_await both;
    // The event fires before the pointers are cleared, so a handler of Shelf can still read the
    // finished jar. After that there is no current jar or pack until the next step builds them.
    SetCurrentMode(Mode::Shelf);
    _currentPack = nullptr;
    _currentJar = nullptr;
}

Task SwitchingLogic::ContinueAsync(Token token) {
    auto level = _sceneBuildLogic->CurrentLevel();
    // In a level of 3 steps, step 2 is the last, as 2 + 1 equals 3. The shelf camera then gets
    // ShelfPriority while the jar is still on its way, and keeps it until MoveToSpillingAsync sets
    // TablePriority for the next level.
    const bool last = static_cast<std::size_t>(_currentStep) + 1 == level->Steps.size();
    if (last) SetShelfCameraPriority(ShelfPriority);
    Task toShelf = MoveToShelfAsync(token);
    co_await toShelf;
    if (last) {
        OnStepCompleted.Invoke();
        OnLevelCompleted.Invoke();
        co_return;
    }
    // The index moves on before the event, so handlers of OnStepCompleted see the coming step
    // here, but the finished one after the last step. The event also resets the tilt, which has to
    // happen before the next pack reaches Spilling, or that pack would start tipped.
    ++_currentStep;
    OnStepCompleted.Invoke();
    Task next = MoveToSpillingAsync(token);
    co_await next;
}

// ---- LevelChangingLogic -----------------------------------------------------------------------

LevelChangingLogic::LevelChangingLogic() { DependencyScope::Game().Inject(*this); }

void LevelChangingLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _userStateController = injector.Resolve<UserStateControllerType>();
    _commandExecutor = injector.Resolve<CommandExecutorType>();
    _uiManager = injector.Resolve<Core::Runtime::Ui::UiManager>();
    _analyticsEventManager = injector.Resolve<AnalyticsEventManagerType>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _switchingLogic = injector.Resolve<SwitchingLogic>();
}

// The flag has to be set first, because Start returns at once without it. If the privacy policy is
// not yet confirmed, nothing begins here and Start must be called again after the confirmation.
void LevelChangingLogic::Initialize() {
    _initialized = true;
    if (_userStateController->PrivacyPolicy()->IsPrivacyPolicyConfirmed()) Start();
    _subscribeAggregator->ListenGameEvent(_switchingLogic->OnLevelCompleted, {this, &LevelChangingLogic::ChangeLevel});
}

void LevelChangingLogic::Terminate() {
    _initialized = false;
    _taskAggregator->Terminate();
    _subscribeAggregator->ClearSubscriptions();
}

// Repeated calls are harmless to play: the first one after Initialize shows the tutorial and
// starts the level, and later ones return because _started is set.
void LevelChangingLogic::Start() {
    if (!_initialized || _started) return;
    _started = true;
    auto* tutorial = _uiManager->CreateDialog<Ui::Dialogs::DialogBrathwinSoftTutorial>(SoftTutorialName, App::Runtime::Ui::Options::SoftTutorial);
    Engine::Deref(tutorial, "The soft tutorial was not created").BuildView();
    _switchingLogic->Start();
}

void LevelChangingLogic::ChangeLevel() {
    _taskAggregator->LaunchTask([this](const Token& token) { return ChangeLevelAsync(token); });
}

Task LevelChangingLogic::ChangeLevelAsync(Token token) {
    auto progress = _userStateController->Progress();
    // Both numbers are read before the command runs, so the analytics event and the win dialog get
    // the values of the level just finished.
    const std::int32_t level = progress->Level();
    const std::int32_t virtualLevel = progress->VirtualLevel();
    _commandExecutor->ExecuteChangeLevelCommand();
    _analyticsEventManager->SendCompleteLevel(level, virtualLevel);
    // The dialog's callback shares ownership of the flag, so it can still write to it if this task
    // has ended first; a reference to a local would dangle. The loop below looks at the flag once
    // per frame.
    auto continued = std::make_shared<bool>(false);
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogBrathwinWin>(WinDialogName, App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The win dialog was not created").BuildView([continued] { *continued = true; }, level, virtualLevel);
    while (!*continued) {
        Task frame = WaitFrame(token);
        co_await frame;
    }
    // The finished jars and items stay in the scene until the player continues. They must go
    // before Start, as a later call would also destroy the new level's first jar once it is
    // listed.
    _sceneBuildLogic->DestroyAllObjects();
    _switchingLogic->Start();
}

// ---- ItemReleasingLogic -----------------------------------------------------------------------

ItemReleasingLogic::ItemReleasingLogic() { DependencyScope::Game().Inject(*this); }

void ItemReleasingLogic::Inject(Engine::Di::Injector& injector) {
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _sceneProvider = injector.Resolve<SceneProvider::BrathwinSceneProvider>();
    _switchingLogic = injector.Resolve<SwitchingLogic>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _userStateController = injector.Resolve<UserStateControllerType>();
}

void ItemReleasingLogic::Initialize() {
    _subscribeAggregator->ListenGameEvent(_switchingLogic->OnModeChanged, {this, &ItemReleasingLogic::HandleModeChanged});
}

void ItemReleasingLogic::Terminate() {
    _taskAggregator->Terminate();
    _subscribeAggregator->ClearSubscriptions();
}

// Each step enters Spilling once, so one release task is launched per step; the other modes need
// nothing here.
void ItemReleasingLogic::HandleModeChanged(Mode mode) {
    if (mode != Mode::Spilling) return;
    _taskAggregator->LaunchTask([this](const Token& token) { return ReleaseAsync(token); });
}

// Gives the angle in degrees from one vector to the other, with the sign telling the direction of
// the turn about the axis. Vectors too short to have a direction give 0.
float ItemReleasingLogic::SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis) {
    const float lengths = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (lengths < 1e-15f) return 0.0f;
    // Rounding can push the quotient slightly past 1 or -1, where acos would return not a number.
    const float cosine = std::clamp(glm::dot(from, to) / lengths, -1.0f, 1.0f);
    const float unsignedAngle = glm::degrees(std::acos(cosine));
    return glm::dot(axis, glm::cross(from, to)) >= 0.0f ? unsignedAngle : -unsignedAngle;
}

// Measures from the pack's right to straight down, about z. An upright pack facing the player has
// its right along -x, which gives 90; once it has rolled past a quarter turn either way, its right
// points towards +x and the angle is negative.
bool ItemReleasingLogic::IsTippedOver(const Engine::Transform& pack) {
    return SignedAngle(pack.Right(), {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}) < TippedAngle;
}

// The fraction is dropped, so a jar of 100, items of 3 and a multiplier of 1 give 33, and a
// multiplier of 1.5 gives 50. An item volume of 0 ends in the smallest integer, and the loop in
// ReleaseAsync is then skipped.
std::int32_t ItemReleasingLogic::Quota(float jarVolume, float itemVolume, float itemCountMultiplier) {
    const float quotient = itemCountMultiplier * (jarVolume / itemVolume);
    constexpr auto Smallest = std::numeric_limits<std::int32_t>::min();
    // Beyond 32 bits, infinite or not a number: the smallest integer, so the step makes nothing.
    if (!std::isfinite(quotient) || quotient >= 2147483648.0f || quotient <= -2147483649.0f) return Smallest;
    return static_cast<std::int32_t>(std::trunc(quotient));
}

Task ItemReleasingLogic::ReleaseAsync(Token token) {
    Engine::Ref<Behaviours::PackBehaviour> pack(&Engine::Deref(_switchingLogic->CurrentPack(), "Pouring started without a pack"));
    auto level = _sceneBuildLogic->CurrentLevel();
    const auto& step = StepAt(*level, _switchingLogic->CurrentStep());
    // The item definition is copied, while the step is a reference that the local level pointer
    // keeps valid across the waits.
    const auto itemDef = _defs->Item(step.Item);
    const auto& jarDef = _defs->Jar(step.Jar);
    // At 10 items per second the pack holds up to 20; when it is full, no more are made until some
    // have left it.
    const std::int32_t inPackLimit = 2 * itemDef.ItemsPerSecond;
    auto templates = _resourceManager->LoadResourcesPreloaded<Engine::ObjectTemplate>(itemDef.ObjectTemplates);
    const std::int32_t quota = Quota(jarDef.Volume, itemDef.Volume, itemDef.ItemCountMultiplier);
    const float interval = 1.0f / static_cast<float>(itemDef.ItemsPerSecond);
    float accumulator = 0.0f;
    _created = 0;
    // The count is of items made, not of items landed, so one that misses the jar is not replaced.
    // Frames in which the pack is not tipped make nothing and simply pass.
    while (_created < quota) {
        auto& alive = Engine::Deref(pack.Get(), "The pack went away while pouring");
        if (IsTippedOver(alive.GetTransform())) {
            const float budget = accumulator + Engine::Time::DeltaTime();
            while (!(accumulator > budget)) {
                if (alive.ItemsCount() >= inPackLimit) break;
                accumulator += interval;
                _sceneBuildLogic->CreateItem(templates, alive, itemDef);
                ++_created;
            }
        }
        Task frame = WaitFrame(token);
        co_await frame;
    }
    // After the last item is made there is a fixed pause, and then the step waits for as long as
    // items remain in the pack. The player therefore has to tip out the rest before Continue
    // closes the jar.
    Engine::Tasks::Wait settle = Engine::Tasks::WaitSeconds(AfterPourSeconds, Engine::Tasks::DelayTime::Scaled, token);
    co_await settle;
    while (Engine::Deref(pack.Get(), "The pack went away while pouring").ItemsCount() > 0) {
        Task frame = WaitFrame(token);
        co_await frame;
    }
    _switchingLogic->Continue();
}

// ---- PackRotatingMovingLogic ------------------------------------------------------------------

PackRotatingMovingLogic::PackRotatingMovingLogic() { DependencyScope::Game().Inject(*this); }

void PackRotatingMovingLogic::Inject(Engine::Di::Injector& injector) {
    _sceneProvider = injector.Resolve<SceneProvider::BrathwinSceneProvider>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _switchingLogic = injector.Resolve<SwitchingLogic>();
    _userStateController = injector.Resolve<UserStateControllerType>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
}

void PackRotatingMovingLogic::Initialize() {
    _subscribeAggregator->ListenFingerDown({this, &PackRotatingMovingLogic::HandleFingerDown});
    _subscribeAggregator->ListenFingerUpdate({this, &PackRotatingMovingLogic::HandleFingerUpdate});
    _subscribeAggregator->ListenFingerUp({this, &PackRotatingMovingLogic::HandleFingerUp});
    _subscribeAggregator->ListenGameEvent(_switchingLogic->OnStepCompleted, {this, &PackRotatingMovingLogic::HandleStepCompleted});
    _taskAggregator->LaunchEachFrame([this] { UpdateRotation(); });
    _rotationCurve = DefinitionsCore::Runtime::Common::CurveDefExtensions::ToAnimationCurve(_defs->Packs.RotationCurve);
}

void PackRotatingMovingLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    _taskAggregator->Terminate();
}

// Gives no point when the camera or plane is absent or the projection misses. A hit beyond the
// plane's bounds is pulled back to them, which also limits how far a drag can go.
std::optional<glm::vec3> PackRotatingMovingLogic::PointOnPlane(glm::vec2 screenPosition) const {
    auto* camera = _sceneProvider->Camera();
    auto* plane = _sceneProvider->PlaneForMove();
    if (!camera || !plane) return std::nullopt;
    auto point = plane->ProjectScreenPoint(*camera, screenPosition, Engine::Ui::CanvasScreen::Size());
    if (!point) return std::nullopt;
    return plane->ClampToBounds(*point);
}

// A press that began over the interface or outside Spilling is ignored. A second finger takes the
// pack over from the first, whose later updates and release no longer match _fingerIndex.
void PackRotatingMovingLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    if (finger.StartedOverGui || _switchingLogic->CurrentMode() != Mode::Spilling) return;
    _fingerIndex = finger.Index;
    // A miss holds the pack without a point: the first update that hits sets one.
    _lastHit = PointOnPlane(finger.ScreenPosition);
}

void PackRotatingMovingLogic::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    if (finger.Index != _fingerIndex) return;
    // Letting go here means a finger held through the change of step does not drag or tip the next
    // pack; it has to be pressed again.
    if (_switchingLogic->CurrentMode() != Mode::Spilling) {
        _fingerIndex = NoFinger;
        return;
    }
    auto point = PointOnPlane(finger.ScreenPosition);
    if (!point) return;
    auto* pack = _switchingLogic->CurrentPack();
    if (pack && _lastHit) {
        auto& transform = pack->GetTransform();
        // The pack moves by the difference between two hits, so it keeps its distance from the
        // finger instead of jumping to it. A finger going from (0.2, 2, 0) to (0.5, 2.1, 0) shifts
        // the pack by (0.3, 0.1, 0), unless the lowest height holds it up.
        transform.SetPosition(_sceneBuildLogic->GetCorrectedPositionForPack(transform.Position() + (*point - *_lastHit),
                                                                            _switchingLogic->CurrentStep()));
    }
    // The raw point is stored even when the pack was held at its lowest height, so the pack rises
    // as soon as the finger turns upwards.
    _lastHit = point;
}

void PackRotatingMovingLogic::HandleFingerUp(const Engine::Input::Finger& finger) {
    if (finger.Index == _fingerIndex) _fingerIndex = NoFinger;
}

void PackRotatingMovingLogic::HandleStepCompleted() { _rotationPercent = 0.0f; }

// Holding raises the tilt share by the frame time and letting go lowers it at the same rate, so
// upright to full takes one second: 0.25 seconds of holding gives 0.25. The curve turns that share
// into the part of MaxRotation to apply.
void PackRotatingMovingLogic::UpdateRotation() {
    auto* pack = _switchingLogic->CurrentPack();
    if (_switchingLogic->CurrentMode() != Mode::Spilling || !pack) return;
    const float delta = Engine::Time::DeltaTime();
    _rotationPercent = std::clamp(_rotationPercent + (_fingerIndex != NoFinger ? delta : -delta), 0.0f, 1.0f);
    const float share = std::clamp(_rotationCurve.Evaluate(_rotationPercent), 0.0f, 1.0f);
    const glm::quat upright = Engine::QuaternionFromEuler({0.0f, 180.0f, 0.0f});
    const glm::quat tipped = Engine::QuaternionFromEuler({0.0f, 180.0f, _defs->Packs.MaxRotation});
    // The clamp on share matters, as glm's lerp is defined for 0 to 1. Blending two quaternions
    // shortens the result, hence the normalize; a share of 0.5 with a MaxRotation of 120 gives a
    // roll of 60.
    pack->GetTransform().SetRotation(glm::normalize(glm::lerp(upright, tipped, share)));
}

// ---- ItemDeadPlaneLogic -----------------------------------------------------------------------

ItemDeadPlaneLogic::ItemDeadPlaneLogic() { DependencyScope::Game().Inject(*this); }

void ItemDeadPlaneLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
}

void ItemDeadPlaneLogic::Initialize() {
    _taskAggregator->LaunchEachFrame([this] { RemoveFallenItems(); });
}

void ItemDeadPlaneLogic::Terminate() { _taskAggregator->Terminate(); }

// Edits the list owned by SceneBuildLogic, dropping items that fell below MinimumHeight as well as
// entries whose object is already gone. It runs from the back because erasing shifts the later
// entries: removing index 1 of 3 moves index 2, which has been checked already.
void ItemDeadPlaneLogic::RemoveFallenItems() {
    auto& items = _sceneBuildLogic->GoItems();
    for (auto i = items.size(); i-- > 0;) {
        auto* item = items[i].Get();
        if (item && !(item->GetTransform().Position().y < SceneBuildLogic::MinimumHeight)) continue;
        if (item) Engine::Destroy(item);
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

} // namespace Games::Brathwin::Logic
