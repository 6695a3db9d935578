/*
 * Restarts the game by tearing down what is loaded and opening the start scene again. Initialize
 * supplies the object names to spare and the quit handler, cleanup steps are registered by name,
 * and Restart starts a routine that uses them over several frames: quit handler, empty scene,
 * object sweep, tweens, steps, assets, start scene. All of it shares one process-wide state.
 */
#include "core/systemstate/GameRestarter.h"

#include <algorithm>

#include "core/enginetools/DebugRoutineProcessor.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/log/Logger.h"
#include "engine/platform/QualitySettings.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"
#include "engine/tween/TweenManager.h"

namespace Core::Runtime::SystemState {

namespace {

struct RestartState {
    std::vector<std::string> KeepList;
    std::function<void()> QuitAction;
    std::vector<std::pair<std::string, std::function<void()>>> CleanupSteps;
};

// Built on first use, so a cleanup step can be registered even during static initialization.
RestartState& State() {
    static RestartState state;
    return state;
}

Engine::Logging::Logger Logger() { return Engine::Logging::Log::ForContext<GameRestarter>(); }

Engine::Tasks::Task RestartRoutine() {
    auto& state = State();
    // Works on a copy, so a handler that replaces or clears QuitAction does not destroy the
    // function that is running.
    if (auto quit = state.QuitAction) {
        // A failing shutdown must not leave the game frozen between scenes.
        try {
            quit();
        } catch (...) {
            Logger().Error(std::current_exception(), "Quit handler failed during restart");
        }
    }
    // The build's own scenes live in the catalogue; make sure the scene manager knows them.
    Engine::Assets::AssetCatalogue::Current().InstallScenes(Engine::SceneManager::Current());
    Engine::SceneManager::Current().LoadScene(GameRestarter::EmptySceneName);
    auto firstFrame = Engine::Tasks::WaitNextFrame();
    co_await firstFrame;

    GameRestarter::DeleteAllSceneObjects();
    Engine::Tweening::KillAll(false);
    Engine::Tweening::ClearCaches();
    auto steps = state.CleanupSteps; // a step may register others
    for (auto& [name, step] : steps) step();
    Engine::Platform::QualitySettings::SetQualityLevel(0, true);
    // Assets go after the objects, tweens and steps, so that references those held no longer
    // count.
    auto& catalogue = Engine::Assets::AssetCatalogue::Current();
    catalogue.UnloadAllBundles();
    auto release = catalogue.ReleaseUnreferencedAsync();
    co_await release;
    auto secondFrame = Engine::Tasks::WaitNextFrame();
    co_await secondFrame;

    // Cleared only now because the object sweep reads the keep list. Cleanup steps stay for later
    // restarts, but the names and the quit handler must be given again through Initialize.
    state.KeepList.clear();
    state.QuitAction = nullptr;
    Engine::SceneManager::Current().LoadScene(GameRestarter::StartSceneName);
}

} // namespace

void GameRestarter::Initialize(std::vector<std::string> keepList, std::function<void()> quitAction) {
    State().KeepList = std::move(keepList);
    State().QuitAction = std::move(quitAction);
}

// Returns once the routine is started; the reason is logged and does not alter the course.
void GameRestarter::Restart(GameRestartReason reason) {
    Logger().Warning("Restart reason: {restartReason}", reason);
    EngineTools::DebugRoutineProcessor::Instance().StartRoutine(&RestartRoutine);
}

// Names are compared exactly, and every object bearing a kept name is spared. With an empty list
// all listed objects go.
void GameRestarter::DeleteAllSceneObjects() {
    const auto& keep = State().KeepList;
    for (auto* object : Engine::SceneManager::Current().AllObjects(false)) {
        if (std::find(keep.begin(), keep.end(), object->Name()) == keep.end()) Engine::Destroy(object);
    }
}

const std::vector<std::string>& GameRestarter::KeepList() { return State().KeepList; }
bool GameRestarter::HasQuitAction() { return static_cast<bool>(State().QuitAction); }

void GameRestarter::RemoveCleanupStep(const std::string& name) {
    std::erase_if(State().CleanupSteps, [&](const auto& entry) { return entry.first == name; });
}

// Registering a name again swaps its function but keeps its place: after a, b and a new a, the
// order is still a, b.
void GameRestarter::AddCleanupStep(std::string name, std::function<void()> step) {
    for (auto& entry : State().CleanupSteps) {
        if (entry.first == name) {
            entry.second = std::move(step);
            return;
        }
    }
    State().CleanupSteps.emplace_back(std::move(name), std::move(step));
}

} // namespace Core::Runtime::SystemState
