/*
 * Loads a player's record, wraps it in controllers that change it and raise events, and runs those
 * changes as commands. LoadUserState sets up the order the rest depends on: definitions are bound
 * first, then the root controller is built and its parts are bound, and the executor comes last.
 * The controllers and commands resolve what they need while they are being constructed, so a
 * binding made too late is not found. After that, an answer or level change enters through the
 * executor, reaches a command, and ends in a controller that writes the state and notifies
 * listeners.
 */
#include <set>

#include "core/helpers/ListExtensions.h"
#include "core/lifecycle/DependencyScope.h"
#include "core/prefs/PrefsWrapper.h"
#include "engine/base/Exceptions.h"
#include "games/Zintra/ZintraModule.h"
#include "shell/load/UniversalLocalizationManager.h"
#include "support/userstate/UserStatePrefsStorage.h"

namespace Games::Zintra {

using App::Runtime::DependencyInjection::DependencyScope;

namespace Definitions {

// The reference points into the Pairs map, so it is valid only while the holder keeps that entry.
// An unknown id throws instead of giving a blank pair.
const PairDef& DefinitionsHolder::PairOf(const std::string& id) const {
    auto found = Pairs.Pairs.find(id);
    if (found == Pairs.Pairs.end()) throw Engine::KeyNotFoundException("Zintra has no pair " + id);
    return found->second;
}

} // namespace Definitions

namespace UserState::Controller {

TutorialController::TutorialController(std::shared_ptr<State::TutorialState> tutorialState)
    : _tutorialState(Skeleton::UserState::Detail::Required(std::move(tutorialState), "tutorialState")) {}

void TutorialController::CompleteTutorial() {
    // The flag is set before the event, so a handler that asks IsTutorialCompleted already sees
    // true.
    _tutorialState->IsTutorialCompleted = true;
    _onTutorialCompleted.Invoke();
}

IqController::IqController(std::shared_ptr<State::IqState> iqState)
    : _iqState(Skeleton::UserState::Detail::Required(std::move(iqState), "iqState")) {
    // Injection runs inside the constructor, so the definitions holder must be in the user-state
    // scope before an IqController is made.
    DependencyScope::UserState().Inject(*this);
}

void IqController::Inject(Engine::Di::Injector& injector) { _defs = injector.Resolve<Definitions::DefinitionsHolder>(); }

void IqController::AddCorrectAnswer() { Add(_defs->Iq.CorrectAnswer); }
// The delta is added as it stands, so a wrong answer lowers the score only when IncorrectAnswer is
// negative.
void IqController::AddIncorrectAnswer() { Add(_defs->Iq.IncorrectAnswer); }

void IqController::Add(std::int32_t delta) {
    const auto& rules = _defs->Iq;
    // In 64 bits, so a large score and delta can't overflow before the clamp.
    std::int64_t value = static_cast<std::int64_t>(_iqState->CurrentIq) + delta;
    // With bounds 0 and 200, a score of 195 and a delta of 10 give 205, which is stored as 200; a
    // score of 3 and a delta of -5 give -2, stored as 0.
    if (value < rules.Minimum) value = rules.Minimum;
    else if (value > rules.Maximum) value = rules.Maximum;
    _iqState->CurrentIq = static_cast<std::int32_t>(value);
    // Raised after the store, so handlers read the new score.
    _onIqStateChanged.Invoke();
}

// Shuffles the ids of the whole catalogue and keeps the first ones, so an id can't come twice in a
// level. Pictures may still repeat, which is why the result has to go through CheckLevel.
std::shared_ptr<Definitions::LevelDef> VirtualLevelController::GenerateLevel(std::int32_t pairsCount) const {
    std::vector<std::string> ids;
    for (const auto& [id, pair] : _defs->Pairs.Pairs) ids.push_back(id);
    Core::Runtime::Helpers::Shuffle(ids);
    auto level = std::make_shared<Definitions::LevelDef>();
    // The negative check comes before the cast, as -2 cast to an unsigned size would be huge and
    // take the whole catalogue. With 5 pairs in the catalogue, a request of -2 gives 0 ids and a
    // request of 8 gives 5.
    const auto count = std::min<std::size_t>(ids.size(), static_cast<std::size_t>(std::max(pairsCount, 0)));
    level->Pairs.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(count));
    return level;
}

// The two columns are tested apart, so one sprite may stand once in each of them. An empty level
// passes, and an id the catalogue lacks throws from PairOf.
bool VirtualLevelController::CheckLevel(const Definitions::LevelDef& levelDef) const {
    std::set<std::string> first;
    std::set<std::string> second;
    for (const auto& id : levelDef.Pairs) {
        const auto& pair = _defs->PairOf(id);
        // The second member of insert's result is false when the value was already in the set. For
        // pairs (a, x) and (b, x), a and b are both new, but the second x is refused and the level
        // fails.
        if (!first.insert(pair.FirstSprite).second || !second.insert(pair.SecondSprite).second) return false;
    }
    return true;
}

void VirtualLevelController::GenerateVirtualLevel() {
    const auto& levels = _defs->Levels.Levels;
    // Must come before back(), which needs at least one level.
    if (levels.empty()) throw Engine::InvalidOperationException("Zintra has no authored level to size a generated level by");
    const auto pairsCount = static_cast<std::int32_t>(levels.back().Pairs.size());
    // GenerateLevel would quietly cut the count to the catalogue's size and return a smaller
    // level, so a catalogue that is too small has to be caught here.
    if (static_cast<std::size_t>(pairsCount) > _defs->Pairs.Pairs.size()) {
        throw Engine::InvalidOperationException("A generated level needs " + std::to_string(pairsCount) +
                                                " pairs, but the catalogue holds " + std::to_string(_defs->Pairs.Pairs.size()));
    }
    // A draw that fails is thrown away and the next one starts from a new shuffle; nothing is
    // mended in place.
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
        auto level = GenerateLevel(pairsCount);
        if (!CheckLevel(*level)) continue;
        _virtualLevelState->Level = std::move(level);
        return;
    }
    // Reached, for example, when a level needs three pairs but the catalogue has only two
    // different first sprites: no draw can pass, and the limit keeps the loop from running
    // forever.
    throw Engine::InvalidOperationException("No generated level of " + std::to_string(pairsCount) + " pairs in " +
                                            std::to_string(MaxAttempts) +
                                            " draws had pairwise different first sprites and pairwise different second sprites");
}

// The lambda chooses the record while the base is being initialised, so RawState() can be used
// when _iq is built afterwards.
UserStateController::UserStateController(std::shared_ptr<State::RootState> rootState)
    : Base([&rootState] {
          if (rootState) return std::move(rootState);
          auto fresh = Base::CreateNewUserState();
          auto defs = DependencyScope::UserState().Resolve<Definitions::DefinitionsHolder>();
          // IqState's own default is 0, so a new record needs Initial written in. A loaded record
          // skips this and keeps its score, which is clamped only at the next answer.
          fresh->Iq = State::IqState{defs->Iq.Initial};
          return fresh;
      }()),
      _iq(std::make_shared<IqController>(PartOf(RawState()->Iq))) {}

} // namespace UserState::Controller

namespace UserState::Commands {

// The controllers are resolved here, once, and kept, so they must be bound before the command is
// constructed.
AddCorrectAnswerCommand::AddCorrectAnswerCommand() : BaseUserStateCommand(false) { InjectFromUserState(*this); }
void AddCorrectAnswerCommand::Inject(Engine::Di::Injector& injector) {
    _iq = injector.Resolve<Controller::IqController>();
    _tutorial = injector.Resolve<Controller::TutorialController>();
}
void AddCorrectAnswerCommand::Execute(const Args&) {
    // The score changes first, so handlers of the tutorial event already find the new value.
    _iq->AddCorrectAnswer();
    _tutorial->CompleteTutorial();
}

AddIncorrectAnswerCommand::AddIncorrectAnswerCommand() : BaseUserStateCommand(false) { InjectFromUserState(*this); }
void AddIncorrectAnswerCommand::Inject(Engine::Di::Injector& injector) {
    _iq = injector.Resolve<Controller::IqController>();
    _tutorial = injector.Resolve<Controller::TutorialController>();
}
void AddIncorrectAnswerCommand::Execute(const Args&) {
    _iq->AddIncorrectAnswer();
    // A wrong answer completes the tutorial just as a right one does.
    _tutorial->CompleteTutorial();
}

ChangeLevelCommand::ChangeLevelCommand() : BaseUserStateCommand(false) { InjectFromUserState(*this); }
void ChangeLevelCommand::Inject(Engine::Di::Injector& injector) {
    _tutorial = injector.Resolve<Controller::TutorialController>();
    _progress = injector.Resolve<Controller::ProgressController>();
    _virtualLevel = injector.Resolve<Controller::VirtualLevelController>();
}
void ChangeLevelCommand::Execute(const Args&) {
    _tutorial->CompleteTutorial();
    _progress->ChangeLevel();
    // The mode is asked after the level has advanced, so the very step that leaves the authored
    // levels already gets a generated one.
    if (_progress->InVirtualMode()) _virtualLevel->GenerateVirtualLevel();
}

} // namespace UserState::Commands

namespace UserState {

CommandExecutor::CommandExecutor(std::shared_ptr<Controller::UserStateController> userStateController,
                                 std::shared_ptr<UserStateCore::Runtime::IUserStateStorage<State::RootState>> userStateStorage)
    : CommandRunner(std::move(userStateController), std::move(userStateStorage)),
      _addCorrectAnswerCommand(std::make_unique<Commands::AddCorrectAnswerCommand>()),
      _addIncorrectAnswerCommand(std::make_unique<Commands::AddIncorrectAnswerCommand>()),
      _changeLevelCommand(std::make_unique<Commands::ChangeLevelCommand>()),
      _completeTutorialCommand(std::make_unique<Commands::CompleteTutorialCommand>()),
      _confirmPrivacyPolicyCommand(std::make_unique<Commands::ConfirmPrivacyPolicyCommand>()) {}

// Each operation goes through the runner's Run with default arguments instead of calling Execute
// directly, so whatever the runner does around a command applies to all five.
void CommandExecutor::ExecuteAddCorrectAnswerCommand() { Run(*_addCorrectAnswerCommand, {}); }
void CommandExecutor::ExecuteAddIncorrectAnswerCommand() { Run(*_addIncorrectAnswerCommand, {}); }
void CommandExecutor::ExecuteChangeLevelCommand() { Run(*_changeLevelCommand, {}); }
void CommandExecutor::ExecuteCompleteTutorialCommand() { Run(*_completeTutorialCommand, {}); }
void CommandExecutor::ExecuteConfirmPrivacyPolicyCommand() { Run(*_confirmPrivacyPolicyCommand, {}); }

} // namespace UserState

namespace Load {

LoadUserStateTask::LoadUserStateTask(std::string gameId, std::string userId)
    : BaseLoadManagerTask(App::Runtime::Localizations::UniversalLocalizationManager::LabelSystemLoadManagerTaskLoadUserState),
      _gameId(std::move(gameId)), _userId(std::move(userId)) {}

// Nothing is awaited, so the load runs to its end in one go once it starts; co_return is what
// makes this a coroutine.
Engine::Tasks::Task LoadUserStateTask::LoadAsync(Engine::Tasks::CancellationToken) {
    LoadUserState();
    co_return;
}

void LoadUserStateTask::LoadUserState() {
    using Storage = UserStateCore::Runtime::UserStatePrefsStorage<UserState::State::RootState>;
    auto& game = DependencyScope::Game();
    auto& userState = DependencyScope::UserState();
    // Needed first: building the root controller below resolves this holder from the user-state
    // scope.
    userState.BindInstance(game.Resolve<Definitions::DefinitionsHolder>());
    auto prefs = DependencyScope::Application().Resolve<Core::Runtime::PrefsUtil::PrefsWrapper>();
    auto storage = std::make_shared<Storage>(prefs, _gameId, _userId);
    auto stored = storage->Load();
    // Has to be read before stored is moved into the controller, since the move leaves the pointer
    // null.
    const bool wasStored = stored != nullptr;
    auto controller = std::make_shared<UserState::Controller::UserStateController>(std::move(stored));
    // The root controller goes into the game scope, while its parts go into the user-state scope,
    // where the commands look for them.
    game.BindInstance(controller);
    userState.BindInstance(controller->PrivacyPolicy());
    userState.BindInstance(controller->Progress());
    userState.BindInstance(controller->VirtualLevel());
    userState.BindInstance(controller->Tutorial());
    userState.BindInstance(controller->Iq());
    // A stored level that no level can be read for must not fail every launch.
    if (wasStored) controller->Progress()->RepairStoredLevel(*controller->VirtualLevel());
    // Built after the bindings its commands resolve, and given the same storage object the record
    // was loaded from.
    game.BindInstance(std::make_shared<UserState::CommandExecutor>(controller, storage));
}

} // namespace Load

namespace Cheats {

void CheatConsoleCommands::AddCorrectAnswerCommand() {
    // The executor is looked up at each call, so the cheat can be registered before the user state
    // is loaded but run only after.
    DependencyScope::Game().Resolve<UserState::CommandExecutor>()->ExecuteAddCorrectAnswerCommand();
}
void CheatConsoleCommands::AddIncorrectAnswerCommand() {
    DependencyScope::Game().Resolve<UserState::CommandExecutor>()->ExecuteAddIncorrectAnswerCommand();
}

void CheatConsoleCommands::Register(Engine::Console::DebugConsole& console, const void* owner) {
    // This Register hides the skeleton's, so the skeleton's commands are added only through this
    // explicit call.
    Skeleton::Cheats::CheatConsoleCommands<ModuleTraits>::Register(console, owner);
    std::function<void()> correct = &AddCorrectAnswerCommand;
    std::function<void()> incorrect = &AddIncorrectAnswerCommand;
    console.Register(owner, "AddCorrectAnswerCommand", correct, {}, "Adds a right answer to the score");
    console.Register(owner, "AddIncorrectAnswerCommand", incorrect, {}, "Adds a wrong answer to the score");
}

} // namespace Cheats

namespace Logic {

using Engine::Assets::AudioClip;

void FeedbackLogic::Initialize() {
    _buttonClick = _resourceManager->LoadResourcePreloaded<AudioClip>(ButtonClickName);
    _dialogWinShow = _resourceManager->LoadResourcePreloaded<AudioClip>(DialogWinShowName);
    _matchSuccess = _resourceManager->LoadResourcePreloaded<AudioClip>(MatchSuccessName);
    _matchWrong = _resourceManager->LoadResourcePreloaded<AudioClip>(MatchWrongName);
}
// A clip that was not fetched is skipped, so a notification before Initialize is silent instead of
// failing.
void FeedbackLogic::Play(const std::shared_ptr<const AudioClip>& clip) {
    if (clip) _soundManager->PlayAndForget(clip, 1.0f, 1.0f);
}
void FeedbackLogic::NotifyButtonClicked() { Play(_buttonClick); }
void FeedbackLogic::NotifyDialogWinShow() { Play(_dialogWinShow); }
void FeedbackLogic::NotifyMatchSuccess() { Play(_matchSuccess); }
void FeedbackLogic::NotifyMatchWrong() { Play(_matchWrong); }

} // namespace Logic

namespace Localizations {

namespace {
std::string WithScore(std::string text, std::int32_t iq) {
    const std::string marker = "{0}";
    const std::string value = std::to_string(iq);
    // The search resumes behind the inserted number. For "{0} of {0}" and 95, the first
    // replacement gives "95 of {0}", the search goes on from index 2 and finds the next marker at
    // 6. A text without a marker comes back unchanged.
    for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size())) text.replace(at, marker.size(), value);
    return text;
}
} // namespace

std::string GameLocalizationManager::GetCurrentIq(const ::Localizations::Runtime::LocalizationManager& localizationManager, std::int32_t iq) {
    return WithScore(localizationManager.GetValue(LabelCurrentIq), iq);
}
std::string GameLocalizationManager::GetBestIq(const ::Localizations::Runtime::LocalizationManager& localizationManager, std::int32_t iq) {
    return WithScore(localizationManager.GetValue(LabelBestIq), iq);
}

} // namespace Localizations

} // namespace Games::Zintra
