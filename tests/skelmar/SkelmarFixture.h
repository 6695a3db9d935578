#pragma once
// Skelmar in the shell's world: its content in the test's catalogue, a seeded random source, and
// a finger that grabs, drags and lets go of the cards the way a player does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Random.h"
#include "engine/ui/RectTransform.h"
#include "games/GameModuleFixture.h"
#include "games/Skelmar/SkelmarModule.h"
#include "shell/ui/UiLayers.h"

namespace SkelmarTesting {

using namespace GameTesting;
namespace Sk = Games::Skelmar;

// One operation as a levels file entry.
inline std::string Operation(int a, int op, int b, int incorrect, bool correctInLeft) {
    return R"({"OperatorA": )" + std::to_string(a) + R"(, "Operator": )" + std::to_string(op) + R"(, "OperatorB": )" + std::to_string(b) +
           R"(, "IncorrectAnswer": )" + std::to_string(incorrect) + R"(, "CorrectAnswerInLeft": )" + (correctInLeft ? "true" : "false") +
           "}";
}

inline std::string SwipeText(int confirm = 300, int out = 1200, int rotation = 400, float maxRotation = 20.0f) {
    return R"({"SwipeConfirmDistance": )" + std::to_string(confirm) + R"(, "SwipeOutDistance": )" + std::to_string(out) +
           R"(, "SwipeRotationDistance": )" + std::to_string(rotation) + R"(, "SwipeMaxRotation": )" + std::to_string(maxRotation) + "}";
}

class SkelmarTest : public ::testing::Test {
protected:
    using Entry = Sk::EntryPoint::GameEntry;
    using Controller = Sk::UserState::Controller::UserStateController;
    using Screen = Sk::Ui::Screen::ScreenSkelmar;
    using Win = Sk::Ui::Dialogs::DialogSkelmarWin;
    using Privacy = Sk::Ui::Dialogs::DialogSkelmarPrivacyPolicy;
    using Card = Sk::Ui::Widgets::WidgetCard;

    static constexpr int FramesPerSecond = 60;

    // Analytics on, and the swipe tuning of the edge cases unless the test gives its own files.
    static ShellOptions Options(std::map<std::string, std::string> resources = {}) {
        auto options = ShellOptions::WithAnalytics();
        options.Resources = std::move(resources);
        if (!options.Resources.count("Definitions/Skelmar/Swipe")) options.Resources["Definitions/Skelmar/Swipe"] = SwipeText();
        return options;
    }

    explicit SkelmarTest(ShellOptions options = Options()) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(20261227);
        Sk::Content::RegisterContent(Shell.Catalogue);
    }

    ~SkelmarTest() override {
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    std::shared_ptr<Entry> LaunchAndStart(const std::string& userId = "player-1") {
        _entry = std::make_shared<Entry>("Skelmar");
        Shell.Load(*_entry, userId);
        _entry->Initialize();
        _started = true;
        return _entry;
    }

    // Started with the policy confirmed earlier, so no gate lies over the cards.
    void StartConfirmed() {
        Shell.Store->SetString(Key(), R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})");
        LaunchAndStart();
    }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    Screen& TheScreen() { return *Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Win* WinDialog() { return Shell.View<Win>(App::Runtime::Ui::UiLayers::Dialog); }
    Privacy* PrivacyDialog() { return Shell.View<Privacy>(App::Runtime::Ui::UiLayers::Dialog); }
    Card& Current() { return *TheScreen().CurrentCard(); }
    float CardX() { return Current().GetTransform().LocalPosition().x; }

    void Frames(int count) { Shell.World.Tick(count); }
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }

    // Where the card pile rests on the screen.
    glm::vec2 PilePoint() {
        auto position = TheScreen().PivotCard()->GetTransform().Position();
        return {position.x, position.y};
    }
    void Down(glm::vec2 point, int finger = 0) {
        Shell.World.World->Touch().SetPointer(finger, true, point);
        Frames(1);
    }
    void MoveTo(glm::vec2 point, int finger = 0) { Down(point, finger); }
    void Up(glm::vec2 point, int finger = 0) {
        Shell.World.World->Touch().SetPointer(finger, false, point);
        Frames(1);
    }
    // A drag from the pile by the offset, released there.
    void Swipe(glm::vec2 offset, int finger = 0) {
        glm::vec2 from = PilePoint();
        Down(from, finger);
        MoveTo(from + offset * 0.5f, finger);
        MoveTo(from + offset, finger);
        Up(from + offset, finger);
    }
    // A swipe far enough, and the flight out.
    void Answer(bool left) {
        Swipe({left ? -400.0f : 400.0f, 0.0f});
        Seconds(0.5);
    }

    int Sent(const std::string& name) {
        int count = 0;
        for (const auto& logged : Shell.LoggedEvents()) count += logged.Name == name;
        return count;
    }
    nlohmann::ordered_json Record() { return nlohmann::ordered_json::parse(Shell.Stored(Key()).value_or("null")); }
    static std::string Key(const std::string& userId = "player-1") { return "UserState_Skelmar_" + userId; }

    ShellWorld Shell;

protected:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace SkelmarTesting
