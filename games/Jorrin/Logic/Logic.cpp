/*
 * Runs the levels of a game in which a held finger drops coloured pieces into a form.
 * SceneBuildLogic owns the scene state the others share: the form, the colour holder and the list
 * of live pieces, which the throwing adds to and a per-frame sweep trims. The form's triggers feed
 * sets of colliders, one set a sector, and the completion percentage is worked out from them on
 * request. SceneBuildLogic has to be initialised first, as the trigger subscriptions need a built
 * form and the first colour is painted only on an existing holder. A restart or level change then
 * repeats the same order: clear the pieces, rebuild if the level changed, resubscribe, reselect
 * the colour.
 */
#include <cmath>
#include <string>

#include "core/lifecycle/DependencyScope.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Random.h"
#include "engine/input/Keyboard.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Time.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/ObjectTemplate.h"
#include "engine/tasks/Scheduler.h"
#include "engine/ui/Canvas.h"
#include "games/Jorrin/JorrinModule.h"
#include "shell/ui/UiLayers.h"

namespace Games::Jorrin::Logic {

using App::Runtime::DependencyInjection::DependencyScope;
using Engine::Tasks::Task;

// ---- FeedbackLogic ----------------------------------------------------------------------------

void FeedbackLogic::Initialize() {
    _buttonClick = _resourceManager->LoadResourcePreloaded<Engine::Assets::AudioClip>(ButtonClickName);
    _winShow = _resourceManager->LoadResourcePreloaded<Engine::Assets::AudioClip>(WinShowName);
}

// Both notifications pass through this null check, so a call made before the clips are fetched
// stays silent instead of failing.
void FeedbackLogic::Play(const std::shared_ptr<const Engine::Assets::AudioClip>& clip) {
    if (clip) _soundManager->PlayAndForget(clip, 1.0f, 1.0f);
}

void FeedbackLogic::NotifyButtonClicked() { Play(_buttonClick); }
void FeedbackLogic::NotifyWinShown() { Play(_winShow); }

// ---- SceneBuildLogic --------------------------------------------------------------------------

SceneBuildLogic::SceneBuildLogic() { DependencyScope::Game().Inject(*this); }

// Called from the constructor, so everything resolved here must already be registered in the game
// scope when the object is made.
void SceneBuildLogic::Inject(Engine::Di::Injector& injector) {
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneProvider = injector.Resolve<SceneProvider::JorrinSceneProvider>();
    _userStateController = injector.Resolve<UserStateControllerType>();
}

void SceneBuildLogic::Initialize() {
    // Broken content rules are only logged here; the one that stops the game is the WhyUnplayable
    // check in BuildScene, which looks at the current level alone.
    for (const auto& line : _defs->FindBrokenRequirements()) Engine::EngineLog::Warning("Definitions/Jorrin: " + line);
    BuildScene();
    BuildColorHolder();
    HideColorHolder();
}

// BuildScene uses the result without a null check, so the progress must have a level before any
// build.
std::shared_ptr<const Definitions::LevelDef> SceneBuildLogic::CurrentLevel() const {
    return _userStateController->Progress()->LevelDef();
}

// Drops the old form and reference model first and only then checks the new level, so after a
// failed check both references are null and GoForm() gives null. Callers have to call
// ResetListeners afterwards, because the trigger subscriptions still belong to the old form.
void SceneBuildLogic::BuildScene() {
    if (auto* form = _goForm.Get()) Engine::Destroy(form);
    _goForm = nullptr;
    if (auto* formRef = _goFormRef.Get()) Engine::Destroy(formRef);
    _goFormRef = nullptr;

    auto level = CurrentLevel();
    // WhyUnplayable answers with an empty text for a playable level; any other text becomes the
    // end of the error message.
    if (auto why = _defs->WhyUnplayable(*level); !why.empty())
        throw Engine::InvalidOperationException("The level of the form '" + level->Form + "' " + why);
    const auto& formDef = _defs->Form(level->Form);
    auto formTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(formDef.ObjectTemplate);
    auto refTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(formDef.ObjectTemplateRef);
    auto* form = formTemplate->Instantiate(&_sceneProvider->PivotForm());
    _goForm = form;
    auto* formRef = refTemplate->Instantiate(&_sceneProvider->PivotFormRef());
    _goFormRef = formRef;

    auto* behaviour = formRef->GetComponent<Behaviours::FormRefBehaviour>();
    if (!behaviour) throw Engine::InvalidOperationException("The reference template " + formDef.ObjectTemplateRef + " has no FormRefBehaviour");
    const auto& parts = behaviour->GoParts();
    // The loop below indexes the parts by colour, so there must be at least as many parts as
    // colours. With 3 colours, 2 parts fail here, while 4 parts pass and the last one keeps its
    // template's material.
    if (parts.size() < level->Colors.size()) {
        throw Engine::InvalidOperationException("The reference template " + formDef.ObjectTemplateRef + " has " +
                                                std::to_string(parts.size()) + " parts for the " + std::to_string(level->Colors.size()) +
                                                " colours of its level");
    }
    // Part i takes the colour at index i, the same index under which LevelCompletionCheckLogic
    // wants that colour in sector i. Reordering the parts in the template would make the model
    // show the wrong colour for a sector.
    for (std::size_t i = 0; i < level->Colors.size(); ++i) {
        const auto& colorDef = _defs->Color(level->Colors[i]);
        auto material = _resourceManager->LoadResourcePreloaded<Engine::Assets::Material>(colorDef.MaterialRef);
        auto& part = Engine::Deref(parts[i].Get(), "A part of the reference model is gone");
        auto* renderer = part.GetComponent<Engine::Render::MeshRenderer>();
        if (!renderer) throw Engine::InvalidOperationException("Part " + std::to_string(i) + " of " + formDef.ObjectTemplateRef + " has no mesh renderer");
        renderer->SetMaterial(material);
    }
}

// Needed once only: BuildScene leaves the holder alone, so it survives level changes. A second
// call would replace the reference without destroying the first holder.
void SceneBuildLogic::BuildColorHolder() {
    auto holderTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(Generated::ResourceMap::ColorHolder);
    _colorHolder = holderTemplate->Instantiate();
}

void SceneBuildLogic::ShowColorHolder() {
    if (auto* holder = _colorHolder.Get()) holder->SetActive(true);
}

void SceneBuildLogic::HideColorHolder() {
    if (auto* holder = _colorHolder.Get()) holder->SetActive(false);
}

void SceneBuildLogic::PaintFirstRenderer(Engine::SceneObject& object, Engine::Color color) {
    if (auto* renderer = object.GetComponentInChildren<Engine::Render::MeshRenderer>(true))
        renderer->GetMaterial().SetColor(BaseColor, color);
}

// Does nothing while no holder exists, so a colour selected before BuildColorHolder is not painted
// on it later.
void SceneBuildLogic::SwitchColorOfColorHolder(Engine::Color color) {
    if (auto* holder = _colorHolder.Get()) PaintFirstRenderer(*holder, color);
}

// The returned reference belongs to the scene, not the caller: the list keeps only a Ref, and the
// piece may be destroyed by the sweep for fallen pieces or by DestroyAllJorrin.
Behaviours::BallBehavior& SceneBuildLogic::BuildBall(glm::vec3 point, const std::string& colorId, Engine::Color color) {
    const glm::vec3 offset = Engine::Random::InsideUnitSphere() * BallOffsetRadius;
    auto ballTemplate = _resourceManager->LoadResourcePreloaded<Engine::ObjectTemplate>(Generated::ResourceMap::Ball);
    auto* ball = ballTemplate->Instantiate();
    ball->GetTransform().SetPosition(point + offset);
    // The glm constructor takes w first, so this is the identity: the piece starts unrotated.
    ball->GetTransform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    PaintFirstRenderer(*ball, color);
    auto* behaviour = ball->GetComponent<Behaviours::BallBehavior>();
    if (!behaviour) {
        // The piece is not in the list yet, so nothing else would ever remove it; it has to go
        // before the throw.
        Engine::DestroyImmediate(ball);
        throw Engine::InvalidOperationException("The template Ball has no BallBehavior");
    }
    // HandleEnter compares this key, not the painted colour, with the colour a sector wants.
    behaviour->ColorId = colorId;
    _jorrin.emplace_back(behaviour);
    return *behaviour;
}

// Pieces that are already gone leave a null Ref and are skipped; clearing the list then drops both
// kinds of entry.
void SceneBuildLogic::DestroyAllJorrin() {
    for (auto& ball : _jorrin)
        if (auto* alive = ball.Get()) Engine::Destroy(&alive->GetSceneObject());
    _jorrin.clear();
}

// ---- BallThrowingLogic ------------------------------------------------------------------------

BallThrowingLogic::BallThrowingLogic() { DependencyScope::Game().Inject(*this); }

void BallThrowingLogic::Inject(Engine::Di::Injector& injector) {
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _sceneProvider = injector.Resolve<SceneProvider::JorrinSceneProvider>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
    _userStateController = injector.Resolve<UserStateControllerType>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _soundManager = injector.Resolve<App::Runtime::SoundSystem::SoundManager>();
    _resourceManager = injector.Resolve<Core::Runtime::ResourceStorage::ResourceManager>();
}

std::string BallThrowingLogic::FirstColor() const {
    auto level = _sceneBuildLogic->CurrentLevel();
    if (level->Colors.empty()) throw Engine::InvalidOperationException("The level of the form '" + level->Form + "' has no colour");
    // Returned as a copy, since the level is held only by the local pointer.
    return level->Colors.front();
}

// Selects a colour before listening, so the first finger update already has a colour key and a
// colour to build with.
void BallThrowingLogic::Initialize() {
    NotifyBasketClicked(FirstColor());
    _subscribeAggregator->ListenFingerDown({this, &BallThrowingLogic::HandleFingerDown});
    _subscribeAggregator->ListenFingerUpdate({this, &BallThrowingLogic::HandleFingerUpdate});
    _subscribeAggregator->ListenFingerUp({this, &BallThrowingLogic::HandleFingerUp});
    using Clip = Engine::Assets::AudioClip;
    _tileSoundConfig = std::make_shared<App::Runtime::SoundSystem::TileSoundConfig>(
        _resourceManager->LoadResourcePreloaded<Clip>(ThrowStartName), _resourceManager->LoadResourcePreloaded<Clip>(ThrowLoopName),
        _resourceManager->LoadResourcePreloaded<Clip>(ThrowStopName));
}

void BallThrowingLogic::Terminate() {
    _subscribeAggregator->ClearSubscriptions();
    // A finger still down must not leave the drop sound looping after the module.
    if (_myFingerIndex != NoFinger) _soundManager->StopTile();
    _myFingerIndex = NoFinger;
}

// Stores the key and the colour and repaints the holder before raising the event, so listeners
// that read ColorId() or SelectedColor() see the new selection. Pieces already dropped keep their
// colour.
void BallThrowingLogic::NotifyBasketClicked(const std::string& colorId) {
    _colorId = colorId;
    _color = Engine::Color::TryParseHtml(_defs->Color(colorId).Color).value_or(Engine::Color::White());
    _sceneBuildLogic->SwitchColorOfColorHolder(_color);
    _onColorSelected.Invoke(_colorId);
}

void BallThrowingLogic::Reset() {
    _jorrinSpawned = 0;
    NotifyBasketClicked(FirstColor());
}

// A missing camera or plane gives the origin too, just like a ray that misses. The caller can't
// tell these cases apart and then holds at (0, 2, 0).
glm::vec3 BallThrowingLogic::PointOnPlane(glm::vec2 screenPosition) const {
    auto* camera = _sceneProvider->Camera();
    auto* plane = _sceneProvider->PlaneForDrop();
    if (!camera || !plane) return glm::vec3(0.0f);
    auto point = plane->ProjectScreenPoint(*camera, screenPosition, Engine::Ui::CanvasScreen::Size());
    if (!point) return glm::vec3(0.0f);
    return plane->ClampToBounds(*point);
}

// A touch that began over the interface is never recorded, so its later updates and release fail
// the index comparison and drop nothing. A newer accepted finger replaces the recorded one, whose
// updates are ignored from then on.
void BallThrowingLogic::HandleFingerDown(const Engine::Input::Finger& finger) {
    if (finger.StartedOverGui) return;
    _myFingerIndex = finger.Index;
    if (_tileSoundConfig) _soundManager->PlayTile(*_tileSoundConfig, 1.0f, 1.0f);
}

// The holder follows the finger on every update, while pieces are limited by the timeout, at most
// one for each call.
void BallThrowingLogic::HandleFingerUpdate(const Engine::Input::Finger& finger) {
    if (finger.Index != _myFingerIndex) return;
    const glm::vec3 hold = PointOnPlane(finger.ScreenPosition) + glm::vec3(0.0f, HoldHeight, 0.0f);
    _sceneBuildLogic->ShowColorHolder();
    if (auto* holder = _sceneBuildLogic->ColorHolder()) holder->GetTransform().SetPosition(hold);
    const float now = Engine::Time::TimeSinceStart();
    // With a timeout of 0.5 and the last piece made at 10.0, an update at 10.25 stops here because
    // 10.5 > 10.25, and one at 10.5 makes a piece. The time of the last piece is kept across
    // fingers and Reset, so lifting and pressing again doesn't get round the wait.
    if (_lastCreation + _defs->Game.NewBallTimeout > now) return;
    _sceneBuildLogic->BuildBall(hold, _colorId, _color);
    ++_jorrinSpawned;
    _lastCreation = now;
}

// Only the recorded finger stops the sound; the release of any other finger leaves the stream
// running.
void BallThrowingLogic::HandleFingerUp(const Engine::Input::Finger& finger) {
    if (finger.Index != _myFingerIndex) return;
    _soundManager->StopTile();
    _myFingerIndex = NoFinger;
}

// ---- LevelCompletionCheckLogic ----------------------------------------------------------------

LevelCompletionCheckLogic::LevelCompletionCheckLogic() { DependencyScope::Game().Inject(*this); }

// The SceneBuildLogic resolved here must be the instance that built the scene, because the form
// and its triggers are reached through it.
void LevelCompletionCheckLogic::Inject(Engine::Di::Injector& injector) {
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _defs = injector.Resolve<Definitions::DefinitionsHolder>();
    _userStateController = injector.Resolve<UserStateControllerType>();
    _subscribeAggregator = injector.Resolve<SubscribeAggregator>();
}

// Must run after each BuildScene, and again whenever the counts should start from zero. The old
// subscriptions go first, so triggers of a previous form can't write into the new sets. The form
// definition and colours are copied, which keeps the counting on the level these triggers belong
// to even when the progress moves on before the next call.
void LevelCompletionCheckLogic::ResetListeners() {
    _subscribeAggregator->ClearSubscriptions();
    auto& form = Engine::Deref(_sceneBuildLogic->GoForm(), "No form is built");
    auto level = _sceneBuildLogic->CurrentLevel();
    _formDef = _defs->Form(level->Form);
    _wantedColors = level->Colors;
    auto* behaviour = form.GetComponent<Behaviours::FormBehaviour>();
    if (!behaviour) throw Engine::InvalidOperationException("The form template " + _formDef.ObjectTemplate + " has no FormBehaviour");
    const auto& collectors = behaviour->Collectors();
    const std::size_t sectors = _formDef.Sectors.size();
    // Checked before any trigger is subscribed. It also guarantees that _wantedColors is at least
    // as long as the list of sets, which HandleEnter relies on. Emptying the sets on failure keeps
    // the counts of the previous form from being reported.
    if (collectors.size() < sectors || _wantedColors.size() < sectors) {
        _collidersBySectors.clear();
        throw Engine::InvalidOperationException("The form " + _formDef.ObjectTemplate + " has " + std::to_string(collectors.size()) +
                                                " sector triggers and its level " + std::to_string(_wantedColors.size()) +
                                                " colours for its " + std::to_string(sectors) + " sectors");
    }
    _collidersBySectors.assign(sectors, {});
    for (std::size_t i = 0; i < sectors; ++i) {
        auto& collector = Engine::Deref(collectors[i].Get(), "A sector trigger of the form is gone");
        // The sector index is captured by value, as each handler needs its own number after the
        // loop has ended. The handlers also hold this object's pointer, so they must not outlive
        // it.
        _subscribeAggregator->ListenGameEvent(collector.OnEnter(), [this, i](Engine::Collider& other) { HandleEnter(i, other); });
        _subscribeAggregator->ListenGameEvent(collector.OnExit(), [this, i](Engine::Collider& other) { HandleExit(i, other); });
    }
}

// The ball is looked up through the parents because the collider may sit on a child of the piece.
// The set holds colliders, not pieces: one entering twice counts once, but a piece with two
// colliders would count as two.
void LevelCompletionCheckLogic::HandleEnter(std::size_t sector, Engine::Collider& collider) {
    if (sector >= _collidersBySectors.size()) return;
    auto* ball = collider.GetSceneObject().GetComponentInParent<Behaviours::BallBehavior>();
    if (ball && ball->ColorId == _wantedColors[sector]) _collidersBySectors[sector].insert(collider.Life());
}

// Needs no colour check, since erasing a collider that was never counted changes nothing.
void LevelCompletionCheckLogic::HandleExit(std::size_t sector, Engine::Collider& collider) {
    if (sector < _collidersBySectors.size()) _collidersBySectors[sector].erase(collider.Life());
}

std::size_t LevelCompletionCheckLogic::CollidersInSector(std::size_t sector) const {
    return sector < _collidersBySectors.size() ? _collidersBySectors[sector].size() : 0;
}

// With sectors wanting 10 and 20 and counts of 5 and 30, the shares are 50 and 150, the second is
// capped to 100, and the mean is 75. The cap stops an overfull sector from making up for an empty
// one.
std::int32_t LevelCompletionCheckLogic::CompletionPercent(const std::vector<Definitions::FormSectorDef>& sectors,
                                                          const std::vector<std::size_t>& counts) {
    float sum = 0.0f;
    for (std::size_t i = 0; i < sectors.size(); ++i) {
        // A sector without a count is taken as empty, so a short list lowers the result instead of
        // reading past its end.
        const float held = i < counts.size() ? static_cast<float>(counts[i]) : 0.0f;
        float percent = held * 100.0f / static_cast<float>(sectors[i].JorrinRequired);
        // A sector that wants 0 pieces counts as full: 0 held gives 0/0, which is NaN, and more
        // gives infinity, which is over 100.
        if (std::isnan(percent) || percent > 100.0f) percent = 100.0f;
        sum += percent;
    }
    const float mean = sum / static_cast<float>(sectors.size());
    // Without sectors the mean is 0/0, also NaN, and converting that to an integer would be
    // undefined.
    if (std::isnan(mean)) return 0;
    return static_cast<std::int32_t>(std::trunc(mean));
}

std::int32_t LevelCompletionCheckLogic::LevelCompletionPercent() const {
    std::vector<std::size_t> counts;
    counts.reserve(_collidersBySectors.size());
    for (const auto& set : _collidersBySectors) counts.push_back(set.size());
    return CompletionPercent(_formDef.Sectors, counts);
}

void LevelCompletionCheckLogic::PrintSectorsInfo() const {
    for (std::size_t i = 0; i < _collidersBySectors.size(); ++i)
        Engine::EngineLog::Warning("Sector " + std::to_string(i) + " has " + std::to_string(_collidersBySectors[i].size()) + " colliders");
}

// ---- LevelChangingLogic -----------------------------------------------------------------------

LevelChangingLogic::LevelChangingLogic() { DependencyScope::Game().Inject(*this); }

void LevelChangingLogic::Inject(Engine::Di::Injector& injector) {
    _analyticsEventManager = injector.Resolve<AnalyticsEventManagerType>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
    _commandExecutor = injector.Resolve<CommandExecutorType>();
    _uiManager = injector.Resolve<Core::Runtime::Ui::UiManager>();
    _userStateController = injector.Resolve<UserStateControllerType>();
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _levelCompletionCheckLogic = injector.Resolve<LevelCompletionCheckLogic>();
    _ballThrowingLogic = injector.Resolve<BallThrowingLogic>();
}

// Stops the running task, whose coroutine uses this object's members after each wait.
void LevelChangingLogic::Terminate() {
    _taskAggregator->Terminate();
    *_changing = false;
}

// Replays the same level without rebuilding the form or touching the progress. The listeners are
// reset after the pieces are destroyed, so colliders of the old pieces no longer count.
void LevelChangingLogic::RestartLevel() {
    _sceneBuildLogic->DestroyAllJorrin();
    _levelCompletionCheckLogic->ResetListeners();
    _ballThrowingLogic->Reset();
}

void LevelChangingLogic::ChangeLevel() {
    if (*_changing) return;
    *_changing = true;
    // The flag is set before the launch, so a second call is turned away even if the task has not
    // begun to run.
    _taskAggregator->LaunchTask([this](const Token& token) { return ChangeLevelAsync(token); });
}

// Saves the step, waits for the player to leave the win dialog, then rebuilds the scene for
// whatever level the progress now gives. It sets the flag itself as well, which covers callers
// that start it without ChangeLevel.
Task LevelChangingLogic::ChangeLevelAsync(Token token) {
    // Whatever ends this run (the end, a failure, the module's end), the next completion may start.
    struct Done {
        std::shared_ptr<bool> Changing;
        ~Done() { *Changing = false; }
    } done{_changing};
    *_changing = true;
    auto progress = _userStateController->Progress();
    // Both numbers are read before the command runs, so the dialog and the analytics event get the
    // values from before the change.
    const std::int32_t level = progress->Level();
    const std::int32_t virtualLevel = progress->VirtualLevel();
    _commandExecutor->ExecuteChangeLevelCommand();
    // The cast gives null when another kind of view is on top; hiding is then skipped and the
    // completion goes on.
    auto* screen = dynamic_cast<Ui::Screen::ScreenJorrin*>(_uiManager->GetTopView(App::Runtime::Ui::UiLayers::Screen));
    if (screen) screen->Hide();
    // Shared with the dialog's callback, which may still be called after this coroutine has ended
    // and its locals are gone.
    auto continued = std::make_shared<bool>(false);
    auto* dialog = _uiManager->CreateDialog<Ui::Dialogs::DialogJorrinWin>(WinDialogName, App::Runtime::Ui::Options::PopupNotCloseable);
    Engine::Deref(dialog, "The win dialog was not created").BuildView([continued] { *continued = true; }, level, virtualLevel);
    // The callback only sets the flag; the rebuild happens when this loop next looks at it, one
    // frame apart at most in a running loop.
    while (!*continued) {
        Engine::Tasks::Wait frame = Engine::Tasks::WaitNextFrame(Engine::Tasks::LoopPhase::Regular, token);
        co_await frame;
    }
    // The order matters from here: ResetListeners needs the form BuildScene has just made, and
    // listeners of the change event should find the new scene, empty counts and first colour in
    // place.
    _sceneBuildLogic->DestroyAllJorrin();
    _sceneBuildLogic->BuildScene();
    _sceneBuildLogic->HideColorHolder();
    _levelCompletionCheckLogic->ResetListeners();
    _ballThrowingLogic->Reset();
    _onLevelChanged.Invoke();
    // Looked up again because many frames may have passed since the first lookup and the earlier
    // pointer may no longer be valid.
    screen = dynamic_cast<Ui::Screen::ScreenJorrin*>(_uiManager->GetTopView(App::Runtime::Ui::UiLayers::Screen));
    if (screen) screen->Show();
    _analyticsEventManager->SendCompleteLevel(level, virtualLevel);
}

// ---- BallRemoverLogic -------------------------------------------------------------------------

BallRemoverLogic::BallRemoverLogic() { DependencyScope::Game().Inject(*this); }

void BallRemoverLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneBuildLogic = injector.Resolve<SceneBuildLogic>();
}

void BallRemoverLogic::Initialize() {
    // The callback holds this object's pointer, so Terminate must stop the aggregator before the
    // object goes away.
    _taskAggregator->LaunchEachFrame([this] { RemoveFallenJorrin(); });
}

void BallRemoverLogic::Terminate() { _taskAggregator->Terminate(); }

void BallRemoverLogic::RemoveFallenJorrin() {
    auto& pieces = _sceneBuildLogic->Jorrin();
    // Going backwards means an erase shifts only entries already visited: erasing index 1 of 3
    // moves the old entry 2, which was checked before. Testing i before lowering it ends the loop
    // at 0 without the unsigned index wrapping, and an empty list never enters it.
    for (auto i = pieces.size(); i-- > 0;) {
        auto* piece = pieces[i].Get();
        // A height that is not a number compares false with the minimum, so such a piece is kept.
        // Null entries fall through and are erased without a Destroy.
        if (piece && !(piece->GetTransform().Position().y < MinimumHeight)) continue;
        if (piece) Engine::Destroy(&piece->GetSceneObject());
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---- HotkeyParticlesLogic ---------------------------------------------------------------------

HotkeyParticlesLogic::HotkeyParticlesLogic() { DependencyScope::Game().Inject(*this); }

void HotkeyParticlesLogic::Inject(Engine::Di::Injector& injector) {
    _taskAggregator = injector.Resolve<TaskAggregator>();
    _sceneProvider = injector.Resolve<SceneProvider::JorrinSceneProvider>();
}

void HotkeyParticlesLogic::Initialize() {
    _taskAggregator->LaunchEachFrame([this] { CheckInput(); });
}

void HotkeyParticlesLogic::Terminate() { _taskAggregator->Terminate(); }

// Runs each frame from the aggregator, so the key test comes first and ends most calls at once;
// systems already gone from the scene are skipped.
void HotkeyParticlesLogic::CheckInput() {
    if (!Engine::Input::CurrentKeyboard().GetKeyDown(Engine::Input::KeyCode::Q)) return;
    for (const auto& system : _sceneProvider->ParticleSystems())
        if (auto* alive = system.Get()) alive->Play();
}

} // namespace Games::Jorrin::Logic
