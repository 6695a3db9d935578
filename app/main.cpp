// The game host: reads the command line, builds the engine world and runs the frame loop.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/HostScenes.h"
#include "engine/log/EngineLog.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"

namespace {

// The loop in Run looks for the request between ticks, so a signalled run still reaches NotifyQuit
// and returns the exit code.
void RequestQuit(int) { Engine::Application::Quit(0); }

int Run(const App::CommandLine& commandLine) {
    Engine::EngineLog::SetEcho(true);
    if (!commandLine.Headless) {
        std::fprintf(stderr, "gamehost: this build has no window backend yet; running headless\n");
    }
    Engine::World world;
    App::RegisterHostScenes(world.Scenes());
    world.Scenes().LoadSceneNow(App::StartSceneName);

    // A fixed step, not measured time: 60 ticks advance the world by one second however fast they
    // run.
    constexpr float HeadlessFrameTime = 1.0f / 60.0f;
    long long frames = 0;
    // The count is tested before the tick, so --frames 0 runs none and --frames 3 stops after
    // three; without the option the loop runs until a quit is requested.
    while (!Engine::Application::IsQuitRequested() && !(commandLine.Frames && frames >= *commandLine.Frames)) {
        world.Tick(HeadlessFrameTime);
        ++frames;
    }
    // Has to come before the return, while the world and its components still exist.
    Engine::Application::NotifyQuit();
    std::printf("gamehost: ran %lld frames\n", frames);
    return Engine::Application::ExitCode();
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    auto commandLine = App::CommandLine::Parse(arguments);
    // Error is tested before Help, so "--help --bogus" prints to stderr and returns 2.
    if (!commandLine.Error.empty()) {
        std::fprintf(stderr, "gamehost: %s\n%s", commandLine.Error.c_str(), App::CommandLine::Usage().c_str());
        return 2;
    }
    if (commandLine.Help) {
        std::printf("%s", App::CommandLine::Usage().c_str());
        return 0;
    }
    std::signal(SIGINT, RequestQuit);
    std::signal(SIGTERM, RequestQuit);
    try {
        return Run(commandLine);
    } catch (...) {
        Engine::EngineLog::Exception(std::current_exception());
        return 1;
    }
}
