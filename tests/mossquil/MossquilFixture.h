/*
 * Gives each test its own shell with the module in it, and the means to run and inspect it. The
 * free functions build definition texts that go into the shell's resources before it is
 * constructed. From there the order is Launch, which loads an entry, then Start, which initializes
 * it, and from then on the accessors reach the running logic through the game's dependency scope.
 * Time moves only when a test asks for frames, and the destructor terminates an entry that is
 * still started.
 */
#pragma once
// Mossquil in the shell's world: its content in the test's catalogue, a seeded random source,
// small definition files to make a case plain, and helpers that step the frame loop by game
// seconds, touch the screen and put a collider into one of the park's triggers.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/base/Random.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Scene.h"
#include "games/GameModuleFixture.h"
#include "games/Mossquil/MossquilModule.h"
#include "shell/ui/UiLayers.h"

namespace MossquilTesting {

using namespace GameTesting;
namespace Mq = Games::Mossquil;

// Holds the privacy section alone; the other sections of the state are left out.
inline constexpr const char* ConfirmedRecord = R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})";

// One vehicle of a Characters file.
struct Vehicle {
    std::string Key;
    std::string Template = "CarpetCharacter_1";
    int Capacity = 5;
    double Speed = 4.0;
    int Cost = 0;
    int Slots = 3;
    double Puddle = 0.5;
    // Time texts go into the file in quotes, here a quarter of a second.
    std::string Interval = "00:00:00.25";
    // Ready JSON: it is inserted without quotes or checks, so it has to be a valid array.
    std::string Sprites = R"(["ButtonGreenLevelUp_1", "ButtonOrangeLevelUp_1"])";
};

// Entries keep the order of the vector, and an empty one gives an empty Characters object. Texts
// are not escaped, so a key or template must not contain quotes or backslashes.
inline std::string CharactersText(const std::vector<Vehicle>& vehicles) {
    std::string text = R"({"Characters": {)";
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        const auto& v = vehicles[i];
        if (i) text += ", ";
        text += "\"" + v.Key + R"(": {"ObjectTemplate": ")" + v.Template + R"(", "MaxCapacity": )" + std::to_string(v.Capacity) +
                R"(, "SpeedMetersPerSecond": )" + std::to_string(v.Speed) + R"(, "VolumeUpPerItem": 0.25, "UpgradeButtonSprites": )" +
                v.Sprites + R"(, "UpgradeCost": )" + std::to_string(v.Cost) + R"(, "AmountSmallTrashPositionsPerTowerLevel": )" +
                std::to_string(v.Slots) + R"(, "PuddleSuckPerSecond": )" + std::to_string(v.Puddle) +
                R"(, "FacilityUnsuckItemInterval": ")" + v.Interval + "\"}";
    }
    return text + "}}";
}

// Three vehicles whose keys sort B, M, Z, written out of order.
inline std::string ThreeVehicles(int secondCost = 10, int thirdCost = 25) {
    // The values follow the field order of Vehicle: key, template, capacity, speed, cost, slots.
    // Bee costs nothing and the other two cost what the caller asks; the remaining fields keep
    // their defaults.
    return CharactersText({{"Zed", "CarpetCharacter_50", 20, 6.0, thirdCost, 5},
                           {"Bee", "CarpetCharacter_1", 3, 4.0, 0, 4},
                           {"Mid", "CarpetCharacter_10", 10, 5.0, secondCost, 4}});
}

// With both scale limits at 1 by default there is no range for a random size. Decimals are written
// with six places, so 1.0 becomes 1.000000.
inline std::string GameText(int pilePerItems = 3, int cashPerPile = 10, const std::string& delay = "00:00:00.5",
                            const std::string& interval = "00:00:00.3", double scaleMin = 1.0, double scaleMax = 1.0) {
    return R"({"MagnitudeForStartMoving": 20, "CashPilePerItems": )" + std::to_string(pilePerItems) + R"(, "CashPerCashPile": )" +
           std::to_string(cashPerPile) + R"(, "TrashItemsScaleMin": )" + std::to_string(scaleMin) + R"(, "TrashItemsScaleMax": )" +
           std::to_string(scaleMax) + R"(, "CashSpawnDelay": ")" + delay + R"(", "CashSpawnInterval": ")" + interval + "\"}";
}

inline ShellOptions Options(std::map<std::string, std::string> resources = {}, bool analytics = false) {
    ShellOptions options;
    options.SendAnalytics = analytics;
    options.Resources = std::move(resources);
    return options;
}

class MossquilTest : public ::testing::Test {
protected:
    using Entry = Mq::EntryPoint::GameEntry;
    using Controller = Mq::UserState::Controller::UserStateController;
    using Dialog = Mq::Ui::Dialogs::DialogMossquilPrivacyPolicy;
    using Screen = Mq::Ui::Screen::ScreenMossquil;

    static constexpr int FramesPerSecond = 60;

    // The seed is set after the shell has been built, so random draws during its construction
    // cannot shift the sequence a test sees. The content is registered before Launch can ask for
    // it.
    explicit MossquilTest(ShellOptions options = {}, std::uint32_t seed = 20261227) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Mq::Content::RegisterContent(Shell.Catalogue);
    }

    // Runs while Shell is still alive, as members are destroyed after this body. An entry that was
    // only launched, or already stopped, is not terminated.
    ~MossquilTest() override {
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    // Loads without initializing, so a test can prepare or look at things in between. A new entry
    // replaces the old one without terminating it, so a started one needs Stop first.
    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Mossquil");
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
        // Set after Initialize, so an entry whose start threw is not terminated by the destructor.
        _started = true;
    }
    void Stop() {
        _entry->Terminate();
        // Keeps the destructor from terminating the entry a second time.
        _started = false;
    }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    // The shared pointer is gone when the call returns, so the references from these accessors
    // last only as long as something else owns the object.
    Mq::SceneProvider::MossquilSceneProvider& Provider() { return *Get<Mq::SceneProvider::MossquilSceneProvider>(); }
    Mq::Logic::CharacterUpgradeLogic& Upgrade() { return *Get<Mq::Logic::CharacterUpgradeLogic>(); }
    Mq::Logic::CharacterSuckerLogic& Sucker() { return *Get<Mq::Logic::CharacterSuckerLogic>(); }
    Mq::Logic::CharacterInputLogic& Input() { return *Get<Mq::Logic::CharacterInputLogic>(); }
    Mq::Logic::CashLogic& Cash() { return *Get<Mq::Logic::CashLogic>(); }
    Mq::Logic::TrashFacilityLogic& Facility() { return *Get<Mq::Logic::TrashFacilityLogic>(); }
    // Within the fixture and its tests this name hides the Vehicle struct, which then has to be
    // written as struct Vehicle.
    Mq::Behaviours::CarpetCharacterBehaviour& Vehicle() { return *Upgrade().CarpetCharacter(); }
    Engine::Transform& Root() { return Provider().TransformCharacterRoot(); }

    void Frames(int count) { Shell.World.Tick(count); }
    // Rounded to whole frames: 0.3 s is 18 frames.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }
    template <class Condition>
    int FramesUntil(Condition&& condition, int limit = 3000) {
        // Returns the number of frames run, so 0 if the condition already holds. It is tested once
        // more after the last frame, and -1 means it did not hold even then. The default limit is
        // 50 seconds of game time.
        for (int frame = 0; frame < limit; ++frame) {
            if (condition()) return frame;
            Frames(1);
        }
        return condition() ? limit : -1;
    }

    Screen* OpenScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Dialog* OpenDialog() { return Shell.View<Dialog>(App::Runtime::Ui::UiLayers::Dialog); }
    // The default user is the same as in Launch, so a record stored under Key() belongs to the
    // player loaded by default.
    static std::string Key(const std::string& userId = "player-1") { return "UserState_Mossquil_" + userId; }

    // Every live object of that name in the loaded scenes.
    int CountObjects(const std::string& name) {
        int count = 0;
        for (auto* scene : Engine::SceneManager::Current().LoadedScenes())
            for (auto* root : scene->RootObjects()) count += CountIn(*root, name);
        return count;
    }

    // Every trash item lying in the park (not carried, not flying).
    std::vector<Mq::Behaviours::TrashBehaviour*> LooseTrash() {
        std::vector<Mq::Behaviours::TrashBehaviour*> loose;
        for (auto* trash : Engine::SceneManager::Current().FindComponents<Mq::Behaviours::TrashBehaviour>())
            if (!trash->GetSceneObject().IsDestroyRequested() && trash->GetSceneObject().GetComponent<Engine::Rigidbody>())
                loose.push_back(trash);
        return loose;
    }

    // Hands the suction trigger one of those items, as the physics step would.
    void Suck(Mq::Behaviours::TrashBehaviour& trash) {
        // No distance or overlap is needed, but the item must have a collider, as the result is
        // dereferenced.
        Sucker().HandleSuckerEnter(*trash.GetSceneObject().GetComponent<Engine::Collider>());
    }

    ShellWorld Shell;

private:
    static int CountIn(Engine::SceneObject& object, const std::string& name) {
        // An object due for destruction is not counted itself, but its children are still visited.
        int count = object.Name() == name && !object.IsDestroyRequested() ? 1 : 0;
        for (int i = 0; i < object.ChildCount(); ++i) count += CountIn(*object.Child(i), name);
        return count;
    }

    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace MossquilTesting
