/*
 * Builds definition JSON from a few parameters, hands it to a shell world and wraps the running
 * module for the tests. The text builders feed Definitions, Definitions feeds Options, and Options
 * goes into the constructor of TralvekTest, so a test replaces one text and keeps the defaults for
 * the rest. A test then calls LaunchAndStart, Choose, Select and Hold in that order, since the
 * screen with the pour button exists only once a recipe is chosen. The random seed and the fluid
 * grid divisor are static settings, so the constructor sets them before the module loads.
 */
#pragma once
// Tralvek in the shell's world: its content in the test's catalogue, a seeded random source,
// small stirring grids, definitions of the test's own where it gives them, and helpers that
// step the frame loop by game seconds, choose a recipe and press the pour button.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/errors/ErrorHandler.h"
#include "core/errors/IExceptionProcessor.h"
#include "core/resources/ResourceOwners.h"
#include "engine/base/Random.h"
#include "engine/platform/Screen.h"
#include "engine/fluids/StableFluids.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "games/GameModuleFixture.h"
#include "games/Tralvek/TralvekModule.h"
#include "shell/ui/UiLayers.h"

namespace TralvekTesting {

using namespace GameTesting;
namespace Tv = Games::Tralvek;

inline constexpr const char* LiquidType = "Games.Tralvek.Definitions.Ingredient.LiquidIngredientDef, Tralvek";
inline constexpr const char* BulkType = "Games.Tralvek.Definitions.Ingredient.BulkProductIngredientDef, Tralvek";
inline constexpr const char* CreamType = "Games.Tralvek.Definitions.Ingredient.CreamSplineIngredientDef, Tralvek";
inline constexpr const char* AnimationType = "Games.Tralvek.Definitions.Ingredient.AnimationIngredientDef, Tralvek";

// A glass of `rings` rings of `points` points, one ring per 0.1 of height.
inline std::string GameText(int rings = 4, int points = 8, double mixPower = 0.5, double fillPerSecond = 1.0,
                            const std::string& interval = "00:00:01") {
    // Radii grow by 0.01 a ring: four rings give 0.5, 0.51, 0.52 and 0.53. The comma goes before
    // each radius but the first, so a single ring still gives valid JSON.
    std::string radii;
    for (int i = 0; i < rings; ++i) radii += (i ? ", " : "") + std::to_string(0.5 + 0.01 * i);
    return R"({"TralvekMesh": {"Points": )" + std::to_string(points) + R"(, "FillPerCircle": 0.1, "MixPower": )" + std::to_string(mixPower) +
           R"(, "FillPerSecond": )" + std::to_string(fillPerSecond) + R"(, "Radiuses": [)" + radii +
           R"(]}, "StamFluidStableMix": {"ForceHorizontal": 2, "ForceVerticalMin": 1, "ForceVerticalMax": 3, "ForceExponent": 100,
               "Viscosity": 0.0001, "Interval": ")" +
           interval + R"("}})";
}

// Two liquids, ice, a cream of 4 × 2 points and a stick.
inline std::string IngredientsText(const std::string& iceInterval = "00:00:00.5", const std::string& stickTemplates = R"(["StickIngredient"])") {
    // The first literal is wrapped in std::string because a literal and a const char* can't be
    // joined with +. iceInterval goes in between quotes, but stickTemplates is pasted raw and must
    // be a whole JSON array, such as [].
    return std::string(R"({"Ingredients": {
        "Red": {"$type": ")") + LiquidType + R"(", "LiquidColor": "#FF0000", "SpriteColor": "#FF4040", "Name": "Red"},
        "Blue": {"$type": ")" + LiquidType + R"(", "LiquidColor": "#0000FF", "SpriteColor": "#4040FF", "Name": "Blue"},
        "Ice": {"$type": ")" + BulkType + R"(", "Sprite": "IceCube", "BulkProductObjectTemplate": "IceBulkProduct", "IntervalSpawn": ")" +
           iceInterval + R"("},
        "Cream": {"$type": ")" + CreamType + R"(", "Sprite": "Cream", "InitialRadius": 0.5, "PointsPerRound": 4, "Rounds": 2,
                  "ElevationPerPoint": 0.05, "SegmentDownTime": 0.5, "SegmentDownInterval": 0.1},
        "Stick": {"$type": ")" + AnimationType + R"(", "Sprite": "Stick", "ObjectTemplates": )" + stickTemplates + R"(}}})";
}

// Recipe 0: Red and Blue, then Ice, Cream and Stick. Recipe 1: Red alone. Recipe 2: three steps.
inline std::string TralveksText(const std::string& reactions = R"(["WidgetFaceHappy01", "WidgetFaceWink"])") {
    return R"({"Tralveks": [
        {"SpriteExample": "Tralvek1Example", "Reactions": )" + reactions + R"(, "Steps": [{"Ingredients": ["Red", "Blue"]},
            {"Ingredients": ["Ice", "Cream", "Stick"]}]},
        {"SpriteExample": "Tralvek1Example", "Reactions": )" + reactions + R"(, "Steps": [{"Ingredients": ["Red"]}]},
        {"SpriteExample": "Tralvek1Example", "Reactions": )" + reactions + R"(, "Steps": [{"Ingredients": ["Red"]},
            {"Ingredients": []}, {"Ingredients": ["Blue"]}]}]})";
}

inline constexpr const char* DialogWinsText = R"({"DialogWins": [{"FaceObjectTemplate": "WidgetFaceHeart01", "WinImage": "WinCool"}]})";

// The texts are replaced by position, so a caller that changes a later one has to pass the earlier
// ones too, as in Definitions(GameText(), ...).
inline std::map<std::string, std::string> Definitions(std::string game = GameText(), std::string ingredients = IngredientsText(),
                                                      std::string tralveks = TralveksText(), std::string wins = DialogWinsText) {
    return {{"Definitions/Tralvek/Game", std::move(game)},
            {"Definitions/Tralvek/Ingredients", std::move(ingredients)},
            {"Definitions/Tralvek/Tralveks", std::move(tralveks)},
            {"Definitions/Tralvek/DialogWins", std::move(wins)}};
}

inline ShellOptions Options(std::map<std::string, std::string> resources = Definitions()) {
    ShellOptions options;
    options.Resources = std::move(resources);
    return options;
}

// What reaches the error pipeline.
class RecordingProcessor : public Core::Runtime::ErrorsHandling::Interfaces::IExceptionProcessor {
public:
    void ProcessException(std::exception_ptr exception, Core::Runtime::ErrorsHandling::ErrorHandler::CompletionHandler onComplete) override {
        Messages.push_back(Engine::Describe(exception).Message);
        onComplete(Core::Runtime::ErrorsHandling::ErrorHandler::ErrorHandlingEventArgs(false));
    }
    std::vector<std::string> Messages;
};

class TralvekTest : public ::testing::Test {
protected:
    using Entry = Tv::EntryPoint::GameEntry;
    using Chooser = Tv::Ui::Dialogs::DialogTralvekSelector;
    using Screen = Tv::Ui::Screen::ScreenTralvek;
    using Win = Tv::Ui::Dialogs::DialogTralvekWin;
    using Mix = Tv::Logic::TralvekMixLogic;

    static constexpr int FramesPerSecond = 60;

    // Shell comes from the initializer list and Failures from its member initializer, so both
    // exist before the body registers the content and the processor. The fixed default seed lets a
    // run be repeated with the same random draws.
    explicit TralvekTest(ShellOptions options = Options(), std::uint32_t seed = 20261227) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(seed);
        Engine::Fluids::StableFluidsSizes::SetDivisor(16);
        Tv::Content::RegisterContent(Shell.Catalogue);
        Shell.Errors->RegisterProcessor(Failures, 1);
        // The shell's own views (the button the chooser is made of), as the login flow preloads them.
        Engine::Tasks::Forget(Shell.Resources->PreloadResourcesByLabelAsync<Engine::ObjectTemplate>(
                                  "SystemPack", Core::Runtime::ResourceStorage::ResourceOwners::UiOwner),
                              [](std::exception_ptr) {});
        // Ticks until the preloaded button view can be found, ten frames at most. A failed preload
        // is swallowed above and the loop then just runs out, so it shows only in the tests that
        // need the button.
        for (int frame = 0; frame < 10 && !Shell.Resources->FindHandler("WidgetButton"); ++frame) Shell.World.Tick();
    }

    // Terminates only a module that was started and not already stopped by the test. The entry is
    // dropped before the divisor goes back to 1, which keeps the small grids from reaching other
    // tests in the process.
    ~TralvekTest() override {
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
        Engine::Fluids::StableFluidsSizes::SetDivisor(1);
    }

    std::shared_ptr<Entry> Launch(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Tralvek");
        Shell.Load(*_entry, userId);
        return _entry;
    }
    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        Launch(userId);
        _entry->Initialize();
        _started = true;
        return _entry;
    }
    // Keeps _entry and clears _started, so a test can look at what the end left behind and the
    // destructor does not terminate a second time.
    void Stop() {
        _entry->Terminate();
        _started = false;
    }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    // The shared pointer is a temporary, so the reference is good only while the game scope itself
    // holds the instance; the helpers below work the same way.
    Mix& MixLogic() { return *Get<Mix>(); }
    Tv::Logic::IngredientsLogic& Ingredients() { return *Get<Tv::Logic::IngredientsLogic>(); }
    Tv::Logic::ProgressLogic& Progress() { return *Get<Tv::Logic::ProgressLogic>(); }
    Tv::Logic::MeshHolderLogic& MeshHolder() { return *Get<Tv::Logic::MeshHolderLogic>(); }
    Tv::SceneProvider::TralvekSceneProvider& Provider() { return *Get<Tv::SceneProvider::TralvekSceneProvider>(); }

    void Frames(int count) { Shell.World.Tick(count); }
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }
    template <class Condition>
    int FramesUntil(Condition&& condition, int limit = 3000) {
        // The condition is tested before each frame, so one that already holds returns 0. It is
        // tested once more after the last frame, which returns limit, and -1 means it never held.
        for (int frame = 0; frame < limit; ++frame) {
            if (condition()) return frame;
            Frames(1);
        }
        return condition() ? limit : -1;
    }

    Chooser* OpenChooser() { return Shell.View<Chooser>(App::Runtime::Ui::UiLayers::Dialog); }
    Screen* OpenScreen() { return Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Win* OpenWin() { return Shell.View<Win>(App::Runtime::Ui::UiLayers::Dialog); }

    // Clicks the chooser's button of that recipe and lets the step loop build its first step.
    void Choose(int recipe) {
        auto* chooser = OpenChooser();
        // A failed assert returns only from this helper; the test that called it goes on.
        ASSERT_NE(chooser, nullptr);
        for (auto* text : chooser->GetSceneObject().GetComponentsInChildren<Engine::Ui::Text>()) {
            if (text->GetText() != std::to_string(recipe)) continue;
            // Buttons are told apart by their label, the recipe's index as text. The loop is left
            // right after the click, because the choice closes the dialog whose texts it walks.
            Shell.Click(text->GetSceneObject());
            break;
        }
        Frames(2);
    }

    // The pour button held for the frames, then released.
    void Hold(int frames) {
        // Needs the screen open. The frame after the release is run here as well, so Hold(2) steps
        // three frames, and at 60 a second Hold(90) keeps the button down for 1.5 s.
        auto* pour = OpenScreen()->PourButton();
        const glm::vec2 point = Engine::Ui::RectOf(pour->GetSceneObject()).ScreenPosition();
        Shell.Events->PointerDown(0, point);
        Frames(frames);
        Shell.Events->PointerUp(0, point);
        Frames(1);
    }
    // Goes straight to the logic with the basket's index in the current step, without a click on
    // the basket view.
    void Select(int basket) { Ingredients().SwitchIngredient(basket); }

    static std::string Key(const std::string& userId = "player-1") { return "UserState_Tralvek_" + userId; }

    ShellWorld Shell;
    std::shared_ptr<RecordingProcessor> Failures = std::make_shared<RecordingProcessor>();

private:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace TralvekTesting
