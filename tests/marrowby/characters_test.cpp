/*
 * Checks how enemies, the wall of obstacles and the defender behave on a 7 by 5 field: spawning,
 * hits, deaths, forward steps and taps. The usual case places enemies with Spawn, starts a turn or
 * a kill as a Run, advances time with Frames and Seconds, and then compares the logic's records
 * with the scene. Timed checks sit just before and just after the moment something should happen,
 * so the amounts passed to Seconds add up and their order matters. The last cases build fixtures
 * by hand with incomplete definitions and expect the logic to throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarrowbyFixture.h"
#include "core/resources/ResourceSystemException.h"
#include "core/ui/UiManager.h"

namespace {

using namespace MarrowbyTesting;
using Mb::Logic::CharacterData;
using Mb::Logic::HexSubPath;

// Monstro is the one kind with Enemy true, so a spawn has a single valid pick. Its StartHealth of
// 2 lets it survive one hit and die on the second, which the hit test relies on.
constexpr const char* CharactersText = R"({"Characters": {
    "Ghost": {"ObjectTemplate": "MarrowbyChar", "StartHealth": 9, "Enemy": false},
    "Marrowby": {"ObjectTemplate": "MarrowbyChar", "StartHealth": 10, "Enemy": false},
    "Monstro": {"ObjectTemplate": "Monstro", "StartHealth": 2, "Enemy": true}}})";

// With null obstacles the Obstacles key is not set here at all, which differs from passing a
// definition with no kinds in it, as the last test does.
ShellOptions SevenByFive(const char* characters = CharactersText, const char* obstacles = nullptr) {
    ShellOptions options;
    options.Resources["Definitions/Marrowby/Levels"] = LevelsText(FullGrid(7, 5), {{0, 1}, {0, 3}});
    options.Resources["Definitions/Marrowby/Field"] = FieldText();
    options.Resources["Definitions/Marrowby/Characters"] = characters;
    if (obstacles) options.Resources["Definitions/Marrowby/Obstacles"] = obstacles;
    return options;
}

// The field 7 by 5 with its wall and defender; the wall stands on (5, odd) and (6, even), the
// defender on (6, 1).
class CharactersTest : public MarrowbyTest {
protected:
    // The default argument gives TEST_F the default constructor it needs, while a derived fixture
    // can still pass other definitions for the same field.
    explicit CharactersTest(ShellOptions options = SevenByFive()) : MarrowbyTest(std::move(options)) {}

    void SetUp() override { StartField(true, true); }

    // The pivot and the cell must name the same place: the figure hangs under the first, the logic
    // records the second. The result is read from the end of the list, so this relies on
    // SpawnCharacter appending.
    std::shared_ptr<CharacterData> Spawn(Cell cell) {
        Characters().SpawnCharacter(Field().GetPivotForCharacter(cell), cell);
        return Characters().Characters().back();
    }
    std::shared_ptr<CharacterData> At(Cell cell) {
        for (const auto& character : Characters().Characters())
            if (character->Position == cell) return character;
        return nullptr;
    }
    glm::vec3 FigurePosition(const std::shared_ptr<CharacterData>& character) {
        return character->Behaviour()->GetTransform().Position();
    }
    // Starts one turn for all live enemies, not for a single one. The turn goes on only as the
    // test advances time; Done and Failure on the returned Run tell how it ended.
    std::shared_ptr<Run> Step() {
        return Start([this] { return Waves().MoveCharactersAsync({}); });
    }
};

TEST_F(CharactersTest, TheWallAndTheDefenderMarkTheirCellsAndEnemiesTheirs) {
    // Width 7 and height 5 give two cells in column 5 (rows 1 and 3) and three in column 6 (rows
    // 0, 2 and 4), so five obstacles.
    EXPECT_EQ(Obstacles().Obstacles().size(), 5u);
    for (const auto& obstacle : Obstacles().Obstacles()) {
        EXPECT_EQ(Field().At(obstacle->Position()).OccupyReason, OccupyReason::Obstacle);
        EXPECT_EQ(obstacle->Behaviour()->GetSceneObject().Name(), "SnowBall");
    }
    EXPECT_EQ(Field().At({6, 1}).OccupyReason, OccupyReason::Defender);
    auto* defender = Obstacles().Defender();
    ASSERT_NE(defender, nullptr);
    EXPECT_EQ(defender->GetSceneObject().Name(), "MarrowbyChar");
    // Unlike an enemy's figure, the defender's has no parent, so it is not tied to the tile it
    // stands on.
    EXPECT_EQ(defender->GetSceneObject().Parent(), nullptr);

    auto enemy = Spawn({1, 2});
    EXPECT_EQ(enemy->Type(), "Monstro");
    EXPECT_EQ(enemy->Health, 2);
    EXPECT_EQ(Field().At({1, 2}).OccupyReason, OccupyReason::Character);
    // The figure hangs under the tile's pivot, so it goes down with the tile.
    EXPECT_EQ(&enemy->Behaviour()->GetTransform().Parent()->GetSceneObject(), &Field().GetPivotForCharacter({1, 2}).GetSceneObject());
}

TEST_F(CharactersTest, OnlyEnemyKindsSpawn) {
    // The twelve cells are all different and stay in columns 1 to 4, clear of the wall: (1, 0),
    // (2, 1), (3, 2), (4, 3), (1, 4) and so on. Repeating the spawn gives a wrong choice of kind
    // more chances to show.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Spawn({1 + i % 4, i % 5})->Type(), "Monstro");
}

TEST_F(CharactersTest, AHitTakesOneHealthAndASurvivorsCellLeavesTheGroup) {
    // One type everywhere puts both enemies into the group found from (1, 1), whatever the field
    // was built with.
    PaintAll("Sand");
    auto sturdy = Spawn({1, 1});
    auto frail = Spawn({2, 2});
    frail->Health = 1;
    auto group = Field().FindAllWithTheSameType({1, 1});
    // The size is taken first because the next call shortens the group it is given.
    const auto size = group.size();
    // Each enemy on a cell of the group loses one health: the sturdy one goes from 2 to 1, the
    // frail one from 1 to 0. The dead are returned and their cells stay in the group; a survivor's
    // cell is taken out.
    auto killed = Characters().ApplyActionsForCharactersAndModifyHexPositions(group);
    ASSERT_EQ(killed.size(), 1u);
    EXPECT_EQ(killed[0], frail);
    EXPECT_EQ(sturdy->Health, 1);
    // The live count falls with the hit itself, although no KillCharacterAsync has run to free the
    // cell.
    EXPECT_EQ(Characters().LiveCharacters(), 1);
    EXPECT_EQ(group.size(), size - 1);
    EXPECT_TRUE(std::ranges::none_of(group, [](const HexSubPath& entry) { return entry.Position == Cell(1, 1); }));
    EXPECT_TRUE(std::ranges::any_of(group, [](const HexSubPath& entry) { return entry.Position == Cell(2, 2); }));

    // The second hit kills the sturdy one too.
    auto again = Field().FindAllWithTheSameType({1, 1});
    // The frail enemy's cell is still in this group, but having died already it must not be
    // returned a second time; only the sturdy one, going from 1 to 0, counts.
    EXPECT_EQ(Characters().ApplyActionsForCharactersAndModifyHexPositions(again).size(), 1u);
    EXPECT_EQ(Characters().LiveCharacters(), 0);
}

TEST_F(CharactersTest, AKilledEnemysCellIsFreedOneSecondLater) {
    auto enemy = Spawn({2, 3});
    // The kill is started directly with no hit before it, so the test covers just the delay. The
    // checks at 0.9 and 1.1 seconds enclose the one-second mark.
    auto run = Start([this, enemy] { return Characters().KillCharacterAsync(enemy, {}); });
    Seconds(0.9);
    EXPECT_EQ(Field().At({2, 3}).OccupyReason, OccupyReason::Character);
    Seconds(0.2);
    EXPECT_TRUE(run->Done);
    EXPECT_EQ(Field().At({2, 3}).OccupyReason, OccupyReason::None);
}

TEST_F(CharactersTest, InARowOnlyTheFrontEnemyStepsAndTheOthersHopInPlace) {
    auto back = Spawn({2, 2});
    auto middle = Spawn({3, 2});
    // The cell ahead of this one, (5, 2), is free because column 5 has wall cells in odd rows
    // only. The other two each have an enemy directly ahead.
    auto front = Spawn({4, 2});
    const auto middleStart = FigurePosition(middle);
    auto run = Step();
    Frames(1);
    EXPECT_EQ(Field().At({4, 2}).OccupyReason, OccupyReason::None); // left at the start of the move
    Seconds(0.5);
    // Halfway through the move the hop is at its top; the tolerance absorbs the frame by which the
    // time may be off.
    EXPECT_NEAR(FigurePosition(middle).y - middleStart.y, Mb::Logic::CharactersLogic::JumpOffset, 0.02f);
    Seconds(0.6);
    ASSERT_TRUE(run->Done);
    EXPECT_FALSE(run->Failure);
    EXPECT_EQ(back->Position, Cell(2, 2));
    // The middle enemy does not follow into (4, 2), even though the front one gave that cell up at
    // the start of the same turn.
    EXPECT_EQ(middle->Position, Cell(3, 2));
    EXPECT_EQ(front->Position, Cell(5, 2));
    EXPECT_EQ(Field().At({4, 2}).OccupyReason, OccupyReason::None);
    EXPECT_EQ(Field().At({5, 2}).OccupyReason, OccupyReason::Character);
    EXPECT_EQ(Field().At({3, 2}).OccupyReason, OccupyReason::Character);
    // The hop has to land where it began, or figures would drift a little with each blocked turn.
    EXPECT_NEAR(glm::distance(FigurePosition(middle), middleStart), 0.0f, 1e-4f);
    // The figure must change parent along with its cell; left under the old pivot it would sink
    // with a tile it no longer stands on.
    EXPECT_EQ(&front->Behaviour()->GetTransform().Parent()->GetSceneObject(), &Field().GetPivotForCharacter({5, 2}).GetSceneObject());
    EXPECT_NEAR(glm::distance(FigurePosition(front), Field().GetPivotForCharacter({5, 2}).Position()), 0.0f, 1e-4f);
}

TEST_F(CharactersTest, AnEnemyStepsOntoAnObstacleWhichGoesHalfwayThrough) {
    auto enemy = Spawn({4, 3});
    std::shared_ptr<Mb::Logic::ObstacleData> snowball;
    ASSERT_TRUE(Obstacles().HasObstacle({5, 3}, snowball));
    // The Ref can still be asked after the object is destroyed, when it yields null; a plain
    // pointer would dangle.
    Engine::Ref<Engine::SceneObject> snowballObject(&snowball->Behaviour()->GetSceneObject());
    auto run = Step();
    // 0.45 seconds and then 0.55 lie on either side of the middle of a one-second move.
    Seconds(0.45);
    EXPECT_TRUE(snowballObject.Get());
    Seconds(0.1);
    EXPECT_FALSE(snowballObject.Get());
    // The obstacle leaves the list at the halfway point, while its cell keeps the mark checked
    // next. Between the two, list and field disagree on purpose.
    EXPECT_FALSE(Obstacles().HasObstacle({5, 3}, snowball));
    EXPECT_EQ(Field().At({5, 3}).OccupyReason, OccupyReason::Obstacle); // until the move ends
    Seconds(0.5);
    ASSERT_TRUE(run->Done);
    EXPECT_EQ(enemy->Position, Cell(5, 3));
    EXPECT_EQ(Field().At({5, 3}).OccupyReason, OccupyReason::Character);
    EXPECT_EQ(Obstacles().Obstacles().size(), 4u);
}

TEST_F(CharactersTest, AnEnemyStepsOntoTheDefendersCellAndTheDefenderStays) {
    // (5, 1) is itself a wall cell, and the spawn puts the enemy there all the same, one step from
    // the defender on (6, 1).
    auto enemy = Spawn({5, 1});
    const auto defenderAt = Obstacles().Defender()->GetTransform().Position();
    auto run = Step();
    Seconds(1.1);
    ASSERT_TRUE(run->Done);
    EXPECT_EQ(enemy->Position, Cell(6, 1));
    EXPECT_EQ(Field().At({6, 1}).OccupyReason, OccupyReason::Character);
    EXPECT_EQ(Obstacles().Defender()->GetTransform().Position(), defenderAt);

    // On the last column it keeps its cell turn after turn, hopping in place.
    auto again = Step();
    Seconds(0.5);
    EXPECT_GT(FigurePosition(enemy).y, 0.1f);
    Seconds(0.6);
    EXPECT_TRUE(again->Done);
    EXPECT_EQ(enemy->Position, Cell(6, 1));
    // Start and target are the same cell here, so the mark cleared when leaving must be set again
    // on arrival.
    EXPECT_EQ(Field().At({6, 1}).OccupyReason, OccupyReason::Character);
}

TEST_F(CharactersTest, ACancelledStepStopsWhereItStandsAndKeepsItsCell) {
    auto stepping = Spawn({4, 3}); // in front of the snowball on (5, 3)
    auto dying = Spawn({1, 1});
    dying->Health = 1;
    // A group made by hand with one cell at distance 0 hits the dying enemy and leaves the
    // stepping one untouched.
    std::vector<HexSubPath> hit{{{1, 1}, 0}};
    ASSERT_EQ(Characters().ApplyActionsForCharactersAndModifyHexPositions(hit).size(), 1u); // out of the step
    const auto start = FigurePosition(stepping);
    auto* oldPivot = &Field().GetPivotForCharacter({4, 3}).GetSceneObject();
    std::shared_ptr<Mb::Logic::ObstacleData> snowball;
    ASSERT_TRUE(Obstacles().HasObstacle({5, 3}, snowball));
    Engine::Ref<Engine::SceneObject> snowballObject(&snowball->Behaviour()->GetSceneObject());
    Engine::Tasks::CancellationSource source;
    // The step and the kill share one source, so a single Cancel has to stop both.
    auto step = Start([this, token = source.Token()] { return Waves().MoveCharactersAsync(token); });
    auto kill = Start([this, dying, token = source.Token()] { return Characters().KillCharacterAsync(dying, token); });
    // Cancelling at 0.3 seconds comes before the halfway point, so the snowball must still be
    // there afterwards.
    Seconds(0.3);
    source.Cancel();
    Frames(2);
    const auto stopped = FigurePosition(stepping);
    // Longer than a whole move or kill, so that anything still running after the cancel would
    // show.
    Seconds(1.5);

    // The figure stays where its glide stopped, short of the next cell.
    EXPECT_NEAR(glm::distance(FigurePosition(stepping), stopped), 0.0f, 1e-5f);
    EXPECT_GT(stopped.x, start.x + 0.01f);
    EXPECT_LT(stopped.x, Field().GetPivotForCharacter({5, 3}).Position().x - 0.01f);
    EXPECT_EQ(&stepping->Behaviour()->GetTransform().Parent()->GetSceneObject(), oldPivot);
    // Its old cell was left, the new one never reached; the snowball and the dying enemy's cell
    // stay as they were.
    EXPECT_EQ(stepping->Position, Cell(4, 3));
    EXPECT_EQ(Field().At({4, 3}).OccupyReason, OccupyReason::None);
    EXPECT_EQ(Field().At({5, 3}).OccupyReason, OccupyReason::Obstacle);
    EXPECT_TRUE(snowballObject.Get());
    EXPECT_TRUE(Obstacles().HasObstacle({5, 3}, snowball));
    EXPECT_EQ(Field().At({1, 1}).OccupyReason, OccupyReason::Character);
    // A cancelled run may stay unfinished or end with a failure; what it must not do is report a
    // normal completion.
    EXPECT_FALSE(step->Done && !step->Failure);
    EXPECT_FALSE(kill->Done && !kill->Failure);
}

TEST_F(CharactersTest, ATapPicksTheTileUnderTheFingerOrUnderTheEnemyStandingOnIt) {
    Get<Mb::Logic::HexClickLogic>()->Initialize();
    std::vector<Mb::Behaviours::HexBehaviour*> tapped;
    // The delegate is kept in a variable because Unsubscribe needs the same one at the end. It
    // writes to a local vector, so it must not stay subscribed past this test.
    Engine::Delegate<void(Mb::Behaviours::HexBehaviour*)> record([&tapped](Mb::Behaviours::HexBehaviour* tile) { tapped.push_back(tile); });
    Get<Mb::Logic::HexClickLogic>()->OnHexClicked.Subscribe(record);

    // The privacy dialog is open over the field: its blocker takes the touch.
    ASSERT_NE(OpenDialog(), nullptr);
    TapCell({2, 2});
    EXPECT_TRUE(tapped.empty());
    Shell.Ui->CloseView(OpenDialog());
    Frames(1);

    TapCell({2, 2});
    ASSERT_EQ(tapped.size(), 1u);
    EXPECT_EQ(tapped[0], Field().At({2, 2}).Behaviour());

    // The enemy's figure is hit first; the tile it stands on is the one tapped.
    Spawn({3, 3});
    // Aims 0.8 above the pivot, at the figure and not at the tile, and projects that point to
    // screen pixels.
    auto figureTop = Field().GetPivotForCharacter({3, 3}).Position() + glm::vec3(0.0f, 0.8f, 0.0f);
    glm::vec2 size{static_cast<float>(Engine::Platform::Screen::Width()), static_cast<float>(Engine::Platform::Screen::Height())};
    auto point = Provider().Camera()->WorldToScreenPoint(figureTop, size);
    Touch({point.x, point.y});
    ASSERT_EQ(tapped.size(), 2u);
    EXPECT_EQ(tapped[1], Field().At({3, 3}).Behaviour());

    // A snowball on the wall and the sky above the field select nothing.
    auto snowballTop = Field().GetPivotForCharacter({5, 3}).Position() + glm::vec3(0.0f, 0.5f, 0.0f);
    auto onSnowball = Provider().Camera()->WorldToScreenPoint(snowballTop, size);
    Touch({onSnowball.x, onSnowball.y});
    Touch({540.0f, 1900.0f});
    EXPECT_EQ(tapped.size(), 2u);
    Get<Mb::Logic::HexClickLogic>()->OnHexClicked.Unsubscribe(record);
    Get<Mb::Logic::HexClickLogic>()->Terminate();
}

// Obstacles take the template named by their key, whatever their record says.
class ObstacleTemplateTest : public CharactersTest {
protected:
    ObstacleTemplateTest() : CharactersTest(SevenByFive(CharactersText, R"({"Obstacles": {"SnowBall": {"ObjectTemplate": "Stone"}}})")) {}
};

TEST_F(ObstacleTemplateTest, TheKeyNamesTheTemplate) {
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(Obstacles().Obstacles().empty());
    for (const auto& obstacle : Obstacles().Obstacles()) EXPECT_EQ(obstacle->Behaviour()->GetSceneObject().Name(), "SnowBall");
}

class CharacterDefinitionsProbe : public MarrowbyTest {
public:
    // Built by hand inside a plain TEST, so the framework does not call SetUp and each block has
    // to start the field itself.
    explicit CharacterDefinitionsProbe(ShellOptions options) : MarrowbyTest(std::move(options)) {}
    void TestBody() override {}
    using MarrowbyTest::Characters;
    using MarrowbyTest::Field;
    using MarrowbyTest::Obstacles;
    using MarrowbyTest::StartField;
};

// Each block has its own scope, so one probe is destroyed before the next is built.
TEST(CharacterDefinitions, AMissingDefenderOrEnemyKindFailsWhereItIsNeeded) {
    {
        CharacterDefinitionsProbe probe(SevenByFive(R"({"Characters": {"Monstro": {"ObjectTemplate": "Monstro", "Enemy": true}}})"));
        probe.StartField();
        // The field itself starts without a "Marrowby" kind; the lack shows only when the
        // obstacles are set up and the defender is looked up by that key.
        EXPECT_THROW(probe.Obstacles().Initialize(), Engine::KeyNotFoundException);
    }
    {
        // A record with no Enemy field counts as not an enemy, so nothing is left to spawn.
        CharacterDefinitionsProbe probe(SevenByFive(R"({"Characters": {"Marrowby": {"ObjectTemplate": "MarrowbyChar"}}})"));
        probe.StartField(true);
        EXPECT_THROW(probe.Characters().SpawnCharacter(probe.Field().GetPivotForCharacter({1, 1}), {1, 1}), Engine::InvalidOperationException);
        // The failed spawn must not leave the cell marked as taken.
        EXPECT_EQ(probe.Field().At({1, 1}).OccupyReason, OccupyReason::None);
    }
    {
        // No obstacle kind for the wall: the pick names nothing, which the resource manager refuses.
        CharacterDefinitionsProbe probe(SevenByFive(CharactersText, R"({"Obstacles": {}})"));
        probe.StartField();
        EXPECT_THROW(probe.Obstacles().Initialize(), Core::Runtime::ResourceStorage::ResourceSystemException);
    }
    {
        // A field of one row has no defender cell (W - 1, 1).
        auto options = SevenByFive();
        // For 3 by 1 the defender's cell would be (2, 1), while row 0 is the only row.
        options.Resources["Definitions/Marrowby/Levels"] = LevelsText(FullGrid(3, 1), {});
        CharacterDefinitionsProbe probe(options);
        probe.StartField();
        EXPECT_THROW(probe.Obstacles().Initialize(), Engine::ArgumentOutOfRangeException);
    }
}

} // namespace
