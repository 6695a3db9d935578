// The painted object and the bucket as components: starting paint, painting by list and by map,
// the wave poses, the dip step, the splash particles and the bucket's box.
#include <gtest/gtest.h>

#include <map>

#include "QuendraFixture.h"
#include "engine/render/MeshBuilder.h"
#include "engine/scene/ObjectTemplate.h"

namespace {

using namespace QuendraTesting;
using Qd::Behaviours::PaintableObjectBehaviour;

// No waves: nothing moves the objects or the props unless the test does.
class PaintTest : public QuendraTest {
protected:
    PaintTest() : QuendraTest(WithConveyor(ConveyorText(""))) {}

    // A bucket wave whose sideways offset and tilt are not zero, so a dip that disturbed either of
    // them would show up in the checks. Only force and height vary between callers.
    static Qd::Definitions::ConveyorBucketWaveDef Wave(float force, float y = 0.5f) {
        Qd::Definitions::ConveyorBucketWaveDef wave;
        wave.PositionX = 0.1f;
        wave.PositionY = y;
        wave.RotationZ = 30.0f;
        wave.Color = "red";
        wave.Force = force;
        return wave;
    }
};

TEST_F(PaintTest, AMeshWithColoursKeepsThemAsItsStartingPaint) {
    LaunchAndStart();
    Engine::ObjectTemplate coloured("Coloured", [](Engine::SceneObject& root) {
        Engine::Render::MeshBuilder builder;
        // The box comes with blue vertices, unlike the conveyor's object, which starts out white.
        builder.Box(glm::vec3(0.0f), glm::vec3(1.0f), Engine::Color::FromBytes(0, 0, 255));
        auto* mesh = Engine::SceneObject::Create("Mesh", &root);
        auto* filter = mesh->AddComponent<Engine::Render::MeshFilter>(builder.Build("Box"));
        auto* splash = Engine::SceneObject::Create("Splash", &root)->AddComponent<Engine::Particles::ParticleSystem>();
        root.AddComponent<PaintableObjectBehaviour>()->SetTemplateFields(filter, 1.0f, splash);
    });
    auto* object = coloured.Instantiate()->GetComponent<PaintableObjectBehaviour>();
    // All vertices are still blue, so the starting paint was taken from the mesh and not
    // overwritten with white.
    EXPECT_EQ(CountColor(*object, Engine::Color::FromBytes(0, 0, 255)), object->GetMesh().VertexCount());
    // A second instance of the same template must get a mesh of its own; with a common one,
    // painting either object would colour both.
    EXPECT_FALSE(coloured.Instantiate()->GetComponent<PaintableObjectBehaviour>()->MeshFilter()->SharedMesh() ==
                 object->MeshFilter()->SharedMesh());
}

TEST_F(PaintTest, PaintingByListAndByMapSetsTheNamedVerticesAndReassignsTheColours) {
    LaunchAndStart();
    auto& object = Object(0);
    auto& mesh = object.GetMesh();
    const auto red = Engine::Color::FromBytes(255, 0, 0), green = Engine::Color::FromBytes(0, 255, 0);
    // Vertex 3 is named twice, which is allowed and paints it once more in the same colour: two
    // red vertices result, 3 and 5.
    object.Paint(std::vector<int>{3, 5, 3}, red);
    EXPECT_EQ(CountColor(object, red), 2);
    EXPECT_EQ(mesh.Colors()[5], glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)) << "the mesh shows the paint";
    // The version rises when colours are assigned to the mesh, so it reveals a reassignment even
    // where no colour changed.
    const auto version = mesh.Version();
    object.Paint(std::vector<int>{}, red);
    EXPECT_GT(mesh.Version(), version) << "an empty list still reassigns the colours";
    // Vertex 5 turns from red to green and 7 from white to green, while 3 is not named and stays
    // red. That leaves one red vertex and two green ones.
    object.Paint(std::map<int, Engine::Color>{{5, green}, {7, green}});
    EXPECT_EQ(CountColor(object, red), 1);
    EXPECT_EQ(CountColor(object, green), 2);
    EXPECT_EQ(CountColor(Object(1), red), 0) << "other objects keep their paint";
    // The vertex count is the first index past the end, so this is the smallest index that must be
    // refused.
    EXPECT_THROW(object.Paint(std::vector<int>{mesh.VertexCount()}, red), std::out_of_range);
}

TEST_F(PaintTest, WavePosesAndTheDipStepApproachTheTargetAtTheWavesRate) {
    LaunchAndStart();
    auto& object = Object(0);
    auto& mesh = object.MeshTransform();
    // Before any bucket wave there is no pose to approach.
    object.UpdateBucketPower(1.0f, true);
    EXPECT_EQ(mesh.LocalPosition(), glm::vec3(0.0f));

    // Force × frame time per step (frames here are 1/60 s): 0 stays, 30 goes half way, 60 or
    // more jumps; pushing aims below the wave's height by the level times the power.
    struct Case {
        float Force;
        float Power;
        bool Push;
        // For force 30 and power 1 the target is 0.5 - 1.0 = -0.5. One frame covers 30 / 60 = 0.5
        // of the way from 0.5, which ends at 0.0. Force 600 would cover ten times the distance,
        // but the step is capped at the target. Without pushing, or with power 0, the target is
        // the starting height itself.
        float ExpectedY;
    } cases[] = {{0.0f, 1.0f, true, 0.5f}, {60.0f, 1.0f, true, 0.5f - 1.0f}, {600.0f, 1.0f, true, -0.5f},
                 {30.0f, 1.0f, true, 0.0f}, {60.0f, 1.0f, false, 0.5f},        {60.0f, 0.0f, true, 0.5f}};
    for (const auto& c : cases) {
        // Puts the mesh back at the wave's pose, so each case starts from height 0.5 whatever the
        // case before it did.
        object.PrepareForBucketWave(Wave(c.Force));
        EXPECT_EQ(mesh.LocalPosition(), glm::vec3(0.1f, 0.5f, 0.0f));
        EXPECT_NEAR(mesh.LocalEulerAngles().z, 30.0f, 1e-3f);
        // Advances exactly one frame so that the frame time is 1/60 s; the expected heights depend
        // on it.
        Frames(1);
        object.UpdateBucketPower(c.Power, c.Push);
        EXPECT_NEAR(mesh.LocalPosition().y, c.ExpectedY, 1e-4f) << "force " << c.Force << " power " << c.Power << " push " << c.Push;
        EXPECT_NEAR(mesh.LocalPosition().x, 0.1f, 1e-5f);
        EXPECT_NEAR(mesh.LocalEulerAngles().z, 30.0f, 1e-3f) << "the dip never turns the mesh";
    }
    // The mesh is still shifted and tilted from the last case, so this shows that the final wave
    // clears both position and rotation.
    object.PrepareForFinalWave();
    EXPECT_EQ(mesh.LocalPosition(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::length(mesh.LocalEulerAngles()), 0.0f, 1e-4f);
}

TEST_F(PaintTest, TheBucketWaveColoursTheSplashAndAParticleLeavesAtTheVertex) {
    LaunchAndStart();
    auto& object = Object(0);
    // Moves the object off the origin. At the origin a particle wrongly placed in the object's own
    // space could still land near the vertex and pass.
    object.GetTransform().SetPosition({1.0f, 2.0f, 3.0f});
    object.PrepareForBucketWave(Wave(1.0f, 0.0f));
    EXPECT_EQ(object.Particles()->Renderer().MaterialColor(), Engine::Color::FromBytes(255, 0, 0));
    const glm::vec3 vertex = object.GetMesh().Vertices()[10];
    object.EmitParticle(vertex);
    ASSERT_EQ(object.Particles()->ParticleCount(), 1);
    // The particle may start a little off the vertex, so the check allows a small distance instead
    // of asking for equality.
    EXPECT_LT(glm::distance(object.Particles()->Particles()[0].Position, object.GetWorldPoint(vertex)), 0.041f);

    auto bad = Wave(1.0f);
    bad.Color = "not a colour";
    EXPECT_THROW(object.PrepareForBucketWave(bad), Engine::ArgumentException);
}

TEST_F(PaintTest, TheBucketsBoxIsThePaintVolumeAndItsColourGoesToItsOwnMaterial) {
    LaunchAndStart();
    auto& bucket = *Provider().BehaviourPaintBucket();
    const auto bounds = bucket.MeshRenderer()->WorldBounds();
    EXPECT_TRUE(bucket.IsInside(bounds.Center));
    // A corner of the box lies outside the round bucket itself, but inside its box.
    EXPECT_TRUE(bucket.IsInside(bounds.Max() - glm::vec3(0.01f)));
    // Being outside along one axis is enough to be outside the box.
    EXPECT_FALSE(bucket.IsInside(bounds.Max() + glm::vec3(0.01f, 0.0f, 0.0f)));
    // Taken before SetColor, because that call gives the renderer its own material; read
    // afterwards, the front material would no longer be the shared one.
    const auto shared = bucket.MeshRenderer()->Materials().front();
    bucket.SetColor(Engine::Color::FromBytes(0, 128, 0));
    EXPECT_EQ(bucket.Color(), Engine::Color::FromBytes(0, 128, 0));
    EXPECT_EQ(bucket.MeshRenderer()->Materials().front()->MainColor, Engine::Color::FromBytes(0, 128, 0));
    EXPECT_EQ(shared->MainColor, Engine::Color::White()) << "the shared material keeps its colour";
}

} // namespace
