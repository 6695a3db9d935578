/*
 * Tests the small helpers for allowed hours, byte counts, enum flags, scene objects, transforms,
 * polygon order and mail links. The time and number helpers are checked with tables of input and
 * expected result. The scene tests share a fixture that gives them a headless world and resets the
 * layer names and recorded URLs afterwards, as those are reached through static calls. Where
 * destruction is deferred, a tick of the world has to come before the result can be checked.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "support/HeadlessWorld.h"
#include "core/helpers/EnumExtensions.h"
#include "core/helpers/LongExtenstions.h"
#include "core/helpers/MailtoHelper.h"
#include "core/helpers/SceneObjectExtensions.h"
#include "core/helpers/TimeHelper.h"
#include "core/helpers/TransformExtensions.h"
#include "core/rendering/PolygonSorter.h"
#include "engine/platform/Url.h"
#include "engine/render/Layers.h"

using namespace Core::Runtime::Helpers;
using Core::Runtime::Rendering::PolygonSorter;

namespace {

// Top sets the highest of the 32 bits, which checks that HasFlags also works where a signed 32-bit
// value would be negative.
enum class Access : std::uint32_t { None = 0, Read = 1, Write = 2, Execute = 4, Top = 0x80000000u };

} // namespace

// GetName finds its names in this table. The array size must match the number of rows: one too
// many would add a row with value None and an empty name. Top has no row.
template <>
struct Engine::EnumNames<Access> {
    static constexpr std::array<std::pair<Access, std::string_view>, 4> Table{
        {{Access::None, "None"}, {Access::Read, "Read"}, {Access::Write, "Write"}, {Access::Execute, "Execute"}}};
};

namespace {

// A positive offset lies east of UTC, a negative one west; the hour and minute are read on that
// offset's own clock.
DateTimeOffset At(int year, unsigned month, unsigned day, int hour, int minute, int second = 0, int offset = 0) {
    return DateTimeOffset::FromClock(year, month, day, hour, minute, second, offset);
}

// One row for both allowed-hour tests. Minutes is passed on only by the test for the next time;
// the one for the previous time leaves it unused.
struct AllowedHourCase {
    const char* Name;
    DateTimeOffset Time;
    std::vector<int> Hours;
    int Minutes;
    DateTimeOffset Expected;
};

} // namespace

// The result must lie strictly ahead: 21:00 with minute 0 gives 9:00 the next day, yet with minute
// 30 it gives 21:30 the same day. Seconds count too, so 21:00:01 has already missed 21:00.
TEST(TimeHelperTest, NextAllowedDateTime) {
    const std::vector<int> dayHours{9, 21};
    const AllowedHourCase cases[] = {
        {"before the evening hour", At(2024, 3, 5, 10, 30), dayHours, 0, At(2024, 3, 5, 21, 0)},
        {"exactly on an allowed hour", At(2024, 3, 5, 21, 0), dayHours, 0, At(2024, 3, 6, 9, 0)},
        {"a minute before", At(2024, 3, 5, 20, 59), dayHours, 0, At(2024, 3, 5, 21, 0)},
        {"after the last hour", At(2024, 3, 5, 22, 0), dayHours, 0, At(2024, 3, 6, 9, 0)},
        {"minutes past the hour still ahead", At(2024, 3, 5, 21, 0), dayHours, 30, At(2024, 3, 5, 21, 30)},
        {"minutes past the hour already gone", At(2024, 3, 5, 21, 40), dayHours, 30, At(2024, 3, 6, 9, 30)},
        {"a second past the hour", At(2024, 3, 5, 21, 0, 1), {21}, 0, At(2024, 3, 6, 21, 0)},
        {"over the year's end", At(2024, 12, 31, 23, 30), dayHours, 0, At(2025, 1, 1, 9, 0)},
        {"into a leap day", At(2024, 2, 28, 22, 0), dayHours, 0, At(2024, 2, 29, 9, 0)},
        // Hours are read on the time's own clock and the answer stays on that clock.
        {"east of UTC", At(2024, 3, 5, 8, 30, 0, 300), dayHours, 0, At(2024, 3, 5, 9, 0, 0, 300)},
        {"west of UTC", At(2024, 3, 5, 8, 30, 0, -300), dayHours, 0, At(2024, 3, 5, 9, 0, 0, -300)},
        {"west of UTC, local evening", At(2024, 3, 5, 22, 30, 0, -300), dayHours, 0, At(2024, 3, 6, 9, 0, 0, -300)},
    };
    for (const auto& c : cases) {
        auto next = TimeHelper::GetNextAllowedDateTime(c.Time, c.Hours, c.Minutes);
        EXPECT_EQ(next.ToString(), c.Expected.ToString()) << c.Name;
        EXPECT_GT(next, c.Time) << c.Name << ": the next allowed time lies ahead";
        EXPECT_EQ(next.Second(), 0) << c.Name;
    }
}

// Looks back to the latest allowed hour that has begun: 21:40 gives 21:00 the same day, while 8:15
// lies before 9:00 and gives 21:00 the day before. The check allows equality, unlike the one for
// the next time.
TEST(TimeHelperTest, PreviousAllowedDateTime) {
    const std::vector<int> dayHours{9, 21};
    const AllowedHourCase cases[] = {
        {"before the first hour", At(2024, 3, 5, 8, 15), dayHours, 0, At(2024, 3, 4, 21, 0)},
        {"inside an allowed hour", At(2024, 3, 5, 21, 40), dayHours, 0, At(2024, 3, 5, 21, 0)},
        {"between the hours", At(2024, 3, 5, 12, 0, 30), dayHours, 0, At(2024, 3, 5, 9, 0)},
        {"over the year's start", At(2025, 1, 1, 0, 30), dayHours, 0, At(2024, 12, 31, 21, 0)},
        {"east of UTC", At(2024, 3, 5, 8, 15, 0, 180), dayHours, 0, At(2024, 3, 4, 21, 0, 0, 180)},
    };
    for (const auto& c : cases) {
        auto previous = TimeHelper::GetPreviousAllowedDateTime(c.Time, c.Hours);
        EXPECT_EQ(previous.ToString(), c.Expected.ToString()) << c.Name;
        EXPECT_LE(previous, c.Time) << c.Name;
    }
}

TEST(TimeHelperTest, RefusesHoursOutsideTheDayAndUnusableArguments) {
    auto time = At(2024, 3, 5, 10, 0);
    // The bad hour stands last in one list and first in the other, so checking a single end of the
    // list would not be enough.
    for (const std::vector<int>& hours : {std::vector<int>{9, 24}, std::vector<int>{-1, 9}}) {
        // Written as try and catch because EXPECT_THROW would check the type but not the message.
        try {
            TimeHelper::GetNextAllowedDateTime(time, hours);
            ADD_FAILURE() << "no failure for hour " << hours.back();
        } catch (const Engine::ArgumentOutOfRangeException& error) {
            EXPECT_EQ(error.Message(), "hours must be in range [0..23]");
        }
        EXPECT_THROW(TimeHelper::GetPreviousAllowedDateTime(time, hours), Engine::ArgumentOutOfRangeException);
    }
    EXPECT_THROW(TimeHelper::GetNextAllowedDateTime(time, std::vector<int>{}), Engine::ArgumentException);
    EXPECT_THROW(TimeHelper::GetPreviousAllowedDateTime(time, std::vector<int>{}), Engine::ArgumentException);
    // Hours must be in ascending order; 21 before 9 is refused, not sorted.
    EXPECT_THROW(TimeHelper::GetNextAllowedDateTime(time, std::vector<int>{21, 9}), Engine::ArgumentException);
    // Minute 60 is already out of range, as it would belong to the next hour.
    EXPECT_THROW(TimeHelper::GetNextAllowedDateTime(time, std::vector<int>{9}, 60), Engine::ArgumentOutOfRangeException);
}

TEST(LongExtenstionsTest, BytesToString) {
    constexpr std::uint64_t KB = 1024;
    // The count is divided by 1024 until the unit fits, then rounded to one decimal, and a zero
    // decimal is dropped. Just below 1MB, 1048575 / 1024 is 1023.999, which rounds to 1024 but
    // keeps the unit KB. With 52 bytes less than 1MB the quotient is 1023.949, just under the
    // 1023.95 where rounding up would begin.
    const std::pair<std::uint64_t, const char*> unsignedCases[] = {
        {0, "0B"},
        {1, "1B"},
        {1000, "1000B"},
        {1023, "1023B"},
        {KB, "1KB"},
        {1536, "1.5KB"},
        {1280, "1.2KB"}, // 1.25: the half goes to even
        {1792, "1.8KB"}, // 1.75
        {KB * KB - 1, "1024KB"}, // the whole part of the logarithm is 1
        {KB * KB - 52, "1023.9KB"},
        {KB * KB, "1MB"},
        {10 * KB * KB + 100 * KB, "10.1MB"},
        {KB * KB * KB, "1GB"},
        {KB * KB * KB * KB * KB * KB, "1EB"},
        {std::numeric_limits<std::uint64_t>::max(), "16EB"},
    };
    for (const auto& [count, text] : unsignedCases) EXPECT_EQ(LongExtenstions::BytesToString(count), text) << count;

    // The sign goes in front of the text for the magnitude. The smallest value is the edge case:
    // its magnitude, 2 to the power 63, doesn't fit a signed 64-bit integer, so plain negation
    // would overflow.
    const std::pair<std::int64_t, const char*> signedCases[] = {
        {0, "0B"},
        {1536, "1.5KB"},
        {-1536, "-1.5KB"},
        {-1024, "-1KB"},
        {-1, "-1B"},
        {std::numeric_limits<std::int64_t>::max(), "8EB"},
        {std::numeric_limits<std::int64_t>::min(), "-8EB"},
    };
    for (const auto& [count, text] : signedCases) EXPECT_EQ(LongExtenstions::BytesToString(count), text) << count;
    // An int converts equally well to either 64-bit type, so overloads for those two alone would
    // make this call ambiguous.
    EXPECT_EQ(LongExtenstions::BytesToString(-2048), "-2KB") << "a plain int takes the signed form";
}

TEST(EnumExtensionsTest, HasFlagsAndNames) {
    using Flags = std::optional<Access>;
    // Read and Write together, a value without an enumerator or a name of its own.
    auto readWrite = static_cast<Access>(3);
    EXPECT_TRUE(EnumExtensions::HasFlags(readWrite, Access::Read));
    EXPECT_TRUE(EnumExtensions::HasFlags(readWrite, readWrite));
    // Every requested bit must be present: 3 and 5 share only bit 1, so the answer is false.
    EXPECT_FALSE(EnumExtensions::HasFlags(readWrite, static_cast<Access>(5)));
    EXPECT_TRUE(EnumExtensions::HasFlags(Access::None, Access::None)) << "flags 0 are always contained";
    EXPECT_TRUE(EnumExtensions::HasFlags(Access::Write, Access::None));
    EXPECT_TRUE(EnumExtensions::HasFlags(static_cast<Access>(0x80000001u), Access::Top));
    EXPECT_FALSE(EnumExtensions::HasFlags(Access::Read, Access::Top));
    // A missing value contains nothing, not even the empty set of flags, and missing flags are not
    // treated as 0.
    EXPECT_FALSE(EnumExtensions::HasFlags(Flags{}, Access::None));
    EXPECT_FALSE(EnumExtensions::HasFlags(Flags{Access::Read}, std::nullopt));
    EXPECT_TRUE(EnumExtensions::HasFlags(Flags{readWrite}, Flags{Access::Write}));

    EXPECT_EQ(EnumExtensions::GetName(Access::Write), "Write");
    // Names are looked up by the exact value; a combination is not split into "Read" and "Write".
    EXPECT_EQ(EnumExtensions::GetName(readWrite), std::nullopt);
}

class SceneHelpersTest : public ::testing::Test {
protected:
    // Runs before the World member is destroyed. Without it, the name given to layer 8 and the
    // recorded mail link would still be there for the next test.
    void TearDown() override {
        Engine::Layers::ResetForTests();
        Engine::Platform::Url::ClearRecorded();
    }
    Testing::HeadlessWorld World;
};

TEST_F(SceneHelpersTest, HeirarchyPathJoinsTheNamesFromTheRoot) {
    auto* root = Engine::SceneObject::Create("Root");
    auto* middle = Engine::SceneObject::Create("Middle", root);
    auto* leaf = Engine::SceneObject::Create("Leaf", middle);
    EXPECT_EQ(SceneObjectExtensions::HeirarchyPath(*root), "Root");
    EXPECT_EQ(SceneObjectExtensions::HeirarchyPath(*leaf), "Root/Middle/Leaf");
    // An empty name still takes its place in the path, so the separator stays and the result is
    // "/x".
    auto* unnamed = Engine::SceneObject::Create("");
    EXPECT_EQ(SceneObjectExtensions::HeirarchyPath(*Engine::SceneObject::Create("x", unnamed)), "/x");
}

TEST_F(SceneHelpersTest, SetLayerRecursivelyReachesEveryDescendantByNumberOrByName) {
    auto* root = Engine::SceneObject::Create("Root");
    auto* inactive = Engine::SceneObject::Create("Inactive", root);
    // The layer must also reach objects below an inactive one, so Deep is placed under it.
    inactive->SetActive(false);
    auto* deep = Engine::SceneObject::Create("Deep", inactive);
    auto* second = Engine::SceneObject::Create("Second", root);
    auto* outside = Engine::SceneObject::Create("Outside");
    // Outside is left out: it isn't below the root and must keep layer 0.
    const Engine::SceneObject* all[] = {root, inactive, deep, second};

    SceneObjectExtensions::SetLayerRecursively(*root, 5);
    for (auto* object : all) EXPECT_EQ(object->Layer(), 5) << object->Name();
    EXPECT_EQ(outside->Layer(), 0);

    Engine::Layers::SetLayerName(8, "Basket");
    SceneObjectExtensions::SetLayerRecursively(*root, "Basket");
    for (auto* object : all) EXPECT_EQ(object->Layer(), 8) << object->Name();
    // Starting from the middle of the tree changes that branch alone: Deep goes to 0 while the
    // root above keeps 8. "Default" is known without being registered here.
    SceneObjectExtensions::SetLayerRecursively(*inactive, "Default");
    EXPECT_EQ(deep->Layer(), 0);
    EXPECT_EQ(root->Layer(), 8);

    // Layer names are case-sensitive, and an unknown or empty name is refused instead of falling
    // back to layer 0. The numbers 32 and -1 lie just outside the range 0 to 31.
    EXPECT_THROW(SceneObjectExtensions::SetLayerRecursively(*root, "basket"), Engine::ArgumentException);
    EXPECT_THROW(SceneObjectExtensions::SetLayerRecursively(*root, ""), Engine::ArgumentException);
    EXPECT_THROW(SceneObjectExtensions::SetLayerRecursively(*root, 32), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(SceneObjectExtensions::SetLayerRecursively(*root, -1), Engine::ArgumentOutOfRangeException);
    EXPECT_EQ(root->Layer(), 8) << "a refused layer changes nothing";
    EXPECT_EQ(second->Layer(), 8);
}

TEST_F(SceneHelpersTest, RoundPositionHalvesToEvenOnTheTransformOrTheWholeSubtree) {
    auto* root = Engine::SceneObject::Create("Root");
    auto* child = Engine::SceneObject::Create("Child", root);
    auto* grandchild = Engine::SceneObject::Create("Grandchild", child);
    // Halves like these are exact in binary, so the results depend on the rounding rule alone: 0.5
    // goes to 0, 1.5 to 2, and -0.5 to -0, which compares equal to 0.
    root->GetTransform().SetLocalPosition({0.5f, 1.5f, -0.5f});
    child->GetTransform().SetLocalPosition({2.5f, 3.5f, -2.5f});
    grandchild->GetTransform().SetLocalPosition({0.4f, 0.6f, -1.5f});

    TransformExtensions::RoundPosition(root->GetTransform(), false);
    EXPECT_EQ(root->GetTransform().LocalPosition(), glm::vec3(0, 2, 0));
    // Without the recursive flag the child keeps its fractions.
    EXPECT_EQ(child->GetTransform().LocalPosition(), glm::vec3(2.5f, 3.5f, -2.5f));

    // The root is already whole, so this pass changes the levels below it: 2.5 becomes 2, 3.5
    // becomes 4 and -1.5 becomes -2.
    TransformExtensions::RoundPosition(root->GetTransform(), true);
    EXPECT_EQ(child->GetTransform().LocalPosition(), glm::vec3(2, 4, -2));
    EXPECT_EQ(grandchild->GetTransform().LocalPosition(), glm::vec3(0, 1, -2));
}

namespace {

// Where markers report their destruction; null switches reporting off. It points to a test's local
// vector, so it must be null again before that vector goes out of scope.
std::vector<std::string>* destroyed = nullptr;

// Records what can be seen from inside the component callbacks: the parent's name at creation, and
// the order of destruction.
class Marker : public Engine::Component {
public:
    std::string ParentSeenAtCreate;
    void OnCreate() override {
        auto* parent = GetSceneObject().Parent();
        // An empty string means the object had no parent yet when the component was created.
        ParentSeenAtCreate = parent ? parent->Name() : "";
    }
    void OnDestroy() override {
        if (destroyed) destroyed->push_back(Name());
    }
};

} // namespace

// Both modes destroy the children in reverse order, so a, b, c are reported as c, b, a. They
// differ in timing: the deferred mode leaves the child count at 3 until the tick, the immediate
// one brings it to 0 before the call returns.
TEST_F(SceneHelpersTest, DestroyChildrenLastFirstAtOnceOrAtTheEndOfTheFrame) {
    std::vector<std::string> order;
    destroyed = &order;
    auto* parent = Engine::SceneObject::Create("Parent");
    for (const char* name : {"a", "b", "c"}) TransformExtensions::CreateObjectWithComponent<Marker>(parent->GetTransform(), name);

    TransformExtensions::DestroyChildren(parent->GetTransform(), false);
    EXPECT_EQ(parent->ChildCount(), 3) << "deferred until the end of the frame";
    World.Tick();
    EXPECT_EQ(parent->ChildCount(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));

    // Starts the second round empty, so that the letters of the first don't count.
    order.clear();
    for (const char* name : {"d", "e"}) TransformExtensions::CreateObjectWithComponent<Marker>(parent->GetTransform(), name);
    TransformExtensions::DestroyChildren(parent->GetTransform(), true);
    EXPECT_EQ(parent->ChildCount(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"e", "d"}));
    destroyed = nullptr;
}

TEST_F(SceneHelpersTest, CreateObjectWithComponentMakesTheChildUnderItsParent) {
    auto* parent = Engine::SceneObject::Create("Parent");
    auto* marker = TransformExtensions::CreateObjectWithComponent<Marker>(parent->GetTransform(), "Made");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Name(), "Made");
    EXPECT_EQ(marker->GetSceneObject().Parent(), parent);
    // Shows that the child is put under its parent before the component is added. Attaching it
    // afterwards would give the same final tree but leave this string empty.
    EXPECT_EQ(marker->ParentSeenAtCreate, "Parent");
}

TEST_F(SceneHelpersTest, SortPolygonsToPositionPutsTheNearestTrianglesFirstInWorldSpace) {
    auto shared = std::make_shared<Engine::Render::Mesh>("Strip");
    shared->SetVertices({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {10, 10, 0}, {20, 0, 0}});
    // Three indices make a triangle. The first and third triangles tie, as do the second and
    // fourth, so the result also shows whether the sort is stable.
    const std::vector<int> original{0, 1, 2, /**/ 1, 3, 4, /**/ 1, 2, 3, /**/ 4, 3, 1};
    shared->SetTriangles(original);

    auto* object = Engine::SceneObject::Create("Strip");
    object->AddComponent<Engine::Render::MeshFilter>(shared);
    auto* renderer = object->AddComponent<Engine::Render::MeshRenderer>();
    // Moved so that the world origin lies on vertex 4: read in local space, vertex 0 would win.
    object->GetTransform().SetPosition({-20, 0, 0});

    // A triangle's score is the squared distance from the position to its nearest vertex. After
    // the move vertex 1 lies at (-10, 0, 0) and scores 100, vertex 3 scores 200 and vertex 4
    // scores 0. Triangle 0, 1, 2 therefore gets 100 and triangle 1, 3, 4 gets 0.
    PolygonSorter::SortPolygonsToPosition({0, 0, 0}, *renderer);

    // Read again through the filter, because the sorted triangles are in a mesh other than the one
    // passed in.
    const auto& sorted = object->GetComponent<Engine::Render::MeshFilter>()->SharedMesh()->Triangles();
    // The two triangles on vertex 4 (score 0) first, in their old order; then the two at
    // score 100, also in their old order.
    EXPECT_EQ(sorted, (std::vector<int>{1, 3, 4, /**/ 4, 3, 1, /**/ 0, 1, 2, /**/ 1, 2, 3}));
    EXPECT_EQ(shared->Triangles(), original) << "the shared mesh is left alone";

    // This object has a renderer but no mesh filter, so there is no mesh to sort.
    auto* bare = Engine::SceneObject::Create("Bare")->AddComponent<Engine::Render::MeshRenderer>();
    EXPECT_THROW(PolygonSorter::SortPolygonsToPosition({0, 0, 0}, *bare), Engine::NullReferenceException);
}

TEST_F(SceneHelpersTest, SendMailEncodesSubjectAndBodyAsFormDataWithSpacesAsPercent20) {
    // The test expects exactly one recorded URL, so it starts from an empty record.
    Engine::Platform::Url::ClearRecorded();
    // The address goes in as it is, with its @ sign. In the other two texts a literal plus becomes
    // %2B, the two UTF-8 bytes at the end become %C3%BC, and the tilde becomes %7E, while the
    // star, hyphen, dot and underscore stay.
    MailtoHelper::SendMail("someone@example.com", "Bug report: a+b", "Line 1\nLine 2 & more = 100% \xc3\xbc *-._~");
    // Stops the test if nothing was recorded, as the next check reads element 0.
    ASSERT_EQ(Engine::Platform::Url::Recorded().size(), 1u);
    EXPECT_EQ(Engine::Platform::Url::Recorded()[0],
              "mailto:someone@example.com?subject=Bug%20report%3A%20a%2Bb"
              "&body=Line%201%0ALine%202%20%26%20more%20%3D%20100%25%20%C3%BC%20*-._%7E");
}
