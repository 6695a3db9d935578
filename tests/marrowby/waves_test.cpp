/*
 * Measures the opening and the turns in game time, counted in frames, against definitions with
 * short known waits. A test starts the module, lets the opening finish, paints tiles to form a
 * known group, taps a cell and then ticks until tiles, enemies or the turn index change. Times are
 * taken from the frame stored in _start, so that frame has to be set before a time is read. Most
 * cases hand the tile straight to the waves logic, while TapCell sends a touch through the screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <string>
#include <vector>

#include "MarrowbyFixture.h"
#include "core/ui/UiManager.h"
#include "engine/loop/Time.h"

namespace {

using namespace MarrowbyTesting;

// The waits add up to the times the opening test expects: the close-up starts at 0.5, cheers fall
// at 1.5 and 2.2, it ends at 3.0, and the warning follows at 3.0 + 1.1 = 4.1.
ShellOptions Timeline(std::vector<Cell> spawns = {{0, 1}, {0, 3}, {0, 4}}) {
    ShellOptions options;
    options.Resources["Definitions/Marrowby/Levels"] = LevelsText(FullGrid(7, 5), spawns);
    // Opening waits: 0.5, zoom in 1.0, 0.7, 0.8, zoom out 1.1, move wait 0.3.
    options.Resources["Definitions/Marrowby/Field"] = FieldText(0.5, 1.0, 0.7, 0.8, 1.1, 0.3);
    return options;
}

// When things happened, in seconds of game time from the module's start.
class WavesTest : public MarrowbyTest {
protected:
    explicit WavesTest(ShellOptions options = Timeline()) : MarrowbyTest(std::move(options)) {}

    // Counted in frames, so the speed of the machine running the test has no effect.
    double Now() const { return static_cast<double>(Engine::Time::FrameCount() - _start) / FramesPerSecond; }
    void Tick(int frames = 1) { Frames(frames); }
    // Rounded, because a product that lands just under a whole number would lose a frame if it
    // were cut off.
    void TickSeconds(double seconds) { Tick(static_cast<int>(std::lround(seconds * FramesPerSecond))); }
    // Ticks until the condition holds; the time it first held.
    template <class Condition>
    double When(Condition&& condition, double limit = 20.0) {
        // The condition is tested before the first tick, so one that already holds returns the
        // present time without moving the clock. The limit is a point on the clock since _start,
        // not a length of waiting, and passing it gives -1.0.
        while (!condition()) {
            if (Now() > limit) return -1.0;
            Tick();
        }
        return Now();
    }

    // Started, with the privacy dialog closed so touches reach the field.
    void StartModule() {
        LaunchAndStart();
        // Taken after the start, so that zero is the moment the module begins to run.
        _start = Engine::Time::FrameCount();
        Shell.Ui->CloseView(OpenDialog());
    }
    void FinishOpening() {
        // The first tick moves the clock past zero, so a finished opening returns a positive time
        // and a timeout's -1.0 fails the check. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        Tick();
        ASSERT_GT(When([this] { return !Waves().IsWaveSwitching(); }), 0.0);
    }
    // Every cell without an enemy or a wall gets the view.
    void PaintFree(const std::string& type) {
        // Occupied cells keep the view they have, so a test that needs a tile under an enemy to
        // stand alone picks a paint that differs from it.
        for (const auto& cell : CellsWhere([](Cell, const Mb::Logic::HexData& data) {
                 return !data.IsHole() && data.OccupyReason == OccupyReason::None;
             }))
            Paint(cell, type);
    }

    // Frame that counts as time zero for Now.
    long long _start = 0;
};

TEST_F(WavesTest, TheOpeningShowsTheDefenderThenBringsTheWaveAndItsFirstStep) {
    LaunchAndStart();
    _start = Engine::Time::FrameCount();
    auto& closeUp = *Provider().VirtualCameraMarrowby();
    std::vector<double> cheers;
    auto* defender = Obstacles().Defender()->Animator();
    Engine::Delegate<void(int, const std::string&)> onState([&](int, const std::string& state) {
        if (state == "Action") cheers.push_back(Now());
    });
    // The handler writes to locals of this test, so it is removed again before they go out of
    // scope.
    defender->OnStateEntered.Add(onState);
    auto* warning = Field().At({0, 3}).Behaviour()->Animator();
    ASSERT_FALSE(warning->Enabled());

    // A tap during the opening does nothing and is not remembered.
    Tick(30);
    // Handed straight to the logic, since the privacy dialog is still open in this test.
    Waves().HandleHexClicked(Field().At({2, 2}).Behaviour());

    struct Expected {
        const char* What;
        double At;
        double Actual;
    };
    // A braced list is evaluated from left to right, so each wait begins where the previous one
    // stopped. The rows have to stay in the order of the events: one that had already happened
    // would report the present time instead of its own.
    std::vector<Expected> steps{
        {"close-up", 0.5, When([&] { return closeUp.Priority == 100; })},
        {"close-up ends", 3.0, When([&] { return closeUp.Priority == 0; })},
        {"warning", 4.1, When([&] { return warning->Enabled(); })},
        {"enemies appear", 5.1, When([&] { return Characters().LiveCharacters() == 3; })},
        {"first step begins", 5.8, When([&] { return Field().At({0, 3}).OccupyReason == OccupyReason::None; })},
        {"taps accepted", 6.8, When([&] { return !Waves().IsWaveSwitching(); })},
    };
    for (const auto& step : steps) EXPECT_NEAR(step.Actual, step.At, 0.05) << step.What;
    ASSERT_EQ(cheers.size(), 3u);
    // The cheers come at 0.5 + 1.0, then 0.7 later, and the last one together with the enemies'
    // first step.
    EXPECT_NEAR(cheers[0], 1.5, 0.05);
    EXPECT_NEAR(cheers[1], 2.2, 0.05);
    EXPECT_NEAR(cheers[2], 5.8, 0.05);
    // The three warnings started together, and the enemies stepped onto column 1.
    EXPECT_TRUE(Field().At({0, 1}).Behaviour()->Animator()->Enabled());
    EXPECT_TRUE(Field().At({0, 4}).Behaviour()->Animator()->Enabled());
    for (const auto& character : Characters().Characters()) EXPECT_EQ(character->Position.x, 1);
    EXPECT_EQ(Waves().WaveIndex(), 0);
    // Two more seconds without a tap show that the opening's step is not counted as a turn.
    TickSeconds(2.0);
    EXPECT_EQ(Waves().WaveIndex(), 0);
    defender->OnStateEntered.Remove(onState);
}

TEST_F(WavesTest, AOneTileGroupSinksRefillsAndLetsTheEnemiesStepASecondEach) {
    StartModule();
    FinishOpening();
    // The flood of stone comes first, as it would otherwise cover the grass tile again. The result
    // is a group of one.
    PaintFree("Stone");
    Paint({3, 2}, "Grass");
    // The reference reads as empty once the object is destroyed, which is how the test sees the
    // tile go; a plain pointer could not tell.
    Engine::Ref<Engine::SceneObject> tile(&Field().At({3, 2}).Behaviour()->GetSceneObject());
    std::vector<std::pair<std::int32_t, double>> turns;
    Engine::Delegate<void(std::int32_t)> onTurn([&](std::int32_t wave) { turns.emplace_back(wave, Now()); });
    Waves().OnWaveChanged.Subscribe(onTurn);

    const double tapped = Now();
    TapCell({3, 2});
    EXPECT_TRUE(Waves().IsWaveSwitching());
    double sunk = When([&] { return !tile.Get(); }) - tapped;
    auto* refilled = Field().At({3, 2}).Behaviour();
    ASSERT_NE(refilled, nullptr);
    // The new tile is in the cell as soon as the old one is gone, and starts at almost no size.
    EXPECT_LT(refilled->GetTransform().LocalScale().x, 0.1f);
    // A tap during the turn, right on the tile growing from nothing, is ignored and not remembered.
    Touch(ScreenPointOf({3, 2}));
    Waves().HandleHexClicked(Field().At({4, 0}).Behaviour());
    double grown = When([&] { return refilled->GetTransform().LocalScale().x >= 1.0f; }) - tapped;
    double stepped = When([&] { return !turns.empty(); }) - tapped;
    // Sinking, growing and stepping take a second each and follow one another, so they end at 1, 2
    // and 3 seconds after the tap.
    EXPECT_NEAR(sunk, 1.0, 0.06);
    EXPECT_NEAR(grown, 2.0, 0.06);
    EXPECT_NEAR(stepped, 3.0, 0.06);
    EXPECT_FALSE(Waves().IsWaveSwitching());
    for (const auto& character : Characters().Characters()) EXPECT_EQ(character->Position.x, 2);
    TickSeconds(4.0);
    // The expected time is copied from the result itself, so this checks only that there was
    // exactly one turn and that its index is 1.
    EXPECT_EQ(turns, (std::vector<std::pair<std::int32_t, double>>{{1, turns[0].second}}));
    Waves().OnWaveChanged.Unsubscribe(onTurn);
}

TEST_F(WavesTest, RingsOfTheGroupSinkAFifthOfASecondApart) {
    StartModule();
    FinishOpening();
    PaintFree("Stone");
    // The cells lie 0, 1 and 2 steps from the tapped one, so each forms a ring of its own.
    const std::vector<Cell> line{{3, 2}, {4, 2}, {5, 2}};
    for (const auto& cell : line) Paint(cell, "Grass");
    std::vector<Engine::Ref<Engine::SceneObject>> tiles;
    for (const auto& cell : line) tiles.emplace_back(&Field().At(cell).Behaviour()->GetSceneObject());

    const double tapped = Now();
    Waves().HandleHexClicked(Field().At({3, 2}).Behaviour());
    std::vector<double> starts(3, -1.0);
    double end = -1.0;
    while (Now() - tapped < 3.0 && end < 0.0) {
        Tick();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            auto* object = tiles[i].Get();
            // A tile counts as sinking from the first frame in which it is below height 0, and
            // only that first time is kept.
            if (starts[i] < 0.0 && object && object->GetTransform().Position().y < 0.0f) starts[i] = Now() - tapped;
        }
        // The refill replaces all three at once when the last ring is down.
        if (Field().At({5, 2}).Behaviour() && &Field().At({5, 2}).Behaviour()->GetSceneObject() != tiles[2].Get()) end = Now() - tapped;
    }
    // A tile that did not sink leaves -1, so the first start is secured before differences are
    // taken from it.
    ASSERT_GT(starts[0], 0.0);
    EXPECT_NEAR(starts[1] - starts[0], 0.2, 0.04);
    EXPECT_NEAR(starts[2] - starts[0], 0.4, 0.04);
    // The last ring starts 0.4 s after the first and sinks for 1 s, hence 1.4.
    EXPECT_NEAR(end - starts[0], 1.4, 0.06);
    EXPECT_NE(Field().At({3, 2}).Behaviour(), nullptr);
}

TEST_F(WavesTest, ALoneTileWhoseEnemySurvivesOnlyCostsItOneHealth) {
    StartModule();
    FinishOpening();
    Cell enemyCell{1, 3};
    // The type is copied, and the free cells then get another one: sand if the enemy's tile is
    // stone, else stone.
    auto type = *Field().At(enemyCell).Type();
    PaintFree(type == "Stone" ? "Sand" : "Stone");
    auto* tile = Field().At(enemyCell).Behaviour();
    std::shared_ptr<Mb::Logic::CharacterData> enemy;
    for (const auto& character : Characters().Characters())
        if (character->Position == enemyCell) enemy = character;
    ASSERT_TRUE(enemy);
    ASSERT_EQ(enemy->Health, 2);
    // The defender cheers at every turn; a wounded enemy shows its hit; figures face their way.
    int cheers = 0;
    auto* defender = Obstacles().Defender()->Animator();
    Engine::Delegate<void(int, const std::string&)> onCheer([&](int, const std::string& state) { cheers += state == "Action"; });
    defender->OnStateEntered.Add(onCheer);
    auto yawOf = [](Mb::Behaviours::CharacterBehaviour* figure) {
        // Brings the yaw into -180 to 180, so 350 becomes -10 and compares well with 0. Both ends
        // of that range are the same direction, so the check for 180 takes the absolute value.
        return std::remainder(figure->GetComponent<Mb::Behaviours::FigureMotionBehaviour>()->CurrentYaw(), 360.0f);
    };
    EXPECT_NEAR(std::abs(yawOf(enemy->Behaviour())), 180.0f, 1.0f) << "an enemy looks toward the defender, the way it walks";
    EXPECT_NEAR(yawOf(Obstacles().Defender()), 0.0f, 1.0f) << "the defender looks toward the enemies";

    const double tapped = Now();
    Waves().HandleHexClicked(tile);
    auto* motion = enemy->Behaviour()->GetComponent<Mb::Behaviours::FigureMotionBehaviour>();
    Tick(2);
    EXPECT_TRUE(motion->IsShowingHit()) << "a tap that only wounds is seen";
    double ended = When([this] { return !Waves().IsWaveSwitching(); }) - tapped;
    // Nothing sinks or grows in this turn, so only the one second of stepping is left.
    EXPECT_NEAR(ended, 1.0, 0.06);
    EXPECT_EQ(enemy->Health, 1);
    EXPECT_EQ(cheers, 1);
    EXPECT_NEAR(std::abs(yawOf(enemy->Behaviour())), 180.0f, 1.0f);
    TickSeconds(0.7);
    EXPECT_FALSE(motion->IsShowingHit());
    EXPECT_EQ(Characters().LiveCharacters(), 3);
    EXPECT_EQ(Field().At(enemyCell).Behaviour(), tile); // nothing sank or was refilled
    EXPECT_EQ(enemy->Position, Cell(2, 3));
    EXPECT_EQ(Waves().WaveIndex(), 1);

    // The same enemy hit again dies: its tile sinks with it and the cell is free a second later.
    Engine::Ref<Engine::SceneObject> figure(&enemy->Behaviour()->GetSceneObject());
    Waves().HandleHexClicked(Field().At({2, 3}).Behaviour());
    TickSeconds(1.1);
    EXPECT_FALSE(figure.Get());
    EXPECT_EQ(Characters().LiveCharacters(), 2);
    // Only the waiting matters here; the time it returns is not used.
    When([this] { return !Waves().IsWaveSwitching(); });
    EXPECT_EQ(Field().At({2, 3}).OccupyReason, OccupyReason::None);
    EXPECT_EQ(Waves().WaveIndex(), 2);
    EXPECT_EQ(cheers, 2) << "one cheer a turn";
    defender->OnStateEntered.Remove(onCheer);
}

TEST_F(WavesTest, WhenTheTappedEnemySurvivesTheNextRingSinksAtOnce) {
    StartModule();
    FinishOpening();
    // The enemy on (1, 3) stands on the tapped tile; (2, 3) and (3, 3) carry its view, one and
    // two steps away.
    Cell enemyCell{1, 3};
    // The other cells get a different type, so the group is the enemy's tile and the two painted
    // next.
    auto type = *Field().At(enemyCell).Type();
    PaintFree(type == "Stone" ? "Sand" : "Stone");
    Paint({2, 3}, type);
    Paint({3, 3}, type);
    const std::vector<Cell> line{{2, 3}, {3, 3}};
    std::vector<Engine::Ref<Engine::SceneObject>> tiles;
    for (const auto& cell : line) tiles.emplace_back(&Field().At(cell).Behaviour()->GetSceneObject());
    auto* tapped = Field().At(enemyCell).Behaviour();
    std::shared_ptr<Mb::Logic::CharacterData> enemy;
    for (const auto& character : Characters().Characters())
        if (character->Position == enemyCell) enemy = character;
    ASSERT_TRUE(enemy);

    const double tap = Now();
    Waves().HandleHexClicked(tapped);
    std::vector<double> starts(line.size(), -1.0);
    // Runs on to the end of the turn, with 5 seconds as a stop in case it does not end.
    while (Waves().IsWaveSwitching() && Now() - tap < 5.0) {
        Tick();
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            auto* object = tiles[i].Get();
            if (starts[i] < 0.0 && object && object->GetTransform().Position().y < 0.0f) starts[i] = Now() - tap;
        }
    }
    const double ended = Now() - tap;
    // Only the distances 1 and 2 are left: they are the rings 0 and 1.
    EXPECT_LT(starts[0], 0.06);
    EXPECT_GE(starts[0], 0.0);
    EXPECT_NEAR(starts[1] - starts[0], 0.2, 0.04);
    // 1.2 s of sinking, 1 s of refilling, 1 s of moving.
    EXPECT_NEAR(ended, 3.2, 0.06);
    EXPECT_EQ(enemy->Health, 1);
    EXPECT_EQ(Field().At(enemyCell).Behaviour(), tapped); // neither sunk nor refilled
    for (const auto& cell : line) EXPECT_NE(Field().At(cell).Behaviour(), nullptr);
    EXPECT_EQ(enemy->Position, Cell(2, 3));
}

TEST_F(WavesTest, TilesUnderTheWallOrTheDefenderCanNotBeTapped) {
    StartModule();
    FinishOpening();
    Waves().HandleHexClicked(Field().At({5, 1}).Behaviour());
    EXPECT_FALSE(Waves().IsWaveSwitching());
    Waves().HandleHexClicked(Field().At({6, 1}).Behaviour());
    EXPECT_FALSE(Waves().IsWaveSwitching());
    // Longer than the three seconds of a one-tile turn, so a turn that had begun after all would
    // show in the index.
    TickSeconds(4.0);
    EXPECT_EQ(Waves().WaveIndex(), 0);
}

TEST_F(WavesTest, EndingTheModuleMidTurnStopsTheTurnWhereItStands) {
    StartModule();
    FinishOpening();
    Waves().HandleHexClicked(Field().At({2, 2}).Behaviour());
    TickSeconds(0.5);
    // The shared pointer keeps the logic readable after Stop has ended the module.
    auto waves = Get<Mb::Logic::WavesLogic>();
    Stop();
    TickSeconds(4.0);
    EXPECT_EQ(waves->WaveIndex(), 0);
    // The switch is still on because the turn was cut off before the end that would clear it, and
    // stopping must not raise an error either.
    EXPECT_TRUE(waves->IsWaveSwitching());
    EXPECT_FALSE(Shell.Errors->ExceptionsProcessed());
    EXPECT_EQ(Shell.World.CountEngineLog(Engine::LogType::Exception), 0);
}

// A spawn cell on a hole stops the opening with an error in the pipeline; taps stay ignored.
class WavesOnAHoleTest : public WavesTest {
protected:
    static ShellOptions Options() {
        // Only the waits of Timeline are kept; its level is replaced below. The grid is indexed by
        // column and then row, so [0][1] is the spawn cell (0, 1).
        auto options = Timeline({{0, 1}});
        auto grid = FullGrid(7, 5);
        grid[0][1] = false;
        options.Resources["Definitions/Marrowby/Levels"] = LevelsText(grid, {{0, 1}});
        return options;
    }
    WavesOnAHoleTest() : WavesTest(Options()) {}
};

TEST_F(WavesOnAHoleTest, TheFailureReachesThePipelineAndPlayStaysLocked) {
    StartModule();
    TickSeconds(5.0);
    // The error is collected by the shell and does not surface as an exception in the test. The
    // lock taken for the opening is not released, so taps stay shut out.
    EXPECT_TRUE(Shell.Errors->ExceptionsProcessed());
    EXPECT_TRUE(Waves().IsWaveSwitching());
    EXPECT_EQ(Characters().LiveCharacters(), 0);
}

} // namespace
