/*
 * Checks the hexagonal field: how a level's visibility grid becomes tiles and holes, where cells
 * lie, how neighbours and groups of like tiles are found, and how tiles sink, grow back and
 * wobble. Most cases call StartField first and paint over the randomly chosen types when the
 * outcome depends on them. Timed operations are started as a Run and watched while Frames and
 * Seconds advance the time. Levels that cannot be built are tried in separate worlds, and the last
 * cases look at the tiles' scene objects, their rest state and shared meshes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MarrowbyFixture.h"
#include "engine/render/MeshFilter.h"

namespace {

using namespace MarrowbyTesting;
using Mb::Logic::HexFieldUtils;
using Mb::Logic::HexSubPath;

// Drops the distances but keeps the order, so comparing the result also checks the order in which
// the search found the cells.
std::vector<Cell> Positions(const std::vector<HexSubPath>& paths) {
    std::vector<Cell> cells;
    for (const auto& path : paths) cells.push_back(path.Position);
    return cells;
}

ShellOptions WithLevel(const std::vector<std::vector<bool>>& visibility, std::vector<Cell> spawns = {{0, 1}}) {
    ShellOptions options;
    options.Resources["Definitions/Marrowby/Levels"] = LevelsText(visibility, spawns);
    options.Resources["Definitions/Marrowby/Field"] = FieldText();
    return options;
}

class HexFieldTest : public MarrowbyTest {
protected:
    // At 6 by 5 the protected cells fall in the last two columns, 4 and 5, and columns 0 to 3 are
    // free for painting.
    HexFieldTest() : MarrowbyTest(WithLevel(FullGrid(6, 5))) {}
};

TEST_F(HexFieldTest, EveryVisibleCellGetsATileAndTheWallAndDefenderCellsAreIndestructable) {
    StartField();
    // Later checks index cells by this size, so a wrong size ends the test here.
    ASSERT_EQ(Field().Width(), 6);
    ASSERT_EQ(Field().Height(), 5);
    // Column by column, row by row.
    const std::vector<Cell> wall{{4, 1}, {4, 3}, {5, 0}, {5, 2}, {5, 4}};
    // Odd rows have their wall cell in column W - 2 = 4 and even rows in W - 1 = 5. (5, 1) is
    // therefore left over for the defender.
    EXPECT_EQ(Field().GetObstaclePlaces(), wall);
    EXPECT_EQ(Field().GetDefenderPlace(), Cell(5, 1));

    std::set<std::string> destructable{"Grass", "Sand", "Stone"};
    int tiles = 0;
    // The condition accepts whatever cell it is given. The count of 30 after the loop, 6 times 5,
    // proves that none was passed over.
    for (const auto& cell : CellsWhere([](Cell, const auto&) { return true; })) {
        const auto& data = Field().At(cell);
        ASSERT_TRUE(data.Behaviour()) << cell.x << "," << cell.y;
        ++tiles;
        EXPECT_EQ(data.OccupyReason, OccupyReason::None);
        // The defender's cell is not among the obstacle places, yet its tile is just as
        // indestructable, so it has to be added to the test.
        bool isProtected = std::ranges::find(wall, cell) != wall.end() || cell == Cell(5, 1);
        if (isProtected) {
            EXPECT_EQ(*data.Type(), "Indestructable");
        } else {
            EXPECT_TRUE(destructable.contains(*data.Type())) << *data.Type();
        }
        // Every tile stands where the offset layout puts its cell.
        auto expected = Get<Mb::Logic::PositionsHelperLogic>()->GetPositionOnField(cell, 0.0f);
        auto actual = data.Behaviour()->GetTransform().Position();
        EXPECT_NEAR(actual.x, expected.x, 1e-5f);
        EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    }
    EXPECT_EQ(tiles, 30);
}

TEST_F(HexFieldTest, CellsLieOnTheOffsetLayout) {
    StartField();
    auto& positions = *Get<Mb::Logic::PositionsHelperLogic>();
    // Rows are 0.8 apart and odd rows are shifted by half a cell: (2, 3) gives x = 2 + 0.5 and z =
    // 3 * 0.8 = 2.4, while (2, 2) gives x = 2 and z = 1.6.
    auto odd = positions.GetPositionOnField({2, 3}, 0.0f);
    auto even = positions.GetPositionOnField({2, 2}, 0.0f);
    EXPECT_NEAR(odd.x, 2.5f, 1e-5f);
    EXPECT_NEAR(odd.z, 2.4f, 1e-5f);
    EXPECT_NEAR(even.x, 2.0f, 1e-5f);
    EXPECT_NEAR(even.z, 1.6f, 1e-5f);
    EXPECT_EQ(positions.GetPositionOnField({1, 1}, 0.7f).y, 0.7f);
    // Only rows whose remainder is 1 are shifted; a row before the field's first is not.
    EXPECT_NEAR(positions.GetPositionOnField({2, -1}, 0.0f).x, 2.0f, 1e-5f);
}

TEST_F(HexFieldTest, NeighboursComeInTheOrderOfTheirRowsTable) {
    StartField();
    struct Case {
        Cell Start;
        std::vector<Cell> Neighbours;
    };
    // Even and odd rows need different tables because of the half-cell shift. From (3, 2) the
    // cells above and below are in columns 3 and 2; from (3, 1) they are in columns 4 and 3. Both
    // tables start with the cell at x + 1.
    const std::vector<Case> cases{
        {{3, 2}, {{4, 2}, {3, 1}, {2, 1}, {2, 2}, {2, 3}, {3, 3}}},
        {{3, 1}, {{4, 1}, {4, 0}, {3, 0}, {2, 1}, {3, 2}, {4, 2}}},
        // At the field's corner only the neighbours inside it remain, in the same order.
        {{0, 0}, {{1, 0}, {0, 1}}},
        {{5, 3}, {{5, 2}, {4, 3}, {5, 4}}},
    };
    for (const auto& c : cases) {
        std::vector<HexSubPath> result;
        // This gathers one ring of neighbours and does not look at their type: from (5, 3) it
        // returns three wall cells. Each entry's distance is the start's plus one, here 4 + 1 = 5.
        HexFieldUtils::SearchWidth(Field().Data(), HexSubPath(c.Start, 4), result);
        EXPECT_EQ(Positions(result), c.Neighbours) << c.Start.x << "," << c.Start.y;
        for (const auto& entry : result) EXPECT_EQ(entry.Distance, 5);
    }
}

TEST_F(HexFieldTest, AGroupIsTheBreadthFirstAreaOfLikeTilesThatAreNotBlocked) {
    StartField();
    // Replaces the random types, the protected cells' included, so that the groups below are known
    // exactly.
    PaintAll("Sand");
    // A lone Grass tile is a group of one.
    Paint({2, 2}, "Grass");
    auto lone = Field().FindAllWithTheSameType({2, 2});
    ASSERT_EQ(lone.size(), 1u);
    EXPECT_EQ(lone[0], HexSubPath({2, 2}, 0));

    // Grass along row 0, x = 0..3: distances grow by one per cell.
    for (int x = 0; x < 4; ++x) Paint({x, 0}, "Grass");
    auto row = Field().FindAllWithTheSameType({0, 0});
    EXPECT_EQ(row, (std::vector<HexSubPath>{{{0, 0}, 0}, {{1, 0}, 1}, {{2, 0}, 2}, {{3, 0}, 3}}));

    // An obstacle's cell neither joins nor lets the search through; an enemy's cell joins.
    Field().ChangePositionOccupyReason({2, 0}, OccupyReason::Obstacle);
    Field().ChangePositionOccupyReason({1, 0}, OccupyReason::Character);
    EXPECT_EQ(Positions(Field().FindAllWithTheSameType({0, 0})), (std::vector<Cell>{{0, 0}, {1, 0}}));
    Field().ChangePositionOccupyReason({2, 0}, OccupyReason::Defender);
    // Started from the other side, the search meets the defender's mark at once, and (3, 0) is
    // left as a group of one.
    EXPECT_EQ(Positions(Field().FindAllWithTheSameType({3, 0})), (std::vector<Cell>{{3, 0}}));
}

TEST_F(HexFieldTest, TheSandAroundFormsRingsInBreadthFirstOrder) {
    StartField();
    PaintAll("Sand");
    auto group = Field().FindAllWithTheSameType({2, 2});
    // All 30 cells join, wall and defender cells too: StartField without arguments has put no
    // obstacles on them, and they are painted like the rest.
    ASSERT_EQ(group.size(), 30u);
    // The start is entry 0, so entries 1 to 6 are its direct neighbours, in the order of the even
    // row's table.
    EXPECT_EQ(Positions(std::vector<HexSubPath>(group.begin() + 1, group.begin() + 7)),
              (std::vector<Cell>{{3, 2}, {2, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 3}}));
    // A breadth-first search finishes one distance before it begins the next, so distances never
    // fall along the list.
    for (std::size_t i = 1; i < group.size(); ++i) EXPECT_LE(group[i - 1].Distance, group[i].Distance);
    EXPECT_EQ(group.back().Distance, 4); // (5, 0) and (5, 4) are four steps away
}

TEST_F(HexFieldTest, TheForwardStepEntersAnyCellButAnEnemysAndStopsAtTheEdge) {
    StartField();
    struct Case {
        const char* What;
        Cell From;
        OccupyReason Ahead;
        Cell Expected;
    };
    // Only another enemy holds a step back; an obstacle or the defender ahead is entered, as the
    // wave logic needs for breaking through the wall.
    const std::vector<Case> cases{
        {"free cell", {1, 2}, OccupyReason::None, {2, 2}},
        {"enemy ahead", {1, 2}, OccupyReason::Character, {1, 2}},
        {"obstacle ahead", {1, 2}, OccupyReason::Obstacle, {2, 2}},
        {"defender ahead", {1, 2}, OccupyReason::Defender, {2, 2}},
        {"last column", {5, 3}, OccupyReason::None, {5, 3}},
    };
    for (const auto& c : cases) {
        Cell ahead{c.From.x + 1, c.From.y};
        // In the last column the cell ahead is (6, 3), outside the grid, where setting a mark
        // would throw.
        if (ahead.x < Field().Width()) Field().ChangePositionOccupyReason(ahead, c.Ahead);
        EXPECT_EQ(Field().GetPlaceForMovingForward(c.From), c.Expected) << c.What;
        // Several cases use the same cell ahead, so its mark is cleared before the next one.
        if (ahead.x < Field().Width()) Field().ChangePositionOccupyReason(ahead, OccupyReason::None);
    }
}

TEST_F(HexFieldTest, SinkingTakesOneSecondAndTakesTheFigureOnTheTileAlong) {
    StartField();
    // This pointer is good only until the tile is destroyed at the end of the sinking; the checks
    // after that go through the Refs.
    auto* tile = Field().At({2, 2}).Behaviour();
    const auto type = *Field().At({2, 2}).Type();
    Engine::Ref<Engine::SceneObject> tileObject(&tile->GetSceneObject());
    // Hung under the tile's pivot in the way an enemy's figure is, so destroying the tile must
    // destroy it as well.
    Engine::Ref<Engine::SceneObject> figure(Engine::SceneObject::Create("Figure", &tile->PivotForCharacter().GetSceneObject()));
    auto run = Start([this] { return Field().MoveHexDownAsync({2, 2}, {}); });
    Frames(1);
    Seconds(0.5);
    ASSERT_TRUE(tileObject.Get());
    // An out-quad curve has covered 1 - 0.5 * 0.5 = 0.75 of its way at half time, so the tile is
    // already well down.
    float halfway = tileObject.Get()->GetTransform().Position().y;
    EXPECT_LT(halfway, -2.0f); // out-quad: most of the way after half the time
    EXPECT_GT(halfway, -4.0f);
    Seconds(0.45);
    EXPECT_TRUE(tileObject.Get());
    Seconds(0.1);
    EXPECT_TRUE(run->Done);
    EXPECT_FALSE(run->Failure);
    EXPECT_FALSE(tileObject.Get());
    EXPECT_FALSE(figure.Get());
    // The cell keeps its record until a refill replaces it.
    EXPECT_EQ(*Field().At({2, 2}).Type(), type);
    EXPECT_FALSE(Field().At({2, 2}).IsHole());
    // A sunk tile leaves a cell with no behaviour that is still not a hole, so a missing behaviour
    // alone does not tell the two apart.
    EXPECT_EQ(Field().At({2, 2}).Behaviour(), nullptr);
}

TEST_F(HexFieldTest, ACancelledSinkingLeavesTheTile) {
    StartField();
    Engine::Tasks::CancellationSource source;
    Engine::Ref<Engine::SceneObject> tileObject(&Field().At({1, 1}).Behaviour()->GetSceneObject());
    auto run = Start([this, token = source.Token()] { return Field().MoveHexDownAsync({1, 1}, token); });
    Seconds(0.3);
    source.Cancel();
    // Gives the running task frames in which to notice the cancel before the resting height is
    // read.
    Frames(2);
    ASSERT_TRUE(tileObject.Get());
    const float stopped = tileObject.Get()->GetTransform().Position().y;
    Seconds(1.0);
    ASSERT_TRUE(tileObject.Get());
    // Compared exactly: after the cancel nothing may move the tile at all.
    EXPECT_EQ(tileObject.Get()->GetTransform().Position().y, stopped);
    EXPECT_GT(stopped, -4.0f);
    // Both staying unfinished and ending with a failure are accepted; a normal completion is not.
    EXPECT_FALSE(run->Done && !run->Failure);
}

TEST_F(HexFieldTest, ARefillGrowsNewDestructableTilesTogetherAndClearsTheCells) {
    StartField();
    Field().ChangePositionOccupyReason({1, 1}, OccupyReason::Character);
    // Kept only to compare addresses with the new tile; it is not read through after the refill.
    auto* oldTile = Field().At({1, 1}).Behaviour();
    auto run = Start([this] { return Field().GenerateNewHexesAsync({{1, 1}, {2, 3}}, {}); });
    // One frame is enough for the new records and tiles to be in place and the enemy's mark to be
    // gone. Only the growth takes time, so the cells are usable before the Run is done.
    Frames(1);
    auto* first = Field().At({1, 1}).Behaviour();
    auto* second = Field().At({2, 3}).Behaviour();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, oldTile);
    EXPECT_EQ(Field().At({1, 1}).OccupyReason, OccupyReason::None);
    EXPECT_NE(*Field().At({1, 1}).Type(), "Indestructable");
    Seconds(0.5);
    float scale = first->GetTransform().LocalScale().x;
    EXPECT_GT(scale, 0.5f);
    EXPECT_LT(scale, 1.0f);
    // Equal scales in mid-growth show that the tiles grow side by side and not one after another.
    EXPECT_FLOAT_EQ(second->GetTransform().LocalScale().x, scale);
    // Brings the total just past one second, when the growth is complete.
    Seconds(0.55);
    EXPECT_TRUE(run->Done);
    EXPECT_FALSE(run->Failure);
    EXPECT_FLOAT_EQ(first->GetTransform().LocalScale().y, 1.0f);
}

TEST_F(HexFieldTest, TheSameSeedBuildsTheSameField) {
    auto types = [this] {
        std::vector<std::string> all;
        for (const auto& cell : CellsWhere([](Cell, const auto&) { return true; })) all.push_back(*Field().At(cell).Type());
        return all;
    };
    // Seeded before StartField because the types are drawn there. The second pass seeds again and
    // rebuilds the field alone, so a random draw added to StartField ahead of the field's own
    // would break the match.
    Engine::Random::SeedForTests(7);
    StartField();
    auto first = types();
    Engine::Random::SeedForTests(7);
    Field().Initialize();
    EXPECT_EQ(types(), first);
    // More than two types means at least two destructable kinds were drawn besides the
    // indestructable one; a field of one kind would match itself with no seed at all.
    EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 2u);
}

TEST_F(HexFieldTest, CellsOutsideTheGridAndTilesNotOnItAreRefused) {
    StartField();
    EXPECT_THROW(Field().ChangePositionOccupyReason({6, 0}, OccupyReason::None), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Field().RotateHex({0, -1}), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Field().FindAllWithTheSameType({-1, 0}), Engine::ArgumentOutOfRangeException);
    // A valid behaviour that belongs to no cell: the lookup from tile to cell has to refuse it
    // instead of returning some default cell.
    auto* stray = Engine::SceneObject::Create("Stray")->AddComponent<Mb::Behaviours::HexBehaviour>();
    EXPECT_THROW(Field().GetPositionByHexBehaviour(*stray), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(Field().CanBeClicked(*stray), Engine::ArgumentOutOfRangeException);
}

// Holes: a column of holes splits the field into two groups; an invisible wall or defender
// cell stays a hole.
class HexFieldHolesTest : public MarrowbyTest {
protected:
    // The grid is indexed by column and then by row, so grid[2] is the whole column x = 2, and the
    // two single cells are a wall cell and the defender's.
    static std::vector<std::vector<bool>> Visibility() {
        auto grid = FullGrid(6, 5);
        grid[2] = std::vector<bool>(5, false);
        grid[5][2] = false;
        grid[5][1] = false;
        return grid;
    }
    HexFieldHolesTest() : MarrowbyTest(WithLevel(Visibility())) {}
};

TEST_F(HexFieldHolesTest, HolesHaveNoTileAndSplitGroups) {
    StartField();
    EXPECT_TRUE(Field().At({2, 3}).IsHole());
    EXPECT_TRUE(Field().At({5, 1}).IsHole());
    // (5, 2) would be a wall cell but is a hole, so it is missing from the list and no other cell
    // takes its place.
    EXPECT_EQ(Field().GetObstaclePlaces(), (std::vector<Cell>{{4, 1}, {4, 3}, {5, 0}, {5, 4}}));
    // A hole lies inside the grid, so it fails with a null reference and not with the range error
    // that cells outside the grid give.
    EXPECT_THROW(Field().RotateHex({2, 0}), Engine::NullReferenceException);
    EXPECT_THROW(Field().GetPivotForCharacter({5, 1}), Engine::NullReferenceException);
    PaintAll("Stone");
    auto left = Positions(Field().FindAllWithTheSameType({0, 0}));
    // Everything that has a tile is now Stone, so only the holes divide the field: columns 0 and 1
    // with 5 rows each make 10.
    EXPECT_EQ(left.size(), 10u);
    EXPECT_TRUE(std::ranges::all_of(left, [](Cell cell) { return cell.x < 2; }));
    // A hole is never a neighbour.
    std::vector<HexSubPath> result;
    HexFieldUtils::SearchWidth(Field().Data(), HexSubPath({1, 2}, 0), result);
    // (1, 2) has six neighbours by the even row's table; the first of them, (2, 2), is a hole and
    // is left out.
    EXPECT_EQ(Positions(result), (std::vector<Cell>{{1, 1}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}));
}

// A module world of its own per case.
class LevelProbe : public MarrowbyTest {
public:
    explicit LevelProbe(ShellOptions options) : MarrowbyTest(std::move(options)) {}
    // Pure virtual in the framework's Test class, so the probe needs a body to be constructed by
    // hand.
    void TestBody() override {}
    using MarrowbyTest::Field;
    using MarrowbyTest::Get;
    using MarrowbyTest::Launch;
};

TEST(HexFieldLevels, ALevelThatCanNotBeBuiltFailsWithAClearError) {
    struct Case {
        const char* What;
        std::string Levels;
        std::string HexViews;
    };
    const std::string views = R"({"HexViews": {"Grass": {"ObjectTemplate": "Grass", "Desctructable": true},
                                               "Indestructable": {"ObjectTemplate": "IndestructableHex"}}})";
    // Each case breaks one thing: no level at all, columns of unequal length (2 and 1), no view of
    // one of the two sorts, or a view whose template was not loaded beforehand.
    const std::vector<Case> cases{
        {"no level", R"({"Levels": []})", views},
        {"ragged", R"({"Levels": [{"Visibility": [[true, true], [true]]}]})", views},
        {"no destructable view", LevelsText(FullGrid(3, 3), {}), R"({"HexViews": {"Indestructable": {"ObjectTemplate": "IndestructableHex"}}})"},
        {"no indestructable view", LevelsText(FullGrid(3, 3), {}), R"({"HexViews": {"Grass": {"ObjectTemplate": "Grass", "Desctructable": true}}})"},
        {"template never preloaded", LevelsText(FullGrid(3, 3), {}),
         R"({"HexViews": {"Grass": {"ObjectTemplate": "Lava", "Desctructable": true}, "Indestructable": {"ObjectTemplate": "IndestructableHex"}}})"},
    };
    for (const auto& c : cases) {
        ShellOptions options;
        options.Resources["Definitions/Marrowby/Levels"] = c.Levels;
        options.Resources["Definitions/Marrowby/HexViews"] = c.HexViews;
        LevelProbe probe(options);
        probe.Launch();
        // The steps that lead up to the field are done one by one outside the try, so that only a
        // failure of the field's own build counts as the expected one.
        probe.Get<Mb::Logic::PositionsHelperLogic>()->Initialize();
        // A catch by hand accepts the different exception types of the cases through their common
        // base and allows the message to be checked. ADD_FAILURE lets the remaining cases run.
        try {
            probe.Field().Initialize();
            ADD_FAILURE() << c.What << ": built";
        } catch (const Engine::Exception& error) {
            EXPECT_FALSE(std::string(error.what()).empty()) << c.What;
        }
    }
}

} // namespace

namespace {

class TileModelTest : public MarrowbyTest {
protected:
    TileModelTest() : MarrowbyTest(WithLevel(FullGrid(6, 5))) {}
};

} // namespace

TEST_F(TileModelTest, AWobbleEndsAtRestAndAModelAtRestIsLeftAloneUntilTheNextOne) {
    StartField();
    // Lets the new tiles settle before their version is taken as the resting one.
    Frames(2);
    auto& model = *Field().At({2, 2}).Behaviour()->GetSceneObject().FindChild("Model");
    // glm's constructor takes w first, so this is the identity rotation.
    const glm::quat rest(1.0f, 0.0f, 0.0f, 0.0f);
    // The version changes when the transform is written, even with equal values, so an unchanged
    // number over 30 frames proves that nobody touched the model.
    const auto resting = model.GetTransform().WorldVersion();
    Frames(30);
    // Put at rest again, its tile's collider would be looked at by every physics step.
    EXPECT_EQ(model.GetTransform().WorldVersion(), resting);
    Field().RotateHex({2, 2});
    Frames(5);
    EXPECT_NE(model.GetTransform().LocalRotation(), rest);
    EXPECT_GT(model.GetTransform().LocalPosition().y, 0.0f);
    Seconds(1.5);
    // Exact equality is meant: a wobble that stopped merely close to rest would leave the tile
    // slightly tilted or raised.
    EXPECT_EQ(model.GetTransform().LocalRotation(), rest);
    EXPECT_EQ(model.GetTransform().LocalPosition(), glm::vec3(0.0f));
    const auto restingAgain = model.GetTransform().WorldVersion();
    Frames(30);
    EXPECT_EQ(model.GetTransform().WorldVersion(), restingAgain);
}

TEST_F(TileModelTest, TilesOfAKindShareTheirPrismUntilOneIsChanged) {
    StartField();
    std::map<std::string, std::vector<Engine::Render::MeshFilter*>> prisms;
    for (const auto& cell : CellsWhere([](Cell, const auto&) { return true; })) {
        auto& tile = Field().At(cell).Behaviour()->GetSceneObject();
        // Groups the mesh filters by tile type, so that sharing can be compared within a kind and
        // between kinds.
        prisms[*Field().At(cell).Type()].push_back(tile.FindChild("Model")->FindChild("Prism")->GetComponent<Engine::Render::MeshFilter>());
    }
    // The two entries used below must exist; a 6 by 5 field has six such tiles, five of the wall
    // and one of the defender.
    ASSERT_GE(prisms["Indestructable"].size(), 2u);
    for (const auto& [type, filters] : prisms) {
        for (auto* filter : filters) EXPECT_EQ(filter->SharedMesh(), filters.front()->SharedMesh()) << type;
    }
    EXPECT_NE(prisms["Indestructable"].front()->SharedMesh(), prisms["Grass"].front()->SharedMesh());
    auto& first = *prisms["Indestructable"][0];
    auto& second = *prisms["Indestructable"][1];
    // A copy of the vertices, not a reference, or the comparison at the end would compare the mesh
    // with itself.
    const auto before = second.SharedMesh()->Vertices();
    auto raised = first.GetMesh().Vertices();
    for (auto& vertex : raised) vertex.y += 1.0f;
    // GetMesh is the access for changing: it gives this filter a mesh of its own, which its
    // SharedMesh then returns as well, while the other tile keeps the common one. Writing through
    // SharedMesh instead would reach each tile of the kind.
    first.GetMesh().SetVertices(raised);
    EXPECT_EQ(first.SharedMesh()->Vertices(), raised);
    EXPECT_EQ(second.SharedMesh()->Vertices(), before) << "a change to one tile's mesh reached another";
}
