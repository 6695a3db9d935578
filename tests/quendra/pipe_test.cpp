// Pipe painting: a recorded contact list painted through the octree search, and the real solver
// pouring onto an object that stands under the tap.
#include <gtest/gtest.h>

#include <set>

#include "QuendraFixture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweening.h"

namespace {

using namespace QuendraTesting;
using Contact = Qd::Logic::PipePaintLogic::ResolvedContact;

const Engine::Color Blue = Engine::Color::FromBytes(0, 0, 160);
const Engine::Color Green = Engine::Color::FromBytes(0, 128, 0);

class PipeTest : public QuendraTest {
protected:
    explicit PipeTest(ShellOptions options = WithConveyor(ConveyorText(""))) : QuendraTest(std::move(options)) {}

    // A world point on the object's surface right at vertex k, pushed out by `out`.
    glm::vec3 AtVertex(int object, int k, float out = 0.0f) {
        const glm::vec3 local = Object(object).GetMesh().Vertices()[static_cast<std::size_t>(k)];
        return Object(object).GetWorldPoint(local + glm::normalize(local) * out);
    }
    // The vertices within the search radius of a point in mesh space (the brute-force answer).
    std::set<int> Near(int object, glm::vec3 world) {
        const glm::vec3 local = Object(object).GetLocalPoint(world);
        std::set<int> found;
        const auto& vertices = Object(object).GetMesh().Vertices();
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            if (glm::distance(vertices[k], local) <= Qd::Logic::PipePaintLogic::Distance) found.insert(static_cast<int>(k));
        }
        return found;
    }
    std::set<int> PaintedWith(int object, Engine::Color color) {
        std::set<int> found;
        const auto& colors = Object(object).Colors();
        for (std::size_t k = 0; k < colors.size(); ++k) {
            if (Engine::Color(colors[k].r, colors[k].g, colors[k].b, colors[k].a) == color) found.insert(static_cast<int>(k));
        }
        return found;
    }
};

TEST_F(PipeTest, ARecordedStepPaintsTheVerticesNearEachCountedContactAndNothingElse) {
    LaunchAndStart();
    Object(1).GetTransform().SetPosition({2.0f, 0.0f, 0.0f});
    Object(1).GetTransform().SetEulerAngles({0.0f, 40.0f, 10.0f});
    auto& pipe = PipePaint();
    pipe.Activate();
    const glm::vec3 a = AtVertex(1, 100), b = AtVertex(1, 2000, 0.02f);
    std::vector<Contact> step{{0.01f, a, Blue, &Object(1)},
                              {0.05f, b, Blue, &Object(1)},                 // exactly at the limit counts
                              {0.0501f, AtVertex(1, 3000), Green, &Object(1)}, // too far from the collider
                              {0.0f, AtVertex(0, 50), Green, nullptr}};     // no paintable object
    pipe.PaintContacts(step);
    EXPECT_TRUE(PaintedWith(1, Green).empty());
    std::set<int> expected = Near(1, a);
    expected.merge(Near(1, b));
    EXPECT_EQ(PaintedWith(1, Blue), expected) << "the octree finds what brute force finds";
    EXPECT_GT(expected.size(), 3u);
    EXPECT_EQ(CountColor(Object(0), Engine::Color::White()), Object(0).GetMesh().VertexCount());
    EXPECT_EQ(pipe.OctreeCount(), 1) << "one octree for the one mesh touched";

    // An object without contacts is not repainted; the newest colour wins in a later step.
    const auto version = Object(0).GetMesh().Version();
    pipe.PaintContacts(std::vector<Contact>{{0.0f, a, Green, &Object(1)}});
    EXPECT_EQ(Object(0).GetMesh().Version(), version);
    for (int k : Near(1, a)) EXPECT_EQ(Object(1).Colors()[static_cast<std::size_t>(k)], glm::vec4(0.0f, 128.0f / 255.0f, 0.0f, 1.0f));
    EXPECT_EQ(pipe.OctreeCount(), 1) << "the octree is kept";
}

TEST_F(PipeTest, TwoColoursAtOneVertexInOneStepLeaveOneOfThemAndOffNothingIsCollected) {
    LaunchAndStart();
    auto& pipe = PipePaint();
    pipe.Activate();
    const glm::vec3 a = AtVertex(0, 700);
    pipe.PaintContacts(std::vector<Contact>{{0.0f, a, Blue, &Object(0)}, {0.0f, a, Green, &Object(0)}});
    for (int k : Near(0, a)) {
        const auto& c = Object(0).Colors()[static_cast<std::size_t>(k)];
        const Engine::Color color(c.r, c.g, c.b, c.a);
        EXPECT_TRUE(color == Blue || color == Green);
    }
    pipe.Deactivate();
    const auto version = Object(0).GetMesh().Version();
    pipe.PaintContacts(std::vector<Contact>{{0.0f, AtVertex(0, 10), Blue, &Object(0)}});
    EXPECT_EQ(Object(0).GetMesh().Version(), version);
    EXPECT_EQ(pipe.ContactsInfos()[0].Count(), 2) << "still the last step's two: nothing new was collected";
}

// The tap pours for real: the object stands under it on the belt, and the solver's contact
// report paints the top of the ball in the emitter's colour.
class PourTest : public PipeTest {
protected:
    PourTest() : PipeTest(WithConveyor(ConveyorText(PipeWave(R"("darkblue")", "Left"), 1, "00:00:01", "00:00:30"))) {}
};

TEST_F(PourTest, TheRealSolverPaintsWhereItsFluidTouchesTheObject) {
    LaunchAndStart();
    Seconds(1.5); // the tap and the belt are in place
    ASSERT_TRUE(PipePaint().IsActivated());
    auto& object = Object(0);
    auto* body = object.GetComponent<Engine::Rigidbody>();
    Engine::Tweening::Kill(static_cast<const void*>(body));
    body->MovePosition({0.0f, 0.0f, 0.0f});
    object.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    auto emitters = Provider().FluidEmitters();
    auto shapes = Provider().FluidEmitterShapes();
    shapes[0]->SetColor(Blue);
    emitters[0]->SetSpeed(2.0f);
    Seconds(2.0);
    emitters[0]->SetSpeed(0.0f);
    Seconds(0.5);
    const auto painted = PaintedWith(0, Blue);
    EXPECT_GT(painted.size(), 20u);
    // The stream lands on the top and runs down the sides into the pool on the belt; whatever it
    // touched is blue, the rest stays white.
    int top = 0;
    for (int k : painted) top += object.GetMesh().Vertices()[static_cast<std::size_t>(k)].y > 0.3f;
    EXPECT_GT(top, 5);
    EXPECT_EQ(painted.size() + static_cast<std::size_t>(CountColor(object, Engine::Color::White())),
              static_cast<std::size_t>(object.GetMesh().VertexCount()));
    EXPECT_EQ(PipePaint().RefusedVertices(), 0);
}

} // namespace
