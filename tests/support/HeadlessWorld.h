/*
 * Sets up an engine around a test and takes it down again, with frames passing only when the test
 * ticks. Both logs are hooked before the world is made and released after it is gone, so messages
 * from its start and end are captured too. The global log, the data path and the quit request
 * belong to the whole process, so two of these at the same time would disturb each other.
 */
#pragma once
// A headless engine for tests: a world whose frame loop the test ticks, a null renderer, a
// temporary data directory and capture sinks on both logs.
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/log/EngineLog.h"
#include "engine/log/Logger.h"
#include "engine/loop/Application.h"
#include "engine/loop/FrameLoop.h"

namespace Testing {

struct EngineLogEntry {
    std::string Condition;
    std::string StackTrace;
    Engine::LogType Type;
};

class HeadlessWorld {
public:
    static constexpr float FrameTime = 1.0f / 60.0f;

    HeadlessWorld() {
        _core = std::make_shared<Engine::Logging::LogCore>(Engine::Logging::LogLevel::Verbose);
        Log = std::make_shared<Engine::Logging::MemorySink>();
        _core->AddSink(Log);
        Engine::Logging::Log::SetGlobal(_core);
        // Kept as a member because the destructor needs the same delegate to remove it. It
        // captures this, so it must not stay registered longer than the object lives.
        _engineLogHandler = Engine::Delegate<void(const std::string&, const std::string&, Engine::LogType)>(
            [this](const std::string& condition, const std::string& stackTrace, Engine::LogType type) {
                EngineLogEntries.push_back({condition, stackTrace, type});
            });
        Engine::EngineLog::OnMessage().Add(_engineLogHandler);
        std::random_device seed;
        // The random number keeps test processes that run side by side out of each other's files.
        DataDirectory = std::filesystem::temp_directory_path() / ("gamehost-test-" + std::to_string(seed()));
        std::filesystem::create_directories(DataDirectory);
        Engine::Application::SetPersistentDataPath(DataDirectory.string());
        Engine::Application::ResetQuitRequest();
        World = std::make_unique<Engine::World>();
    }

    ~HeadlessWorld() {
        World.reset();
        Engine::EngineLog::OnMessage().Remove(_engineLogHandler);
        Engine::Logging::Log::SetGlobal(nullptr);
        // With an error code remove_all reports a failure there instead of throwing, and an
        // exception leaving a destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(DataDirectory, ignored);
    }

    void Tick(int frames = 1, float dt = FrameTime) {
        for (int i = 0; i < frames; ++i) World->Tick(dt);
    }

    Engine::SceneManager& Scenes() { return World->Scenes(); }

    int CountEngineLog(Engine::LogType type) const {
        int count = 0;
        for (const auto& entry : EngineLogEntries) count += entry.Type == type;
        return count;
    }

    std::unique_ptr<Engine::World> World;
    std::shared_ptr<Engine::Logging::MemorySink> Log;
    std::vector<EngineLogEntry> EngineLogEntries;
    std::filesystem::path DataDirectory;

private:
    std::shared_ptr<Engine::Logging::LogCore> _core;
    Engine::Delegate<void(const std::string&, const std::string&, Engine::LogType)> _engineLogHandler;
};

} // namespace Testing
