/*
 * Gives a test a shell world with the game's content registered, and leaves launching to the test.
 * Launch creates the entry and loads it, Start initializes it, and Stop or the destructor
 * terminates it. The accessors resolve their objects from the game's dependency scope, so tests
 * use them after Launch. Whatever loading must find, such as a stored user record, goes into Shell
 * before that. After that a test steps frames through Shell.World and reads the results from the
 * solver, the animator and the logged events.
 */
#pragma once
// Brunvik in the shell's world: its content in the test's catalogue, its render quality level, a
// seeded random source, definitions the test may replace, and helpers that step the frame loop,
// touch the screen where a point of the scene shows and place the food.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Random.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/scene/Scene.h"
#include "games/Brunvik/BrunvikModule.h"
#include "games/GameModuleFixture.h"
#include "shell/ui/UiLayers.h"

namespace BrunvikTesting {

using namespace GameTesting;
namespace Bv = Games::Brunvik;

// Stored under Key() before Launch, this keeps the privacy dialog from opening.
inline constexpr const char* ConfirmedRecord = R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})";

// The intervals are quoted strings such as "00:00:02", while the radius is a bare number.
// std::to_string writes six decimals, so 0.2 becomes 0.200000.
inline std::string GirlText(const std::string& wait, double radius, const std::string& sucking) {
    return R"({"WaitForFrumbleInterval": ")" + wait + R"(", "MouthDetectorRadius": )" + std::to_string(radius) +
           R"(, "SuckingInterval": ")" + sucking + R"("})";
}

// The resources are keyed by path, such as "Definitions/Brunvik/Throw". With an empty map the
// shipped definitions stay in force.
inline ShellOptions Options(std::map<std::string, std::string> resources = {}, bool analytics = true) {
    ShellOptions options;
    options.SendAnalytics = analytics;
    options.ConsoleAvailable = true;
    options.Resources = std::move(resources);
    return options;
}

inline Engine::Input::Finger FingerAt(glm::vec2 point, int index = 0) {
    Engine::Input::Finger finger;
    finger.Index = index;
    finger.ScreenPosition = point;
    return finger;
}

// Holds one entry at a time. A second Launch replaces _entry without terminating it, so call Stop
// first.
class BrunvikTest : public ::testing::Test {
protected:
    using Entry = Bv::EntryPoint::GameEntry;
    using Dialog = Bv::Ui::Dialogs::DialogBrunvikPrivacyPolicy;
    using Screen = Bv::Ui::Screen::ScreenBrunvik;
    using Frumble = Bv::Behaviours::FrumbleBehaviour;

    static constexpr int FramesPerSecond = 60;

    // The seed is fixed before anything is launched, so random draws repeat from run to run.
    explicit BrunvikTest(ShellOptions options = Options(), std::uint32_t seed = 20261227) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Bv::Content::RegisterContent(Shell.Catalogue);
        Engine::Platform::QualitySettings::AddLevel("Brunvik");
    }
    // Terminates only an entry that is still started, so a test that called Stop does not end it
    // twice. The entry is released here while Shell still exists.
    ~BrunvikTest() override {
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Brunvik");
        Shell.Load(*_entry, userId);
        return _entry;
    }
    // Separate from Launch so that a test can look at the state between loading and
    // initialization.
    void Start() {
        _entry->Initialize();
        _started = true;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        Start();
        return _entry;
    }
    void Stop() {
        _entry->Terminate();
        _started = false;
    }

    // The accessors below return references out of a temporary shared_ptr, so these are good only
    // as long as the scope keeps the object.
    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    Bv::Logic::FrumbleThrowLogic& Throw() { return *Get<Bv::Logic::FrumbleThrowLogic>(); }
    Bv::Logic::FrumbleSuckLogic& Suck() { return *Get<Bv::Logic::FrumbleSuckLogic>(); }
    Bv::Logic::GirlLogic& Girl() { return *Get<Bv::Logic::GirlLogic>(); }
    Bv::SceneProvider::BrunvikSceneProvider& Provider() { return *Get<Bv::SceneProvider::BrunvikSceneProvider>(); }
    Engine::Solver::ParticleSolver& Solver() { return Provider().Solver(); }
    Engine::Animation::Animator& Animator() { return Provider().Animator(); }
    Screen* OpenScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Dialog* OpenDialog() { return Shell.View<Dialog>(App::Runtime::Ui::UiLayers::Dialog); }

    // The food items in the order of the spawn points.
    std::vector<Frumble*> Frumbles() {
        // Children without the behaviour are skipped, so once item 1 loses its behaviour, item 2
        // moves up to index 1.
        std::vector<Frumble*> items;
        for (auto* pivot : Provider().PivotSpawnPoints())
            for (int i = 0; i < pivot->GetSceneObject().ChildCount(); ++i)
                if (auto* frumble = pivot->GetSceneObject().Child(i)->GetComponent<Frumble>()) items.push_back(frumble);
        return items;
    }
    const std::vector<int>& Particles(Frumble& frumble) { return frumble.Softbody()->ParticleIndices(); }

    void Frames(int count) { Shell.World.Tick(count); }
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }
    // Returns the frames stepped before the condition held: 0 if it held at once, -1 if it still
    // fails after the last one. A limit of 3 means up to four checks.
    template <class Condition>
    int FramesUntil(Condition&& condition, int limit = 600) {
        for (int frame = 0; frame < limit; ++frame) {
            if (condition()) return frame;
            Frames(1);
        }
        return condition() ? limit : -1;
    }

    static glm::vec2 ScreenSize() {
        return {static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
    }
    glm::vec2 ScreenPointOf(glm::vec3 world) {
        auto point = Provider().Camera()->WorldToScreenPoint(world, ScreenSize());
        return {point.x, point.y};
    }
    glm::vec2 ScreenPointOfParticle(int index) { return ScreenPointOf(Solver().PointToWorld(glm::vec3(Solver().RenderablePosition(index)))); }
    glm::vec3 Mouth() { return Provider().TransformMouth()->Position(); }

    // Takes the item out and puts it back whole, at rest, at the point.
    void PlaceFrumble(Frumble& frumble, glm::vec3 point) {
        // The transform moves while the body is disabled; enabling it lays the particles out
        // around the new position.
        frumble.Softbody()->SetEnabled(false);
        frumble.GetTransform().SetPosition(point);
        frumble.Softbody()->SetEnabled(true);
    }
    // A drag that picks a particle of the item and lets go where it is, throwing nothing far.
    void PickAndRelease(Frumble& frumble) {
        const auto point = ScreenPointOfParticle(Particles(frumble).front());
        Throw().HandleFingerDown(FingerAt(point));
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_NE(Throw().ParticleIndex(), -1);
        Throw().HandleFingerUp(FingerAt(point));
    }

    int Events(const std::string& name) {
        int count = 0;
        for (const auto& event : Shell.LoggedEvents()) count += event.Name == name;
        return count;
    }

    // The default user is the same as in Launch, so a record stored under Key() is the one the
    // launched game reads.
    static std::string Key(const std::string& userId = "player-1") { return "UserState_Brunvik_" + userId; }

    ShellWorld Shell;

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace BrunvikTesting
