#pragma once
// Marrowby in the shell's world: its content in the test's catalogue, a seeded random source,
// and helpers that step the frame loop by game seconds and touch the field the way a player does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "core/aggregators/SubscribeAggregator.h"
#include "engine/base/Random.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"
#include "games/GameModuleFixture.h"
#include "games/Marrowby/MarrowbyModule.h"
#include "shell/ui/UiLayers.h"

namespace MarrowbyTesting {

using namespace GameTesting;
namespace Mb = Games::Marrowby;
using Mb::Logic::Cell;
using Mb::Logic::OccupyReason;

// A level file of the given visibility (indexed [x][y]) and spawn cells.
inline std::string LevelsText(const std::vector<std::vector<bool>>& visibility, const std::vector<Cell>& spawns,
                              int extraLevels = 0) {
    std::string text = R"({"Levels": [{"Visibility": [)";
    for (std::size_t x = 0; x < visibility.size(); ++x) {
        text += x ? ", [" : "[";
        for (std::size_t y = 0; y < visibility[x].size(); ++y) text += std::string(y ? ", " : "") + (visibility[x][y] ? "true" : "false");
        text += "]";
    }
    text += R"(], "SpawnPositions": [)";
    for (std::size_t i = 0; i < spawns.size(); ++i)
        text += (i ? ", " : "") + std::string(R"({"x": )") + std::to_string(spawns[i].x) + R"(, "y": )" + std::to_string(spawns[i].y) + "}";
    text += "]}";
    for (int i = 0; i < extraLevels; ++i) text += R"(, {"Visibility": [[true]], "SpawnPositions": [{"x": 0, "y": 0}]})";
    text += "]}";
    return text;
}

inline std::vector<std::vector<bool>> FullGrid(int width, int height) {
    return std::vector<std::vector<bool>>(static_cast<std::size_t>(width), std::vector<bool>(static_cast<std::size_t>(height), true));
}

// A field definition whose opening waits are all distinct, in tenths of seconds.
inline std::string FieldText(double initial = 0.5, double zoomIn = 1.0, double wait1 = 0.7, double wait2 = 0.8, double zoomOut = 1.1,
                             double moveWait = 0.3) {
    auto span = [](double seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "\"00:00:%02d.%03d\"", static_cast<int>(seconds), static_cast<int>(std::lround(seconds * 1000)) % 1000);
        return std::string(text);
    };
    return R"({"Width": 1, "Height": 0.8, "InitialWait": )" + span(initial) + R"(, "CameraZoomIn": )" + span(zoomIn) +
           R"(, "MarrowbyWait1": )" + span(wait1) + R"(, "MarrowbyWait2": )" + span(wait2) + R"(, "CameraZoomOut": )" + span(zoomOut) +
           R"(, "MoveWait": )" + span(moveWait) + "}";
}

class MarrowbyTest : public ::testing::Test {
protected:
    using Entry = Mb::EntryPoint::GameEntry;
    using Controller = Mb::UserState::Controller::UserStateController;
    using Executor = Mb::UserState::CommandExecutor;
    using Dialog = Mb::Ui::Dialogs::DialogMarrowbyPrivacyPolicy;
    using Screen = Mb::Ui::Screen::ScreenMarrowby;

    static constexpr int FramesPerSecond = 60;

    explicit MarrowbyTest(ShellOptions options = {}, std::uint32_t seed = 20261227) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Mb::Content::RegisterContent(Shell.Catalogue);
    }

    ~MarrowbyTest() override {
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    // The seven steps for the user; the module is not started yet.
    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Marrowby");
        Shell.Load(*_entry, userId);
        return _entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        _entry->Initialize();
        _started = true;
        return _entry;
    }

    // Ends the module as the shell does.
    void Stop() {
        _entry->Terminate();
        _started = false;
    }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    Mb::Logic::HexFieldLogic& Field() { return *Get<Mb::Logic::HexFieldLogic>(); }
    Mb::Logic::CharactersLogic& Characters() { return *Get<Mb::Logic::CharactersLogic>(); }
    Mb::Logic::ObstaclesLogic& Obstacles() { return *Get<Mb::Logic::ObstaclesLogic>(); }
    Mb::Logic::WavesLogic& Waves() { return *Get<Mb::Logic::WavesLogic>(); }
    Mb::SceneProvider::MarrowbySceneProvider& Provider() { return *Get<Mb::SceneProvider::MarrowbySceneProvider>(); }

    void Frames(int count) { Shell.World.Tick(count); }
    // Game seconds, in whole frames.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }
    // Frames until the condition holds; the number of frames it took, or -1.
    template <class Condition>
    int FramesUntil(Condition&& condition, int limit = 2000) {
        for (int frame = 0; frame < limit; ++frame) {
            if (condition()) return frame;
            Frames(1);
        }
        return condition() ? limit : -1;
    }

    // Where the cell's tile top shows on the headless screen, in pixels.
    glm::vec2 ScreenPointOf(Cell cell) {
        auto world = Field().At(cell).Behaviour()->GetTransform().Position();
        glm::vec2 size{static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
        auto point = Provider().Camera()->WorldToScreenPoint(world, size);
        return {point.x, point.y};
    }
    // A finger down and, a frame later, up again.
    void Touch(glm::vec2 screenPoint) {
        auto& touch = Shell.World.World->Touch();
        touch.SetPointer(0, true, screenPoint);
        Frames(1);
        touch.SetPointer(0, false, screenPoint);
        Frames(1);
    }
    void TapCell(Cell cell) { Touch(ScreenPointOf(cell)); }

    // The field's cells of one tile type, or with one occupant.
    std::vector<Cell> CellsWhere(const std::function<bool(Cell, const Mb::Logic::HexData&)>& test) {
        std::vector<Cell> cells;
        auto& field = Field();
        for (int x = 0; x < field.Width(); ++x)
            for (int y = 0; y < field.Height(); ++y)
                if (test({x, y}, field.At({x, y}))) cells.push_back({x, y});
        return cells;
    }

    // A routine started on the frame loop's next Regular phase, with its outcome.
    struct Run {
        bool Done = false;
        std::exception_ptr Failure;
    };
    std::shared_ptr<Run> Start(std::function<Engine::Tasks::Task()> routine) {
        auto run = std::make_shared<Run>();
        Shell.World.World->Scheduler().Launch(
            Engine::Tasks::LoopPhase::Regular, std::nullopt, [run, routine]() { return Track(routine(), run); },
            [run](std::exception_ptr failure) {
                run->Failure = failure;
                run->Done = true;
            });
        return run;
    }

    // Only the field (and what is asked for besides), without the turn driver's opening.
    void StartField(bool withObstacles = false, bool withCharacters = false) {
        Launch();
        Get<Mb::Logic::PositionsHelperLogic>()->Initialize();
        Field().Initialize();
        if (withObstacles) Obstacles().Initialize();
        if (withCharacters) Characters().Initialize();
    }
    // Replaces the cell's tile by one of the view, keeping what stands on the cell.
    void Paint(Cell cell, const std::string& type) {
        auto& field = Field();
        auto reason = field.At(cell).OccupyReason;
        if (auto* old = field.At(cell).Behaviour()) Engine::DestroyImmediate(&old->GetSceneObject());
        field.CreateHex(cell.x, cell.y, type);
        field.ChangePositionOccupyReason(cell, reason);
    }
    void PaintAll(const std::string& type) {
        for (const auto& cell : CellsWhere([](Cell, const Mb::Logic::HexData& data) { return !data.IsHole(); })) Paint(cell, type);
    }

    std::shared_ptr<Controller> State() { return Get<Controller>(); }
    Dialog* OpenDialog() { return Shell.View<Dialog>(App::Runtime::Ui::UiLayers::Dialog); }
    Screen* OpenScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    static std::string Key(const std::string& userId = "player-1") { return "UserState_Marrowby_" + userId; }

    ShellWorld Shell;

private:
    static Engine::Tasks::Task Track(Engine::Tasks::Task task, std::shared_ptr<Run> run) {
        co_await task;
        run->Done = true;
    }

    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace MarrowbyTesting
