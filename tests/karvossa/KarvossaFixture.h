/*
 * Runs the game headless for the tests: level texts go in as resources, the entry point is loaded
 * and initialised, and time passes only when a test ticks frames. Taps go through the shell's
 * click on a shelf's scene object, so they take the player's route to the screen. The model
 * changes at once on a move while the widgets follow over many frames, which is why a test lets
 * time pass before it compares the two at rest.
 */
#pragma once
// Karvossa in the shell's world: its content in the test's catalogue, levels of the test's own,
// and taps on shelves the way a player makes them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/ui/RectTransform.h"
#include "games/GameModuleFixture.h"
#include "games/Karvossa/KarvossaModule.h"
#include "shell/ui/UiLayers.h"

namespace KarvossaTesting {

using namespace GameTesting;
namespace Kv = Games::Karvossa;

// A levels file of one level; each shelf is a text of one-letter ids, bottom first, mapped to
// the items "A" to "D" of ItemsText.
inline std::string LevelText(const std::vector<std::string>& shelves) {
    // The shelves "AB" and "" give {"Levels": [{"Shelves": [{"Items": ["A", "B"]}, {"Items":
    // []}]}]}. Letters go in unescaped, so a quote or backslash would break the JSON.
    std::string text = R"({"Levels": [{"Shelves": [)";
    for (std::size_t i = 0; i < shelves.size(); ++i) {
        text += i ? ", {\"Items\": [" : "{\"Items\": [";
        for (std::size_t j = 0; j < shelves[i].size(); ++j) text += std::string(j ? ", " : "") + "\"" + shelves[i][j] + "\"";
        text += "]}";
    }
    return text + "]}]}";
}

inline std::string ItemsText() {
    return R"({"Items": {"A": {"ObjectTemplate": "Face happy 01 Variant"}, "B": {"ObjectTemplate": "Face angry 01 Variant"},)"
           R"( "C": {"ObjectTemplate": "Face kiss 01 Variant"}, "D": {"ObjectTemplate": "Face sunglasses Variant"}}})";
}

class KarvossaTest : public ::testing::Test {
protected:
    using Entry = Kv::EntryPoint::GameEntry;
    using Screen = Kv::Ui::Screen::ScreenKarvossa;
    using Item = Kv::Ui::Widgets::WidgetKarvossaItem;
    using Privacy = Kv::Ui::Dialogs::DialogKarvossaPrivacyPolicy;

    static constexpr int FramesPerSecond = 60;

    // Static, so that a derived fixture can call it while building the argument for this base
    // class.
    static ShellOptions Level(const std::vector<std::string>& shelves) {
        auto options = ShellOptions::WithAnalytics();
        options.Resources["Definitions/Karvossa/Levels"] = LevelText(shelves);
        options.Resources["Definitions/Karvossa/Items"] = ItemsText();
        return options;
    }

    // Seeding and content registration happen here, ahead of any launch, so each test starts from
    // the same random sequence.
    explicit KarvossaTest(ShellOptions options) : Shell(std::move(options)) {
        Engine::Random::SeedForTests(20261227);
        Kv::Content::RegisterContent(Shell.Catalogue);
    }

    ~KarvossaTest() override {
        // Only an entry that was initialised is terminated, and it is released while Shell still
        // exists.
        if (_entry && _started) _entry->Terminate();
        _entry.reset();
    }

    // With confirmed false the store is left as it is, so a test can put its own record there
    // first.
    void LaunchAndStart(bool confirmed = true) {
        if (confirmed) Shell.Store->SetString(Key(), R"({"PrivacyPolicy": {"IsPrivacyPolicyConfirmed": true}})");
        _entry = std::make_shared<Entry>("Karvossa");
        // The user id must match the one in Key(), or the record written above would not be this
        // player's.
        Shell.Load(*_entry, "player-1");
        _entry->Initialize();
        // Set last, so a throw from Initialize doesn't lead to Terminate in the destructor.
        _started = true;
    }
    // Started, and the frame in which the items are built has passed.
    void StartPlaying() {
        LaunchAndStart();
        Frames(2);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(TheScreen().ItemsBuilt());
    }

    template <class T>
    std::shared_ptr<T> Get() {
        return DependencyScope::Game().Resolve<T>();
    }
    // Dereferences the view, so the screen must be open; PrivacyDialog returns a pointer because
    // the dialog may be closed.
    Screen& TheScreen() { return *Shell.View<Screen>(App::Runtime::Ui::UiLayers::Screen); }
    Privacy* PrivacyDialog() { return Shell.View<Privacy>(App::Runtime::Ui::UiLayers::Dialog); }
    Kv::Logic::ShelvesLogic& Model() { return *Get<Kv::Logic::ShelvesLogic>(); }

    void Frames(int count) { Shell.World.Tick(count); }
    // Rounds to whole frames: 0.3 s is 18 frames, and 0.12 s is 7.2, so 7.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * FramesPerSecond))); }

    void TapShelf(int index) { Shell.Click(TheScreen().WidgetShelves().at(static_cast<std::size_t>(index))->GetSceneObject()); }
    // Expects no shelf to be selected beforehand, otherwise the first tap already picks a target.
    void Move(int from, int to) {
        TapShelf(from);
        TapShelf(to);
    }

    Item* ItemAt(int shelf, int place) { return TheScreen().WidgetItems().at(static_cast<std::size_t>(shelf))[static_cast<std::size_t>(place)].Get(); }
    glm::vec3 PlacePosition(int shelf, int place) { return TheScreen().WidgetShelves().at(static_cast<std::size_t>(shelf))->GetPlacePosition(place); }

    // The item widgets alive under the item container.
    std::vector<Item*> LiveItems() { return TheScreen().ContainerItems()->GetComponentsInChildren<Item>(true); }

    // Every model item has its own widget, showing its id, resting at its place; no other
    // widget is left.
    void ExpectAtRest() {
        int modelItems = 0;
        const auto& shelves = Model().Shelves();
        for (std::size_t s = 0; s < shelves.size(); ++s) {
            // Every shelf has four places, filled or not, so empty ones are checked for stray
            // widgets too.
            for (std::size_t p = 0; p < 4; ++p) {
                auto* widget = ItemAt(static_cast<int>(s), static_cast<int>(p));
                const auto& place = shelves[s].Places()[p];
                if (!place) {
                    EXPECT_EQ(widget, nullptr) << "shelf " << s << " place " << p;
                    continue;
                }
                ++modelItems;
                // ASSERT rather than EXPECT, as the widget is dereferenced next.
                ASSERT_NE(widget, nullptr) << "shelf " << s << " place " << p;
                EXPECT_EQ(widget->ItemId(), *place);
                auto position = widget->GetTransform().Position();
                auto expected = PlacePosition(static_cast<int>(s), static_cast<int>(p));
                EXPECT_NEAR(position.x, expected.x, 0.01f) << "shelf " << s << " place " << p;
                EXPECT_NEAR(position.y, expected.y, 0.01f) << "shelf " << s << " place " << p;
            }
        }
        // The slots alone would miss a widget that has left its slot but still lives, such as one
        // dropping from a cleared shelf.
        EXPECT_EQ(static_cast<int>(LiveItems().size()), modelItems);
    }

    static std::string Key() { return "UserState_Karvossa_player-1"; }

    ShellWorld Shell;

protected:
    std::shared_ptr<Entry> _entry;
    bool _started = false;
};

} // namespace KarvossaTesting
