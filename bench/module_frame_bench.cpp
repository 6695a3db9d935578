// Frames of real modules, run headless in this process the way the host runs them (a fresh data
// directory, the module chosen by its GameId setting, seed 7, the module's scripted play from
// tests/app), each beside the same run with the physics world looking at every collider and
// taking every object through Bullet's own passes at each step (SetSyncEverything), which is how
// every step went before it looked only at colliders whose object or settings changed and left
// still static objects out of Bullet's passes. Every frame is timed; reported are the mean
// frame once the module's screen is up (after the first LoadFrames frames) and the largest frame
// of the load, both in milliseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/base/Random.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"
#include "engine/modules/CodeModules.h"
#include "engine/particles/SequencePlayers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/storage/KeyValueStore.h"
#include "shell/automation/AutomationScript.h"
#include "shell/load/LoginTemplates.h"
#include "shell/startup/StartScene.h"
#include "shell/startup/StartupOptions.h"
#include "shell/ui/SystemTemplates.h"

void GamehostRegisterCodeModules(Engine::Modules::CodeModuleRegistry& registry);

namespace {

constexpr int LoadFrames = 60;

struct Timings {
    double MeanFrameMs = 0.0;
    double LargestLoadFrameMs = 0.0;
    int LargestLoadFrame = 0;
    int Frames = 0;
};

std::string ReadScript(const std::string& name) {
    std::ifstream file(std::filesystem::path(GAMEHOST_TESTS_DIR) / "app" / name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

Timings Play(const std::string& gameId, const std::string& scriptName, int frames, bool syncEverything) {
    std::random_device seed;
    auto directory = std::filesystem::temp_directory_path() / ("gamehost-bench-" + std::to_string(seed()));
    std::filesystem::create_directories(directory);
    Engine::Application::SetPersistentDataPath(directory.string());
    Engine::Storage::KeyValueStore::SetCurrent(Engine::Storage::KeyValueStore::OpenIn(directory));
    App::Runtime::StartupOptions::SetSettingOverrides({"GameId=" + gameId});
    Engine::Random::SeedForTests(7);
    auto script = App::Runtime::Automation::AutomationScript::Parse(ReadScript(scriptName));

    auto& modules = Engine::Modules::CodeModuleRegistry::Current();
    modules.Clear();
    GamehostRegisterCodeModules(modules);
    Engine::Particles::InstallSequencePlayers();
    auto& catalogue = Engine::Assets::AssetCatalogue::Current();
    // The catalogue outlives the worlds: its shell entries are registered once per process.
    static bool registered = false;
    if (!registered) {
        App::Runtime::RegisterBuildScenes(catalogue);
        App::Runtime::RegisterShellWidgetTemplates(catalogue);
        App::Runtime::RegisterLoginAndLoadingTemplates(catalogue);
        registered = true;
    }

    Timings timings;
    std::vector<double> played;
    {
        Engine::World world;
        catalogue.InstallScenes(world.Scenes());
        world.Scenes().LoadSceneNow(App::Runtime::StartSceneName);
        for (int frame = 0; frame < frames && !Engine::Application::IsQuitRequested(); ++frame) {
            if (!script.Finished()) script.Update();
            if (auto* physics = Engine::PhysicsWorld::TryCurrent()) physics->SetSyncEverything(syncEverything);
            auto start = std::chrono::steady_clock::now();
            world.Tick(1.0f / 60.0f);
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (frame < LoadFrames) {
                if (ms > timings.LargestLoadFrameMs) {
                    timings.LargestLoadFrameMs = ms;
                    timings.LargestLoadFrame = frame;
                }
            } else {
                played.push_back(ms);
            }
        }
        Engine::Application::NotifyQuit();
    }
    Engine::Application::ResetQuitRequest();
    Engine::Storage::KeyValueStore::SetCurrent(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    timings.Frames = static_cast<int>(played.size());
    for (double ms : played) timings.MeanFrameMs += ms / static_cast<double>(played.size());
    return timings;
}

void ModuleFrame(benchmark::State& state, const char* gameId, const char* script, int frames, bool syncEverything) {
    for (auto _ : state) {
        Timings timings = Play(gameId, script, frames, syncEverything);
        state.SetIterationTime(timings.MeanFrameMs / 1000.0);
        state.counters["frame_ms"] = timings.MeanFrameMs;
        state.counters["largest_load_frame_ms"] = timings.LargestLoadFrameMs;
        state.counters["at_frame"] = timings.LargestLoadFrame;
        state.counters["frames"] = timings.Frames;
    }
}

// One run each: a run is a whole launch and play, and its frames are the samples.
BENCHMARK_CAPTURE(ModuleFrame, marrowby/changed-only, "Marrowby", "marrowby_play.script", 2000, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ModuleFrame, marrowby/sync-everything, "Marrowby", "marrowby_play.script", 2000, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ModuleFrame, pendrix/changed-only, "Pendrix", "pendrix_play.script", 2000, false)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ModuleFrame, pendrix/sync-everything, "Pendrix", "pendrix_play.script", 2000, true)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
