/*
 * Starts the Zintra game inside a simulated shell and gives its tests the means to play it and
 * look at the outcome. A test class chooses its definitions through Options, which replaces
 * resources by path; LaunchAndStart or StartPlaying then writes an optional stored record and
 * boots the entry point. From there touches are fed in frame by frame, and results are read back
 * from the screen, the dialogs, the stored record or the sent events. The helpers that look at the
 * screen need a started game.
 */
#pragma once
// Zintra in the shell's world: its content in the test's catalogue, a seeded random source, and
// a finger dragged across the pictures the way a player does.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Random.h"
#include "engine/ui/RectTransform.h"
#include "games/GameModuleFixture.h"
#include "games/Zintra/ZintraModule.h"
#include "shell/ui/UiLayers.h"

namespace ZintraTesting {

using namespace GameTesting;
namespace Zn = Games::Zintra;

// Each inner list becomes one level: {{"red"}, {"blue", "green"}} gives {"Levels": [{"Pairs":
// ["red"]}, {"Pairs": ["blue", "green"]}]}. The ids go in unescaped, so they must hold no quotes
// or backslashes.
inline std::string LevelsText(const std::vector<std::vector<std::string>>& levels) {
    std::string text = R"({"Levels": [)";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        text += i ? ", {\"Pairs\": [" : "{\"Pairs\": [";
        for (std::size_t j = 0; j < levels[i].size(); ++j) text += std::string(j ? ", " : "") + "\"" + levels[i][j] + "\"";
        text += "]}";
    }
    return text + "]}";
}

// The amount for a wrong answer is added to the score, so a penalty is passed as a negative number
// such as -3.
inline std::string IqText(int correct, int incorrect, int initial, int minimum, int maximum, int best = 100) {
    return R"({"CorrectAnswer": )" + std::to_string(correct) + R"(, "IncorrectAnswer": )" + std::to_string(incorrect) +
           R"(, "Initial": )" + std::to_string(initial) + R"(, "Minimum": )" + std::to_string(minimum) + R"(, "Maximum": )" +
           std::to_string(maximum) + R"(, "Best": )" + std::to_string(best) + "}";
}

class ZintraTest : public ::testing::Test {
protected:
    using Entry = Zn::EntryPoint::GameEntry;
    using Controller = Zn::UserState::Controller::UserStateController;
    using Screen = Zn::Ui::Screen::ScreenZintra;
    using Win = Zn::Ui::Dialogs::DialogZintraWin;
    using Tutorial = Zn::Ui::Dialogs::DialogZintraSoftTutorial;
    using Privacy = Zn::Ui::Dialogs::DialogZintraPrivacyPolicy;
    using Candidate = Zn::Ui::Widgets::WidgetCandidate;

    static constexpr int FramesPerSecond = 60;

    static ShellOptions Options(std::map<std::string, std::string> resources = {}) {
        auto options = ShellOptions::WithAnalytics();
        options.Resources = std::move(resources);
        return options;
    }

    // Seeding in the constructor makes random draws repeat from run to run, whichever tests ran
    // before in the same process.
    explicit ZintraTest(ShellOptions options = Options()) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(20261227);
        Zn::Content::RegisterContent(Shell.Catalogue);
    }

    ~ZintraTest() override {
        // If a launch throws, _started is still false and the entry is released without Terminate.
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    // The record has to be in the store before the entry is loaded, or the game would start
    // without it. An empty string stores nothing, which makes a new player.
    void LaunchAndStart(const std::string& stored = "") {
        if (!stored.empty()) Shell.Store->SetString(Key(), stored);
        _entry = std::make_shared<Entry>("Zintra");
        Shell.Load(*_entry, "player-1");
        _entry->Initialize();
        _started = true;
    }
    // Confirmed and answered before: no gate, no tutorial.
    void StartPlaying() {
        // The score is stored as 50, so expected scores can be counted from there whatever the
        // definitions give as Initial.
        LaunchAndStart(R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}, "Tutorial": {"IsTutorialCompleted": true}, "Iq": {"CurrentIq": 50}})");
    }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    // Dereferenced without a check, so it may be called only after a launch. The dialog getters
    // return a pointer instead, which is null while no such dialog is open.
    Screen& TheScreen() { return *Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Win* WinDialog() { return Shell.View<Win>(App::Runtime::Ui::UiLayers::Dialog); }
    Tutorial* SoftTutorial() { return Shell.View<Tutorial>(App::Runtime::Ui::UiLayers::Dialog); }
    Privacy* PrivacyDialog() { return Shell.View<Privacy>(App::Runtime::Ui::UiLayers::Dialog); }
    Controller& State() { return *Get<Controller>(); }

    void Frames(int count) { Shell.World.Tick(count); }
    // Rounding guards against products that are not exact in binary: 1.1 seconds must give 66
    // frames.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }

    Candidate* Picture(bool left, int index) {
        auto* column = left ? TheScreen().CandidatesLeft() : TheScreen().CandidatesRight();
        return column->GetWidgetByIndex(index);
    }
    // The index in the other column of the picture with this pair id.
    int PartnerOf(bool left, int index) {
        auto* column = left ? TheScreen().CandidatesLeft() : TheScreen().CandidatesRight();
        auto* other = left ? TheScreen().CandidatesRight() : TheScreen().CandidatesLeft();
        const auto& id = column->GetWidgetIdByIndex(index);
        // The first match wins, so an id listed twice gives the same index for both of its
        // pictures.
        for (int i = 0; i < other->Count(); ++i)
            if (other->GetWidgetIdByIndex(i) == id) return i;
        return -1;
    }
    glm::vec2 PointOf(const Engine::SceneObject& object) { return Engine::Ui::RectOf(object).ScreenPosition(); }

    // A finger down on the first point, through the others, and up on the last.
    void Drag(const std::vector<glm::vec2>& points) {
        auto& touch = Shell.World.World->Touch();
        // Each position gets a frame of its own, so a drag over n points takes n + 1 frames with
        // the release. The list must not be empty, because the release uses its last point.
        for (std::size_t i = 0; i < points.size(); ++i) {
            touch.SetPointer(0, true, points[i]);
            Frames(1);
        }
        touch.SetPointer(0, false, points.back());
        Frames(1);
    }
    void Answer(int leftIndex, int rightIndex) {
        Drag({PointOf(Picture(true, leftIndex)->GetSceneObject()), PointOf(Picture(false, rightIndex)->GetSceneObject())});
    }
    // A right answer for the first unmatched left picture.
    void AnswerRight() {
        // When every left picture is matched, the loop runs out and no drag is made.
        for (int i = 0; i < TheScreen().CandidatesLeft()->Count(); ++i) {
            if (Picture(true, i)->IsCompleted()) continue;
            Answer(i, PartnerOf(true, i));
            return;
        }
    }
    // A wrong answer, when the level has two unmatched pairs or more.
    void AnswerWrong() {
        for (int i = 0; i < TheScreen().CandidatesLeft()->Count(); ++i) {
            if (Picture(true, i)->IsCompleted()) continue;
            for (int j = 0; j < TheScreen().CandidatesRight()->Count(); ++j) {
                // With one unmatched pair left, its partner is the only open picture on the right,
                // so nothing passes this test and the method returns without a drag.
                if (Picture(false, j)->IsCompleted() || j == PartnerOf(true, i)) continue;
                Answer(i, j);
                return;
            }
        }
    }

    std::vector<std::pair<std::string, std::string>> Sent() {
        std::vector<std::pair<std::string, std::string>> sent;
        // Events keep the order in which they were sent. One without a level value gets an empty
        // string, which sets it apart from an event for level "0".
        for (const auto& [name, values] : Shell.AttributionService->Sent)
            sent.emplace_back(name, values.count("level") ? values.at("level") : "");
        return sent;
    }
    // Parsed anew on each call, so it shows what is stored at that moment. With nothing stored the
    // result is a JSON null and not a parse error.
    nlohmann::ordered_json Record() { return nlohmann::ordered_json::parse(Shell.Stored(Key()).value_or("null")); }
    // The ending is the player id that LaunchAndStart loads with; the two have to change together.
    static std::string Key() { return "UserState_Zintra_player-1"; }

    ShellWorld Shell;

protected:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace ZintraTesting
