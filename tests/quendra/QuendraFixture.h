/*
 * Builds conveyor definitions as JSON text and runs the game against them. The string helpers make
 * waves, ConveyorText wraps them with counts and timings, and Options carries the result into the
 * shell that QuendraTest constructs. Launch then loads a new entry and Start initialises it, in
 * that order, after which the accessors resolve the running logic from the game scope and Frames
 * or Seconds move time on. Failures that reach the error pipeline end up in Errors->Messages,
 * where a test can read them.
 */
#pragma once
// Quendra in the shell's world: its content in the test's catalogue, a seeded random source,
// definition files a test may replace, and helpers that step the frame loop by game seconds and
// press the wave controls.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "core/errors/IExceptionProcessor.h"
#include "games/GameModuleFixture.h"
#include "games/Quendra/QuendraModule.h"
#include "games/skeleton/Skeleton/Registration.h"
#include "shell/ui/UiLayers.h"

namespace QuendraTesting {

using namespace GameTesting;
namespace Qd = Games::Quendra;

// The "$type" value selects the kind of wave. The colour is given without quotes and is not
// escaped; std::to_string writes 180.0f as 180.000000, which is a valid JSON number.
inline std::string BucketWave(const std::string& color, const std::string& target = "QuendraTargetBottom", float rotationX = 0.0f,
                              float force = 6.0f) {
    return R"({"$type": "Games.Quendra.Definitions.ConveyorBucketWaveDef, Quendra", "Target": ")" + target +
           R"(", "PositionY": 0, "RotationX": )" + std::to_string(rotationX) + R"(, "Color": ")" + color + R"(", "Force": )" +
           std::to_string(force) + "}";
}
// Unlike BucketWave's colour, colors is pasted in as the inside of a JSON array, so each entry
// must bring its own quotes and commas.
inline std::string PipeWave(const std::string& colors, const std::string& filter, const std::string& target = "QuendraTargetDots") {
    return R"({"$type": "Games.Quendra.Definitions.ConveyorPipeWaveDef, Quendra", "Target": ")" + target + R"(", "Colors": [)" + colors +
           R"(], "EmitterFilter": ")" + filter + R"("})";
}
inline std::string FinalWave() {
    return R"({"$type": "Games.Quendra.Definitions.ConveyorFinalWaveDef, Quendra", "Target": "Universal_Target_Success"})";
}

// A conveyor file with the given waves (JSON entries, comma-separated) and timings in seconds.
inline std::string ConveyorText(const std::string& waves, int objectCount = 3, const std::string& interval = "00:00:01.2",
                                const std::string& ride = "00:00:04", const std::string& deactivate = "00:00:03",
                                const std::string& activate = "00:00:01") {
    // With the defaults, three objects 1.2 s apart take up 3.6 s and the deactivation pause 3 s,
    // so a following wave of the same kind starts 6.6 s after this one.
    return R"({"Object": "PaintableObject", "ObjectCount": )" + std::to_string(objectCount) + R"(, "IntervalBetweenObjects": ")" + interval +
           R"(", "TimeFromStartToFinish": ")" + ride + R"(", "DelayBeforeDeactivateWave": ")" + deactivate +
           R"(", "DelayBeforeActivateWave": ")" + activate + R"(", "Waves": [)" + waves + "]}";
}

// What reached the error pipeline, as messages.
class RecordingProcessor : public Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor {
public:
    // Keeps the message and reports completion at once with false, so nothing waits for a dialog
    // or a later frame.
    void ProcessException(std::exception_ptr exception, Core::Runtime::ErrorsHandling::ErrorHandler::CompletionHandler onComplete) override {
        Messages.push_back(Engine::Describe(exception).Message);
        onComplete(Core::Runtime::ErrorsHandling::ErrorHandler::ErrorHandlingEventArgs(false));
    }
    std::vector<std::string> Messages;
};

inline ShellOptions Options(std::map<std::string, std::string> resources = {}) {
    ShellOptions options;
    options.Resources = std::move(resources);
    return options;
}

inline ShellOptions WithConveyor(const std::string& conveyor) { return Options({{"Definitions/Quendra/Conveyor", conveyor}}); }

// Owns the shell world and at most one game entry at a time. Shell is declared before the entry
// and so is destroyed after it.
class QuendraTest : public ::testing::Test {
protected:
    using Entry = Qd::EntryPoint::GameEntry;
    using Screen = Qd::Ui::Screen::ScreenQuendra;
    using Conveyor = Qd::Logic::Conveyor::ConveyorLogic;

    static constexpr int FramesPerSecond = 60;

    // The fixed default seed makes random draws, such as drip delays and starting countdowns,
    // repeat from run to run; it is set before a test can launch anything.
    explicit QuendraTest(ShellOptions options = {}, std::uint32_t seed = 20261227) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Qd::Content::RegisterContent(Shell.Catalogue);
        // What the module's registration adds to the engine's table in the application.
        Games::Skeleton::Detail::AddQualityLevel(Qd::ModuleTraits::Id);
        Shell.Errors->RegisterProcessor(Errors);
    }

    // Terminates only an entry that was started and not already stopped, then releases it while
    // Shell still exists.
    ~QuendraTest() override {
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    // Loads without initialising, so a test can act between the two steps; LaunchAndStart does
    // both.
    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Quendra");
        Shell.Load(*_entry, userId);
        return _entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        Start();
        return _entry;
    }
    void Start() {
        _entry->Initialize();
        _started = true;
    }
    // Clearing the flag keeps the destructor from terminating the same entry a second time.
    void Stop() {
        _entry->Terminate();
        _started = false;
    }

    // Resolves anew on each call. The accessors below return references from a temporary pointer,
    // so these hold only as long as the game scope keeps the object alive.
    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    Qd::SceneProvider::QuendraSceneProvider& Provider() { return *Get<Qd::SceneProvider::QuendraSceneProvider>(); }
    Qd::Logic::SceneBuildLogic& Objects() { return *Get<Qd::Logic::SceneBuildLogic>(); }
    Qd::Behaviours::PaintableObjectBehaviour& Object(int index) { return *Objects().Object(index); }
    Conveyor& ConveyorLogic() { return *Get<Conveyor>(); }
    Qd::Logic::BucketPaintLogic& BucketPaint() { return *Get<Qd::Logic::BucketPaintLogic>(); }
    Qd::Logic::PipePaintLogic& PipePaint() { return *Get<Qd::Logic::PipePaintLogic>(); }
    Screen* OpenScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }

    void Frames(int count) { Shell.World.Tick(count); }
    // Rounds to whole frames: 0.25 s is 15 frames and 1.1 s is 66. Plain truncation could lose a
    // frame when the product falls just below a whole number.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }

    // How many of the object's vertices carry the colour (to the nearest byte).
    static int CountColor(const Qd::Behaviours::PaintableObjectBehaviour& object, Engine::Color color) {
        int count = 0;
        for (const auto& c : object.Colors()) {
            // Comparing the hex text, alpha included, hides float differences smaller than one
            // byte step.
            if (Engine::Color(c.r, c.g, c.b, c.a).ToHtml(true) == color.ToHtml(true)) ++count;
        }
        return count;
    }

    static std::string Key(const std::string& userId = "player-1") { return "UserState_Quendra_" + userId; }

    ShellWorld Shell;
    std::shared_ptr<RecordingProcessor> Errors = std::make_shared<RecordingProcessor>();

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace QuendraTesting
