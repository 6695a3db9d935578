// Bucket painting on the frame loop: the vertices inside the bucket's box take its colour, and
// every 80th vertex leaving it drips one splash particle after a short random delay.
#include <gtest/gtest.h>

#include "QuendraFixture.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace QuendraTesting;
using Qd::Behaviours::PaintableObjectBehaviour;

// Must match the "Object" value in the conveyor text of BucketTest, which is how the conveyor
// finds this template.
constexpr const char* BlobName = "TestBlob";

// 200 vertices at one point, and one far above it that never enters the bucket.
void BuildBlob(Engine::SceneObject& root) {
    // Kinematic, so gravity does not move the blob away from where a test puts it.
    root.AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    auto mesh = std::make_shared<Engine::Render::Mesh>("Blob");
    // Sharing one point makes the 200 vertices enter and leave the box in the same step, which
    // gives exact counts.
    std::vector<glm::vec3> vertices(200, glm::vec3(0.0f));
    vertices.emplace_back(0.0f, 5.0f, 0.0f);
    mesh->SetVertices(vertices);
    auto* meshObject = Engine::SceneObject::Create("Mesh", &root);
    auto* filter = meshObject->AddComponent<Engine::Render::MeshFilter>(mesh);
    auto* splash = Engine::SceneObject::Create("Splash", &root)->AddComponent<Engine::Particles::ParticleSystem>();
    // The system emits nothing by itself, so ParticleCount counts drips alone. World space and
    // zero speed keep a particle where it appeared, and 5 s of life outlasts the waits below.
    splash->Main().PlayOnEnable = false;
    splash->Main().Space = Engine::Particles::SimulationSpace::World;
    splash->Main().StartLifetime = 5.0f;
    splash->Main().StartSpeed = 0.0f;
    splash->Shape().Enabled = false;
    splash->Emission().RateOverTime = 0.0f;
    root.AddComponent<PaintableObjectBehaviour>()->SetTemplateFields(filter, 1.0f, splash);
}

class BucketTest : public QuendraTest {
protected:
    BucketTest()
        : QuendraTest(Options({{"Definitions/Quendra/Conveyor", R"({"Object": "TestBlob", "ObjectCount": 1, "Waves": []})"}})) {
        Shell.Catalogue.RegisterTemplate(Games::Skeleton::Names::ContentAddress("Quendra", BlobName),
                                         {Qd::Generated::ResourceMap::Quendra_ObjectsLabel}, &BuildBlob);
    }

    // The conveyor has no waves, so nothing shows the bucket or switches painting on. The bucket
    // is activated and coloured here, and each test activates the painting itself.
    void SetUp() override {
        LaunchAndStart();
        Frames(1);
        auto& bucket = *Provider().BehaviourPaintBucket();
        bucket.GetSceneObject().SetActive(true);
        bucket.SetColor(Engine::Color::FromBytes(255, 0, 0));
        Inside = bucket.WorldBox().Center;
    }

    PaintableObjectBehaviour& Blob() { return Object(0); }
    int Splashes() { return Blob().Particles()->ParticleCount(); }
    // Returns a reference into the live target, so a test can set the countdown as well as read
    // it.
    int& Countdown() { return BucketPaint().Targets()[0].VerticesCountForParticleSpawnLeft; }
    // Moves the blob and runs one frame, so the painting step sees the new position; Lift does the
    // same towards a point 10 above.
    void Dip() {
        Blob().GetTransform().SetPosition(Inside);
        Frames(1);
    }
    void Lift() {
        Blob().GetTransform().SetPosition(Inside + glm::vec3(0.0f, 10.0f, 0.0f));
        Frames(1);
    }

    glm::vec3 Inside{0.0f};
};

TEST_F(BucketTest, TheCountdownStartsBetween0And79AndPaintingOffPaintsNothing) {
    EXPECT_GE(Countdown(), 0);
    EXPECT_LT(Countdown(), 80);
    Dip();
    // 201 is the 200 shared vertices plus the one far above.
    EXPECT_EQ(CountColor(Blob(), Engine::Color::White()), 201) << "holding still dips, but the painting is off";
    BucketPaint().Activate();
    Frames(1);
    EXPECT_EQ(CountColor(Blob(), Engine::Color::FromBytes(255, 0, 0)), 200);
    EXPECT_EQ(BucketPaint().Targets()[0].PrevResult.size(), 200u);
    Provider().BehaviourPaintBucket()->SetColor(Engine::Color::FromBytes(0, 0, 255));
    Frames(1);
    EXPECT_EQ(CountColor(Blob(), Engine::Color::FromBytes(0, 0, 255)), 200) << "vertices that stay inside are painted every frame";
}

TEST_F(BucketTest, TwoHundredLeavingVerticesWithTheCountdownAt80DripTwiceAndLeave40) {
    BucketPaint().Activate();
    Dip();
    Countdown() = 80;
    Lift();
    // The 80th and the 160th leaving vertex bring the count to zero and restart it at 80; the
    // remaining 40 lower it to 40.
    EXPECT_EQ(Countdown(), 40);
    // 15 frames, enough for the random drip delays to run out before the particles are counted.
    Seconds(0.25);
    EXPECT_EQ(Splashes(), 2);
    // Where the vertex is when the delay ends: the lifted point.
    for (const auto& particle : Blob().Particles()->Particles())
        EXPECT_LT(glm::distance(particle.Position, Blob().GetWorldPoint(glm::vec3(0.0f))), 1e-3f);
}

TEST_F(BucketTest, ACountdownAt0DripsForTheFirstLeavingVertex) {
    BucketPaint().Activate();
    Dip();
    // 0 is a legal start, since the countdown begins anywhere from 0 to 79.
    Countdown() = 0;
    Lift();
    EXPECT_EQ(Countdown(), 41) << "the first, the 81st and the 161st drip; 39 more count down from 80";
    Seconds(0.25);
    EXPECT_EQ(Splashes(), 3);
}

TEST_F(BucketTest, SwitchingTheWaveOffAndOnForgetsWhatWasInsideButKeepsTheCountdown) {
    BucketPaint().Activate();
    Dip();
    Countdown() = 5;
    // Deactivating drops the remembered set of inside vertices. Otherwise the lift below would
    // count 200 vertices as leaving and drip from a countdown of 5.
    BucketPaint().Deactivate();
    BucketPaint().Activate();
    Lift();
    Seconds(0.25);
    EXPECT_EQ(Splashes(), 0) << "no vertex counts as leaving on the first step";
    EXPECT_EQ(Countdown(), 5);
    Dip();
    // Reset must forget the inside vertices as well, without drawing a new countdown.
    BucketPaint().Reset();
    Lift();
    EXPECT_EQ(Countdown(), 5);
}

} // namespace
