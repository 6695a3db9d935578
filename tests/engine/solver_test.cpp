/*
 * Steps a particle solver by hand, without running the frame loop, and checks fluid, soft bodies,
 * colliders, queries and repeatability. The fixture's helpers build a solver, static boxes,
 * emitters and bodies; a test then steps the solver and reads particle state back by index.
 * Emitters and bodies are assembled on inactive objects and switched on last, because that is when
 * they join the solver. Expected values come from plain geometry, from brute force or from a
 * second run. The determinism cases rebuild a whole scene inside a function with its own world,
 * then compare the states exactly across runs, thread limits and builds of the pair loops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>

#include "engine/jobs/Jobs.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/SceneObject.h"
#include "engine/solver/ParticleEmitter.h"
#include "engine/solver/ParticleSolver.h"
#include "engine/solver/SoftBody.h"
#include "engine/solver/SolverCollider.h"
#include "engine/solver/detail/Grid.h"
#include "engine/solver/detail/PairKernels.h"
#include "support/HeadlessWorld.h"

using namespace Engine;
using namespace Engine::Solver;

namespace {

// Seconds in one whole step. Substeps divide this time and do not add to it.
constexpr float Step = 0.02f;

class SolverTest : public ::testing::Test {
protected:
    // Settings go in before any body or emitter joins, so a test's own capacity or gravity holds
    // from the first particle on.
    ParticleSolver* NewSolver(SolverSettings settings = {}) {
        auto* object = SceneObject::Create("Solver");
        auto* solver = object->AddComponent<ParticleSolver>();
        solver->SetSettings(settings);
        return solver;
    }

    // Size is the full edge length, not half of it: a floor 0.2 high centred at y = -0.1 has its
    // top at 0. With no Rigidbody added, the box is static.
    SceneObject* StaticBox(const char* name, glm::vec3 position, glm::vec3 size) {
        auto* object = SceneObject::Create(name);
        object->GetTransform().SetPosition(position);
        object->AddComponent<BoxCollider>(size);
        return object;
    }

    // The speed is left alone, and at its initial 0 nothing pours. Such an emitter holds just the
    // particles a test adds with EmitParticle.
    ParticleEmitter* NewEmitter(ParticleSolver* solver, glm::vec3 position, float radius = 0.05f) {
        auto* object = SceneObject::Create("Emitter");
        object->SetActive(false); // enabled once its solver is set
        object->GetTransform().SetPosition(position);
        auto* shape = object->AddComponent<EmitterShape>();
        shape->Shape = EmitterShape::Kind::Point;
        auto* emitter = object->AddComponent<ParticleEmitter>();
        emitter->SetSolver(solver);
        emitter->SetParticleRadius(radius);
        object->SetActive(true);
        return emitter;
    }

    // A cube of particles two radii apart, centred at the origin of its object.
    static std::vector<glm::vec3> Lattice(int side, float radius) {
        std::vector<glm::vec3> points;
        // Half the span of side - 1 gaps of two radii. Side 4 and radius 0.05 give 0.15, so the
        // coordinates run -0.15, -0.05, 0.05, 0.15. X changes fastest: the first point is the
        // lowest corner and the last one the highest.
        float offset = (side - 1) * radius;
        for (int z = 0; z < side; ++z)
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    points.push_back(glm::vec3(x, y, z) * (2.0f * radius) - glm::vec3(offset));
        return points;
    }

    // Makes side * side * side particles, 64 by default. The pose, solver and blueprint must all
    // be set before activation, which places the particles.
    SoftBody* NewBody(ParticleSolver* solver, glm::vec3 position, int side = 4, float radius = 0.05f) {
        auto* object = SceneObject::Create("Body");
        object->SetActive(false);
        object->GetTransform().SetPosition(position);
        auto* body = object->AddComponent<SoftBody>();
        body->SetSolver(solver);
        body->SetBlueprint(SoftBodyBlueprint::FromCluster(Lattice(side, radius), radius));
        object->SetActive(true);
        return body;
    }

    void Steps(ParticleSolver* solver, int count, int substeps = 1) {
        for (int k = 0; k < count; ++k) solver->Step(Step, substeps);
    }

    Testing::HeadlessWorld World;
};

// Drops w, which is not part of the place.
float Distance(glm::vec4 a, glm::vec4 b) { return glm::length(glm::vec3(a) - glm::vec3(b)); }

} // namespace

// ---- fluid -------------------------------------------------------------------------------------

TEST_F(SolverTest, DensityConstraintsHoldARestingPoolUpAndInsideItsTank) {
    auto* solver = NewSolver();
    const float r = 0.05f;
    StaticBox("Floor", {0, -0.1f, 0}, {2, 0.2f, 2});
    // Walls 0.1 thick and centred 0.45 out have their inner faces at 0.4. Eight particles of
    // diameter 0.1 then fit exactly, with the outer centres at 0.35.
    StaticBox("WallA", {-0.45f, 0.5f, 0}, {0.1f, 1, 1});
    StaticBox("WallB", {0.45f, 0.5f, 0}, {0.1f, 1, 1});
    StaticBox("WallC", {0, 0.5f, -0.45f}, {1, 1, 0.1f});
    StaticBox("WallD", {0, 0.5f, 0.45f}, {1, 1, 0.1f});
    auto* emitter = NewEmitter(solver, {0, 2, 0}, r);
    // The block needs 8 * 6 * 8 = 384 particles, and the run lasts 60 * 0.02 = 1.2 s, so neither
    // this limit nor the lifespan takes any away.
    emitter->SetMaxParticles(1000);
    emitter->SetLifespan(100.0f);
    // An 8 x 6 x 8 block at rest spacing, filling the 0.8 x 0.8 tank.
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_GE(emitter->EmitParticle(glm::vec3(-0.35f + x * 2 * r, r + y * 2 * r, -0.35f + z * 2 * r)), 0);
    Steps(solver, 60, 2);
    // The top layer starts at 0.05 + 5 * 0.1 = 0.55. The band accepted below, 0.45 to 0.75, lets
    // the pool settle by one layer or swell by two.
    float top = 0.0f;
    for (int index : emitter->ParticleIndices()) {
        glm::vec4 p = solver->Position(index);
        ASSERT_GT(p.y, r * 0.5f) << "a particle sank into the floor";
        // Bounds the centre by the wall's face, with a millimetre to spare. Looser than resting
        // contact, it still catches a particle that gets into the wall.
        ASSERT_LT(std::abs(p.x), 0.4f + 1e-3f);
        ASSERT_LT(std::abs(p.z), 0.4f + 1e-3f);
        top = std::max(top, p.y);
    }
    // Without density constraints the 6 layers would pile into one thin sheet.
    EXPECT_GT(top, 0.45f) << "the pool collapsed";
    EXPECT_LT(top, 0.75f) << "the pool blew up";
}

TEST_F(SolverTest, ParticlesDoNotTunnelThroughAThinStaticBoxAtNormalSpeeds) {
    SolverSettings settings;
    // With neither gravity nor damping the particles keep speed and direction until they meet the
    // plate. Even the slowest would cover 2 * 0.8 = 1.6 in the run, well past the 0.5 to the
    // plate.
    settings.Gravity = glm::vec3(0.0f);
    settings.Damping = 0.0f;
    auto* solver = NewSolver(settings);
    StaticBox("Plate", {0, 0, 0}, {0.02f, 2, 2});
    auto* emitter = NewEmitter(solver, {0, 0, 0}, 0.03f);
    // At 40 a particle moves 0.8 in one step, forty times the plate's thickness. From x = -0.5 it
    // would end at 0.3, past the plate, without ever overlapping it at the end of a step.
    for (float speed : {2.0f, 10.0f, 40.0f})
        for (int k = 0; k < 5; ++k) emitter->EmitParticle({-0.5f, -0.4f + 0.2f * k, 0.1f * k}, {speed, 0, 0});
    Steps(solver, 40);
    for (int index : emitter->ParticleIndices()) EXPECT_LT(solver->Position(index).x, 0.0f) << "particle " << index;
}

TEST_F(SolverTest, EmittersPourAtTheirSpeedInTheShapeColourAndParticlesEndByAgeAndHeight) {
    SolverSettings settings;
    auto* solver = NewSolver(settings);
    auto* emitter = NewEmitter(solver, {0, 1, 0});
    emitter->Shape()->Shape = EmitterShape::Kind::Disk;
    emitter->Shape()->Size = 0.1f;
    emitter->Shape()->SetColor(Color::Red());
    // Emission runs along the object's +Z, and a quarter turn about X carries +Z to -Y. The
    // negative vertical velocity checked below depends on it.
    emitter->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0))); // nozzle down
    Steps(solver, 5);
    EXPECT_EQ(solver->ActiveParticleCount(), 0) << "speed 0 is off";

    emitter->SetSpeed(2.0f);
    // The next ten steps cover 0.2 s, so age ends nothing before the checks. The 30 steps after
    // the flow stops cover 0.6 s, enough to outlast the youngest particle.
    emitter->SetLifespan(0.5f);
    emitter->SetKillHeight(0.0f);
    Steps(solver, 10);
    int alive = emitter->AliveCount();
    EXPECT_GT(alive, 0);
    for (int index : emitter->ParticleIndices()) {
        EXPECT_EQ(solver->ParticleColor(index), Color::Red());
        EXPECT_LT(solver->Velocity(index).y, 0.0f) << "along the nozzle";
        EXPECT_EQ(solver->ActorOfParticle(index), emitter);
    }
    emitter->SetSpeed(0.0f);
    Steps(solver, 30);
    EXPECT_EQ(emitter->AliveCount(), 0) << "every particle ended after its lifetime";
    EXPECT_EQ(solver->ActiveParticleCount(), 0);
}

TEST_F(SolverTest, EmissionPastTheCapacityIsRefusedWithOneWarning) {
    SolverSettings settings;
    settings.Capacity = 50;
    auto* solver = NewSolver(settings);
    auto* emitter = NewEmitter(solver, {0, 1, 0});
    emitter->Shape()->Shape = EmitterShape::Kind::Disk;
    emitter->Shape()->Size = 0.2f;
    emitter->SetSpeed(5.0f);
    // The emitter keeps trying after the solver is full. The count has to stop at exactly 50, and
    // the warning must come once, not once per refused step.
    Steps(solver, 20);
    EXPECT_EQ(solver->ActiveParticleCount(), 50);
    EXPECT_EQ(World.CountEngineLog(LogType::Warning), 1);
}

// ---- soft bodies -------------------------------------------------------------------------------

TEST_F(SolverTest, APinnedParticleStaysWhileTheRestFalls) {
    auto* solver = NewSolver();
    auto* body = NewBody(solver, {0, 1, 0}, 3);
    int pinned = body->ParticleIndices()[0];
    // Zero inverse mass means infinitely heavy: neither gravity nor the pull of the rest of the
    // body may move it. Hence the exact comparison of positions below.
    solver->SetInverseMass(pinned, 0.0f);
    body->PushParticleProperties();
    glm::vec4 start = solver->Position(pinned);
    Steps(solver, 30);
    EXPECT_EQ(solver->Position(pinned), start);
    // The last particle is the highest corner and starts at 1.1, so being under 1.0 means it
    // really fell.
    EXPECT_LT(solver->Position(body->ParticleIndices().back()).y, 1.0f);
}

TEST_F(SolverTest, ASoftBodyKeepsItsShapeAfterHittingTheFloor) {
    auto* solver = NewSolver();
    StaticBox("Floor", {0, -0.5f, 0}, {4, 1, 4});
    // The lowest centres start at 0.6 - 0.15 = 0.45, so the body drops about 0.4 before it lands.
    auto* body = NewBody(solver, {0, 0.6f, 0}, 4);
    const auto& rest = body->Blueprint()->RestPositions;
    Steps(solver, 100, 2);
    const auto& indices = body->ParticleIndices();
    float worst = 0.0f;
    for (size_t a = 0; a < indices.size(); ++a)
        for (size_t b = a + 1; b < indices.size(); ++b) {
            float now = Distance(solver->Position(indices[a]), solver->Position(indices[b]));
            // Distances between pairs do not change when the body turns or slides, so it may come
            // to rest in any pose. The tolerance is one particle radius.
            worst = std::max(worst, std::abs(now - glm::length(rest[a] - rest[b])));
        }
    EXPECT_LT(worst, 0.05f) << "pairwise distances came back near their rest lengths";
    for (int index : indices) EXPECT_GT(solver->Position(index).y, 0.04f) << "resting on the floor";
}

TEST_F(SolverTest, SwitchingABodyOffAndOnKeepsItsIndicesAndRestoresItsRestShapeAtTheNewPose) {
    auto* solver = NewSolver();
    auto* body = NewBody(solver, {0, 1, 0}, 3);
    // A copy, since it is compared with the body's own list after the body has been out of the
    // solver and back.
    auto indices = body->ParticleIndices();
    Steps(solver, 20);
    // A leftover velocity that must not survive: after switching on again, each particle is
    // expected at rest.
    solver->SetVelocity(indices[3], {5, 0, 0, 0});

    body->SetEnabled(false);
    for (int index : indices) EXPECT_FALSE(solver->IsActive(index));
    EXPECT_EQ(solver->ActiveParticleCount(), 0);
    Steps(solver, 3); // nothing of it moves while it is out

    body->GetTransform().SetPosition({2, 3, 4});
    body->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    body->SetEnabled(true);
    EXPECT_EQ(body->ParticleIndices(), indices);
    const auto& rest = body->Blueprint()->RestPositions;
    for (size_t k = 0; k < indices.size(); ++k) {
        // The rest shape turned and then moved to the new pose. The rest point (0.1, 0, 0) turns
        // to (0, 0, -0.1) and is expected at (2, 3, 3.9).
        glm::vec3 expected = glm::vec3(2, 3, 4) + body->GetTransform().Rotation() * rest[k];
        EXPECT_LT(glm::distance(glm::vec3(solver->Position(indices[k])), expected), 1e-5f);
        EXPECT_EQ(solver->Velocity(indices[k]), glm::vec4(0.0f));
        EXPECT_EQ(solver->SoftBodyOfParticle(indices[k]), body);
        // Each particle is a simplex of its own, found under the particle's own index, and this
        // link has to be restored as well.
        EXPECT_EQ(solver->Simplices()[static_cast<size_t>(solver->SimplexStart(indices[k]))], indices[k]);
    }
}

TEST_F(SolverTest, ParticlesOfOtherBodiesAndTheFluidDoNotPassThroughABody) {
    // A body dropped onto a body resting on the floor, and fluid poured onto a resting body: no
    // particle of what falls may end up inside the body below.
    for (bool fluid : {false, true}) {
        // A world per pass, so that nothing left from the first takes part in the second.
        Testing::HeadlessWorld world;
        auto* solver = NewSolver();
        StaticBox("Floor", {0, -0.5f, 0}, {4, 1, 4});
        // Side 3 puts the lowest centres at 0.15 - 0.1 = 0.05, one radius above the floor: this
        // body starts at rest. Its top centres are at 0.25.
        auto* below = NewBody(solver, {0, 0.15f, 0}, 3);
        std::vector<int> falling;
        if (fluid) {
            auto* emitter = NewEmitter(solver, {0, 2, 0});
            emitter->SetMaxParticles(100);
            emitter->SetLifespan(100.0f);
            // A 3 by 3 sheet above the body, over the same span of -0.1 to 0.1, so each drop falls
            // onto it and not past it.
            for (int k = 0; k < 9; ++k) falling.push_back(emitter->EmitParticle({-0.1f + 0.1f * (k % 3), 0.6f, -0.1f + 0.1f * (k / 3)}));
        } else {
            // The lowest centres start at 0.6, as high as the fluid, and the 0.02 shift keeps the
            // columns of the two bodies from lining up exactly.
            falling = NewBody(solver, {0.02f, 0.7f, 0}, 3)->ParticleIndices();
        }
        Steps(solver, 60);
        float closest = 1.0e9f;
        for (int i : falling)
            for (int j : below->ParticleIndices()) closest = std::min(closest, Distance(solver->Position(i), solver->Position(j)));
        // Two radii apart at rest; half of that means one went in.
        EXPECT_GT(closest, 0.05f) << (fluid ? "fluid" : "a body") << " went into the body below";
    }
}

TEST_F(SolverTest, AnExternalForceActsInTheNextStepOnly) {
    SolverSettings settings;
    settings.Gravity = glm::vec3(0.0f);
    settings.Damping = 0.0f;
    auto* solver = NewSolver(settings);
    // Side 1 gives a single particle, so no neighbour shares or corrects its motion.
    auto* body = NewBody(solver, {0, 0, 0}, 1);
    int index = body->ParticleIndices()[0];
    solver->SetInverseMass(index, 0.5f);
    solver->SetExternalForce(index, {10, 0, 0, 0});
    Steps(solver, 1, 2);
    // Force 10 on a mass of 2 accelerates by 5, and 0.02 s of that gives 0.1. The two substeps
    // must each add 0.05; applying the whole step's push in both would give 0.2.
    EXPECT_NEAR(solver->Velocity(index).x, 10.0f * 0.5f * Step, 1e-5f);
    EXPECT_EQ(solver->ExternalForce(index), glm::vec4(0.0f));
    float after = solver->Velocity(index).x;
    Steps(solver, 3);
    // The force was cleared by the step that used it, and nothing slows the particle, so the
    // velocity has to stay as it was.
    EXPECT_NEAR(solver->Velocity(index).x, after, 1e-6f);
}

TEST_F(SolverTest, ABodyMeshFollowsItsParticles) {
    auto* solver = NewSolver();
    auto* object = SceneObject::Create("Meshy");
    object->SetActive(false);
    Render::MeshBuilder builder;
    builder.Box(glm::vec3(0.0f), glm::vec3(0.3f), Color::White());
    auto mesh = builder.Build("Cube");
    object->AddComponent<Render::MeshFilter>(mesh);
    object->AddComponent<Render::MeshRenderer>();
    auto* body = object->AddComponent<SoftBody>();
    body->SetSolver(solver);
    body->SetBlueprint(SoftBodyBlueprint::FromMesh(*mesh, 0.05f, 100));
    object->SetActive(true);
    ASSERT_GT(body->ParticleIndices().size(), 1u);
    Steps(solver, 10);
    // Called by hand because no frame runs here. This call brings the mesh up to the particles'
    // current places.
    body->LateUpdate();
    auto* filter = object->GetComponent<Render::MeshFilter>();
    ASSERT_NE(filter->SharedMesh(), mesh) << "the body deforms a mesh of its own";
    float meshY = filter->SharedMesh()->GetBounds().Center.y;
    // The object is given no pose of its own, so heights in the mesh's space and in the world can
    // be compared directly.
    EXPECT_NEAR(meshY, body->CenterOfMass().y, 0.03f);
    // Ten steps are 0.2 s, in which free fall under earthly gravity covers about 0.5 * 9.81 * 0.04
    // = 0.2.
    EXPECT_LT(meshY, -0.1f) << "it fell with the particles";
}

TEST_F(SolverTest, BadInputIsRefusedClearly) {
    auto* solver = NewSolver();
    auto* body = NewBody(solver, {0, 0, 0}, 2);
    int index = body->ParticleIndices()[0];
    const float nan = std::nanf("");
    EXPECT_THROW(solver->SetPosition(index, {nan, 0, 0, 0}), ArgumentException);
    EXPECT_THROW(solver->SetExternalForce(index, {0, INFINITY, 0, 0}), ArgumentException);
    EXPECT_THROW(solver->SetPrincipalRadii(index, {0, 0, 0, 0}), ArgumentException);
    EXPECT_THROW(solver->SetInverseMass(index, -1.0f), ArgumentException);
    // Valid indices end at ParticleCount() - 1, so the count itself is the first one refused.
    EXPECT_THROW(solver->Position(solver->ParticleCount()), ArgumentOutOfRangeException);
    EXPECT_THROW(solver->Velocity(-1), ArgumentOutOfRangeException);
    EXPECT_THROW(SoftBodyBlueprint::FromCluster({{0, 0, 0}}, -0.1f), ArgumentException);
    EXPECT_THROW(SoftBodyBlueprint::FromCluster({}, 0.1f), ArgumentException);
    EXPECT_THROW(SoftBodyBlueprint::FromMesh(Render::Mesh(), 0.1f), ArgumentException);
    auto handMade = std::make_shared<SoftBodyBlueprint>();
    // Rest positions alone are not enough: a blueprint filled in by hand also needs cluster tables
    // that agree with them.
    handMade->RestPositions = {{0, 0, 0}, {0.1f, 0, 0}};
    EXPECT_THROW(body->SetBlueprint(handMade), ArgumentException) << "no cluster tables";
    // One cluster that spans member entries 0 and 1. Entry 1 names particle 7, while only
    // particles 0 and 1 exist.
    handMade->ClusterStarts = {0, 2};
    handMade->ClusterMembers = {0, 7};
    EXPECT_THROW(body->SetBlueprint(handMade), ArgumentException) << "a member past the particles";
    // Replaces the broken tables with ones that fit the two positions, after which the same
    // blueprint is accepted.
    handMade->BuildClusters();
    EXPECT_NO_THROW(body->SetBlueprint(handMade));
    EXPECT_THROW(NewEmitter(solver, {0, 0, 0})->SetParticleRadius(0.0f), ArgumentException);
    // Particle 0 of a side-2 lattice sits at -0.05 on each axis. Still finding it there shows that
    // the refused NaN position was not partly written.
    EXPECT_EQ(solver->Position(index), glm::vec4(glm::vec3(-0.05f), 0.0f)) << "a refused write changes nothing";

    // A body that does not fit is refused when it is switched on, and the solver goes on.
    SolverSettings small;
    // The body below needs 27 places. It must be refused as a whole, leaving no particles behind
    // and not the first ten.
    small.Capacity = 10;
    auto* tight = NewSolver(small);
    NewBody(tight, {0, 0, 0}, 3);
    // Exactly one entry: the bad calls above threw straight to their caller, while this failure
    // happens during activation and is logged instead.
    EXPECT_EQ(World.CountEngineLog(LogType::Exception), 1) << "the refusal reaches the error pipeline";
    EXPECT_EQ(tight->ActiveParticleCount(), 0);
    EXPECT_NO_THROW(Steps(tight, 1));
}

TEST_F(SolverTest, AValueThatIsNotFiniteInsideAStepStaysWithItsParticle) {
    auto* solver = NewSolver();
    auto* body = NewBody(solver, {0, 0, 0}, 2);
    // A collider whose pose broke: the solver leaves it out rather than spreading its NaN.
    auto* broken = SceneObject::Create("Broken");
    broken->GetTransform().SetLocalScale(glm::vec3(std::nanf("")));
    broken->AddComponent<SolverCollider>()->Size = glm::vec3(1.0f);
    Steps(solver, 5);
    // NaN spreads through every sum it enters, so a single contact worked out from the broken pose
    // would show up in these positions.
    for (int index : body->ParticleIndices()) {
        glm::vec4 p = solver->Position(index);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
}

// ---- colliders, contacts and queries -----------------------------------------------------------

TEST_F(SolverTest, ContactsMatchABruteForceDistanceAndNameTheirColliders) {
    SolverSettings settings;
    settings.Gravity = glm::vec3(0.0f);
    auto* solver = NewSolver(settings);
    auto* box = StaticBox("Box", {0, 0, 0}, {1, 1, 1});
    auto* ballObject = SceneObject::Create("Head");
    ballObject->GetTransform().SetPosition({3, 0, 0});
    auto* head = SolverCollider::MakeSphere(*ballObject, 0.4f);
    auto* emitter = NewEmitter(solver, {0, 0, 0}, 0.02f);
    // The fixed seed repeats the same cloud on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-0.7f, 0.7f);
    std::vector<int> indices;
    for (int k = 0; k < 200; ++k) {
        // Odd entries scatter around the box and even ones around the sphere. A spread of 0.7
        // against a half width of 0.5 and a radius of 0.4 puts points both inside and outside
        // each.
        glm::vec3 centre = k % 2 ? glm::vec3(0.0f) : glm::vec3(3, 0, 0);
        indices.push_back(emitter->EmitParticle(centre + glm::vec3(spread(random), spread(random), spread(random))));
    }
    // A fresh step's contacts are those of its final positions: freeze them to compare.
    for (int index : indices) solver->SetInverseMass(index, 0.0f);
    int raised = 0;
    std::vector<SolverContact> seen;
    solver->OnCollision().Add(Delegate<void(ParticleSolver&, std::span<const SolverContact>)>(
        [&](ParticleSolver&, std::span<const SolverContact> contacts) {
            ++raised;
            // Copied out of the span, because the comparison happens after the step has returned.
            seen.assign(contacts.begin(), contacts.end());
        }));
    Steps(solver, 1);
    ASSERT_EQ(raised, 1);

    const float report = settings.ContactReportDistance;
    int expected = 0;
    for (int index : indices) {
        glm::vec3 p(solver->Position(index));
        float radius = solver->PrincipalRadii(index).x;
        // Brute force: the box by clamping, the sphere by its centre.
        glm::vec3 clamped = glm::clamp(p, glm::vec3(-0.5f), glm::vec3(0.5f));
        // Clamping leaves a point inside the box unchanged, and its distance is then minus the
        // depth below the nearest face: (0.4, 0, 0) gives -0.1. Outside, (0.6, 0, 0) clamps to
        // (0.5, 0, 0) and gives 0.1.
        float boxDistance = clamped == p ? -std::min({0.5f - std::abs(p.x), 0.5f - std::abs(p.y), 0.5f - std::abs(p.z)})
                                         : glm::distance(p, clamped);
        float sphereDistance = glm::distance(p, glm::vec3(3, 0, 0)) - 0.4f;
        for (auto [distance, isBox] : {std::pair{boxDistance, true}, std::pair{sphereDistance, false}}) {
            // Contacts are measured from the particle's surface and not its centre, so the radius
            // comes off before the limit is applied.
            if (distance - radius > report) continue;
            ++expected;
            auto found = std::ranges::find_if(seen, [&](const SolverContact& c) {
                // BodyB is a collider handle, not an object, so the owner has to be looked up
                // through the solver.
                auto* owner = solver->GetColliderHandle(c.BodyB).OwnerObject();
                return c.BodyA == index && owner == (isBox ? box : ballObject);
            });
            ASSERT_NE(found, seen.end()) << "particle " << index << " at distance " << distance - radius;
            EXPECT_NEAR(found->Distance, distance - radius, 1e-4f);
            // The contact point must belong to the collider: clamping it to the box may not move
            // it, and for the sphere it has to lie 0.4 from the centre.
            if (isBox) EXPECT_LT(glm::length(glm::clamp(found->Point, -0.5f, 0.5f) - found->Point), 1e-4f);
            else EXPECT_NEAR(glm::distance(found->Point, glm::vec3(3, 0, 0)), 0.4f, 1e-4f);
        }
    }
    // Each expected contact was found above, so equal counts also rule out extra ones.
    EXPECT_EQ(static_cast<int>(seen.size()), expected);
    // Keeps the comparison from passing on an almost empty set.
    EXPECT_GT(expected, 20);
    // Contacts come grouped by collider, and by particle index within each collider.
    EXPECT_TRUE(std::ranges::is_sorted(seen, [](auto& a, auto& b) { return std::tie(a.BodyB, a.BodyA) < std::tie(b.BodyB, b.BodyA); }));

    // A destroyed collider leaves an empty handle; switched off, a solver collider reports nothing.
    int boxHandle = -1;
    for (int h = 0; h < solver->ColliderHandleCount(); ++h)
        if (solver->GetColliderHandle(h).OwnerObject() == box) boxHandle = h;
    ASSERT_GE(boxHandle, 0);
    DestroyImmediate(box);
    // The slot outlives its collider, so an old handle number can still be asked and answers with
    // no owner.
    EXPECT_EQ(solver->GetColliderHandle(boxHandle).Owner(), nullptr);
    head->SetEnabled(false);
    Steps(solver, 1);
    // The list was full after the first step. Finding it empty means the event was raised again
    // with no contacts, not that it was skipped.
    EXPECT_TRUE(seen.empty());
}

TEST_F(SolverTest, ParticlesRestOnAKinematicBodyThatMoves) {
    auto* solver = NewSolver();
    auto* lift = StaticBox("Lift", {0, 0, 0}, {2, 0.2f, 2});
    // Moved by its transform alone: the particles must follow the body, and may not push it.
    lift->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* body = NewBody(solver, {0, 0.3f, 0}, 3);
    Steps(solver, 40);
    for (int k = 0; k < 50; ++k) {
        // Rises 0.01 per step of 0.02 s, which is 0.5 per second, and ends at 0.49.
        lift->GetTransform().SetPosition({0, 0.01f * k, 0});
        Steps(solver, 1);
    }
    // The lift's top ends at 0.49 + 0.1 = 0.59, since the box is 0.2 high. Centres at rest would
    // be one radius above that, so the bound only asks that none is inside.
    for (int index : body->ParticleIndices()) EXPECT_GT(solver->Position(index).y, 0.49f + 0.1f) << "carried up, never inside";
}

TEST_F(SolverTest, TheSphereQueryMatchesBruteForceUnderATransform) {
    SolverSettings settings;
    settings.Gravity = glm::vec3(0.0f);
    auto* solver = NewSolver(settings);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    std::vector<glm::vec3> points;
    for (int k = 0; k < 300; ++k) points.push_back({spread(random), spread(random), spread(random)});
    auto* object = SceneObject::Create("Cloud");
    object->SetActive(false);
    auto* body = object->AddComponent<SoftBody>();
    body->SetSolver(solver);
    // The object stays at the origin unturned, so particle k lies at points[k], which the brute
    // force below relies on. No step runs: the query has to see particles straight after
    // activation.
    body->SetBlueprint(SoftBodyBlueprint::FromCluster(points, 0.02f, 0.01f));
    // Category 2, which the query also uses. The particles moved to category 5 further down get
    // the mask 0xFFFF & ~4 = 0xFFFB, which leaves category 2 out.
    body->SetFilter(Filters::Make(2));
    object->SetActive(true);
    // A third of the particles belong to another category and never meet the query.
    for (size_t k = 0; k < points.size(); k += 3) solver->SetFilter(body->ParticleIndices()[k], Filters::Make(5, 0xFFFF & ~(1u << 2)));

    // The cases are a bare point with some reach, a sphere turned and scaled unevenly, and a
    // sphere with no reach beyond its surface.
    struct Case {
        QueryTransform Transform;
        float Size, Offset, MaxDistance;
    };
    const Case cases[] = {
        {{{0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1}}, 0.0f, 0.0f, 0.3f},
        {{{0.2f, -0.1f, 0.3f}, glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))), {2, 0.5f, 1}}, 0.1f, 0.05f, 0.2f},
        {{{0.5f, 0.5f, 0.5f}, glm::quat(1, 0, 0, 0), {1, 1, 1}}, 0.4f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        QueryShape shape;
        shape.Center = {0.1f, 0, 0};
        // For a sphere just x counts, as the radius.
        shape.Size = {c.Size, 0, 0};
        shape.ContactOffset = c.Offset;
        shape.MaxDistance = c.MaxDistance;
        shape.Filter = Filters::Make(2);
        std::vector<QueryResult> results;
        solver->SpatialQuery(shape, c.Transform, results);
        // Scale first, then turn, then move; another order would misplace the centre in the second
        // case, where the scale is uneven.
        glm::vec3 centre = c.Transform.Position + c.Transform.Rotation * (c.Transform.Scale * shape.Center);
        // An unevenly scaled sphere stays a sphere and takes the largest component: 0.1 under a
        // scale of (2, 0.5, 1) becomes 0.2.
        float radius = c.Size * 2.0f; // the largest scale component is 2 or 1
        if (c.Transform.Scale == glm::vec3(1.0f)) radius = c.Size;
        std::vector<int> expected;
        for (size_t k = 0; k < points.size(); ++k) {
            if (k % 3 == 0) continue;
            // The gap lies between two surfaces, so the query's radius and the particle's 0.02
            // both come off the distance between centres.
            float gap = glm::distance(points[k], centre) - radius - 0.02f;
            if (gap <= c.Offset + c.MaxDistance) expected.push_back(body->ParticleIndices()[k]);
        }
        std::vector<int> got;
        for (const auto& result : results) {
            // A result names a simplex. Its first entry in the simplex table is the particle.
            got.push_back(solver->Simplices()[static_cast<size_t>(solver->SimplexStart(result.SimplexIndex))]);
            EXPECT_LE(result.Distance, c.Offset + c.MaxDistance);
        }
        // Order counts too: the results must come in the order of the body's particles, with none
        // twice.
        EXPECT_EQ(got, expected);
        EXPECT_FALSE(expected.empty());
    }
}

// ---- stepping and determinism ------------------------------------------------------------------

namespace {

// Pours fluid onto a box, drops a soft body beside it and returns every particle's state.
std::vector<glm::vec4> RunScene() {
    // Local to the call, so each run starts from a new world and carries nothing over from the one
    // before.
    Testing::HeadlessWorld world;
    auto* solverObject = SceneObject::Create("Solver");
    auto* solver = solverObject->AddComponent<ParticleSolver>();
    auto* floor = SceneObject::Create("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(glm::vec3(3, 1, 3));
    auto* nozzle = SceneObject::Create("Nozzle");
    nozzle->SetActive(false);
    nozzle->GetTransform().SetPosition({0, 0.8f, 0});
    // Turns the nozzle's +Z to about (0, -0.98, 0.17), so the fluid falls at a slight slant and
    // not straight down.
    nozzle->GetTransform().SetRotation(glm::angleAxis(glm::radians(80.0f), glm::vec3(1, 0, 0)));
    auto* shape = nozzle->AddComponent<EmitterShape>();
    shape->Size = 0.2f;
    auto* emitter = nozzle->AddComponent<ParticleEmitter>();
    emitter->SetSolver(solver);
    emitter->SetSpeed(3.0f);
    nozzle->SetActive(true);
    auto* bodyObject = SceneObject::Create("Body");
    bodyObject->SetActive(false);
    bodyObject->GetTransform().SetPosition({0.3f, 0.5f, 0});
    auto* body = bodyObject->AddComponent<SoftBody>();
    body->SetSolver(solver);
    std::vector<glm::vec3> points;
    // Counts through a 3 by 3 by 3 block with x fastest: k = 14 gives (2, 1, 1) * 0.1.
    for (int k = 0; k < 27; ++k) points.push_back(glm::vec3(k % 3, (k / 3) % 3, k / 9) * 0.1f);
    body->SetBlueprint(SoftBodyBlueprint::FromCluster(points, 0.05f));
    bodyObject->SetActive(true);
    for (int k = 0; k < 40; ++k) solver->Step(Step, 2);
    std::vector<glm::vec4> state;
    // Two entries per particle: even places hold positions and odd ones velocities.
    for (int i = 0; i < solver->ParticleCount(); ++i) {
        state.push_back(solver->Position(i));
        state.push_back(solver->Velocity(i));
    }
    return state;
}

} // namespace

TEST(SolverDeterminism, TwoEqualRunsGiveEqualParticles) {
    auto first = RunScene();
    auto second = RunScene();
    // More than 200 entries means at least 101 particles. The body brings 27, so the emitter must
    // have poured the rest for the comparison to mean anything.
    ASSERT_GT(first.size(), 200u);
    ASSERT_EQ(first.size(), second.size());
    for (size_t k = 0; k < first.size(); ++k) ASSERT_EQ(first[k], second[k]) << "entry " << k;
}

namespace {

// A block of fluid larger than one batch of the parallel loops, falling into a tank.
std::vector<glm::vec4> RunLargePool() {
    Testing::HeadlessWorld world;
    auto* solver = SceneObject::Create("Solver")->AddComponent<ParticleSolver>();
    auto* floor = SceneObject::Create("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(glm::vec3(3, 1, 3));
    auto* nozzle = SceneObject::Create("Nozzle");
    nozzle->SetActive(false);
    nozzle->AddComponent<EmitterShape>();
    auto* emitter = nozzle->AddComponent<ParticleEmitter>();
    emitter->SetSolver(solver);
    emitter->SetMaxParticles(3000);
    nozzle->SetActive(true);
    // Layers of 16 by 16 = 256, filled along x, then z, then y. The 2600 particles make ten full
    // layers and 40 in an eleventh.
    for (int k = 0; k < 2600; ++k) emitter->EmitParticle(glm::vec3(k % 16, k / 256, (k / 16) % 16) * 0.1f + glm::vec3(0, 0.06f, 0));
    for (int k = 0; k < 3; ++k) solver->Step(Step);
    std::vector<glm::vec4> state;
    for (int i = 0; i < solver->ParticleCount(); ++i) state.push_back(solver->Position(i));
    return state;
}

} // namespace

TEST(SolverDeterminism, AStepIsTheSameOnOneThreadAndOnAll) {
    auto parallel = RunLargePool();
    std::vector<glm::vec4> serial;
    {
        // The limit holds until the brace closes. The first run has already finished by then with
        // all threads allowed.
        Jobs::ThreadLimit one(1);
        serial = RunLargePool();
    }
    ASSERT_EQ(parallel.size(), 2600u);
    // Equal, not near: floating-point sums depend on their order, so work split among threads must
    // still be added up in one fixed order.
    ASSERT_EQ(parallel, serial);
}

// The grid's counting sort, handed to the threads for large counts, keeps each bucket's entries
// in their given order, as the one-thread sort does: crowded cells and buckets shared by cells.
TEST(SolverDeterminism, TheGridSortsTheSameOnOneThreadAndOnAll) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> spread(-3.0f, 3.0f);
    std::vector<glm::vec3> points;
    // Each third point is shrunk into a cube from -0.15 to 0.15, which crowds about 10,000 of them
    // into a few cells of size 0.2. The others spread over -3 to 3.
    for (int k = 0; k < 30000; ++k) points.push_back(k % 3 == 0 ? glm::vec3(spread(random), spread(random), spread(random)) * 0.05f
                                                                 : glm::vec3(spread(random), spread(random), spread(random)));
    std::vector<int> particles(points.size());
    // Listed backwards, starting with 29999, so that the given order and the order of particle
    // numbers cannot be mistaken for each other.
    for (size_t k = 0; k < particles.size(); ++k) particles[k] = static_cast<int>(particles.size() - 1 - k);
    Engine::Solver::Detail::HashGrid all, one;
    all.Build(0.2f, particles, points.data());
    {
        Jobs::ThreadLimit limit(1);
        one.Build(0.2f, particles, points.data());
    }
    ASSERT_EQ(all.Count(), 30000);
    const auto a = all.Order(), b = one.Order();
    ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end()));
    // Within a cell the entries keep their given order.
    for (int s = 1; s < one.Count(); ++s) {
        // Neighbouring entries may share a bucket yet belong to different cells, so only pairs
        // from one cell are compared. Rising values in a list given backwards show that Order()
        // holds places in that list, not particle numbers.
        if (one.CellOf(one.Position(s)) == one.CellOf(one.Position(s - 1))) {
            ASSERT_LT(b[static_cast<size_t>(s - 1)], b[static_cast<size_t>(s)]);
        }
    }
}

namespace {

// A clump packed far tighter than rest density (more neighbours than a list holds, and pairs at
// the same place) bursting apart beside a pool; every particle's state afterwards.
std::vector<glm::vec4> RunClump() {
    Testing::HeadlessWorld world;
    auto* solver = SceneObject::Create("Solver")->AddComponent<ParticleSolver>();
    auto* floor = SceneObject::Create("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(glm::vec3(3, 1, 3));
    auto* nozzle = SceneObject::Create("Nozzle");
    nozzle->SetActive(false);
    nozzle->AddComponent<EmitterShape>();
    auto* emitter = nozzle->AddComponent<ParticleEmitter>();
    emitter->SetSolver(solver);
    emitter->SetMaxParticles(1000);
    nozzle->SetActive(true);
    // A 5 by 5 by 5 block spaced 0.02 apart, a fifth of the spacing the pool below gets.
    for (int k = 0; k < 125; ++k) emitter->EmitParticle(glm::vec3(k % 5, (k / 5) % 5, k / 25) * 0.02f + glm::vec3(0, 0.3f, 0));
    // The first five of these fall exactly on the clump's first row, which gives pairs at distance
    // zero with no direction to push along.
    for (int k = 0; k < 10; ++k) emitter->EmitParticle(glm::vec3(0.02f * k, 0.3f, 0.0f));
    for (int k = 0; k < 400; ++k) emitter->EmitParticle(glm::vec3(k % 10, k / 100, (k / 10) % 10) * 0.1f + glm::vec3(0.3f, 0.05f, 0));
    std::vector<glm::vec4> state;
    // Records the state after every step and not just the last, so two runs that part and meet
    // again still differ.
    for (int k = 0; k < 8; ++k) {
        solver->Step(Step);
        for (int i = 0; i < solver->ParticleCount(); ++i) {
            state.push_back(solver->Position(i));
            state.push_back(solver->Velocity(i));
        }
    }
    return state;
}

bool SameBits(const std::vector<glm::vec4>& a, const std::vector<glm::vec4>& b) {
    // Stricter than ==, which takes 0 and -0 as equal, and it also accepts a NaN that has the same
    // bits on both sides. The sizes are compared first because memcmp reads the same length from
    // both.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(glm::vec4)) == 0;
}

} // namespace

// A seeded run repeats on a processor without 256-bit vectors: the portable build of the pair
// loops gives the wide build's bits.
TEST(SolverDeterminism, TheWideAndThePortablePairLoopsGiveTheSameBits) {
    namespace Pairs = Engine::Solver::Detail::PairKernels;
    if (!Pairs::UseWide()) GTEST_SKIP() << "this processor runs only the portable build";
    const std::vector<std::vector<glm::vec4> (*)()> scenes{RunScene, RunLargePool, RunClump};
    std::vector<std::vector<glm::vec4>> wide;
    // All wide runs must be finished before the switch below, which applies to every later solver
    // step in the process.
    for (auto scene : scenes) wide.push_back(scene());
    Pairs::AllowWide(false);
    // Its destructor turns the wide loops back on however the test ends, even by an exception, so
    // later tests do not run on the portable build unnoticed.
    struct Restore {
        ~Restore() { Engine::Solver::Detail::PairKernels::AllowWide(true); }
    } restore;
    for (size_t k = 0; k < scenes.size(); ++k) {
        const auto portable = scenes[k]();
        EXPECT_GT(portable.size(), 200u);
        EXPECT_TRUE(SameBits(wide[k], portable)) << "scene " << k;
    }
}

namespace {

// Two soft bodies falling onto a floor and onto each other: a small one, whose shape matching
// runs on the calling thread, and one of 4,096 particles (about 10,000 cluster entries), whose
// clusters and members are handed to the workers when there are any.
std::vector<glm::vec4> RunBodies() {
    Testing::HeadlessWorld world;
    auto* solver = SceneObject::Create("Solver")->AddComponent<ParticleSolver>();
    auto* floor = SceneObject::Create("Floor");
    floor->GetTransform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>(glm::vec3(4, 1, 4));
    auto body = [&](glm::vec3 position, int side) {
        auto* object = SceneObject::Create("Body");
        object->SetActive(false);
        object->GetTransform().SetPosition(position);
        object->GetTransform().SetRotation(glm::angleAxis(0.4f, glm::normalize(glm::vec3(1, 2, 0))));
        auto* soft = object->AddComponent<SoftBody>();
        soft->SetSolver(solver);
        std::vector<glm::vec3> points;
        // Starts at a corner and is not centred: with side 16 the points run from 0 to 1.5 on each
        // axis before the object's turn, which is therefore about that corner.
        for (int k = 0; k < side * side * side; ++k) points.push_back(glm::vec3(k % side, (k / side) % side, k / (side * side)) * 0.1f);
        soft->SetBlueprint(SoftBodyBlueprint::FromCluster(points, 0.05f));
        object->SetActive(true);
    };
    body({-0.8f, 0.1f, -0.8f}, 16);
    // Starts high above the large body, with its x and z over the large body's span.
    body({0.2f, 1.9f, 0.1f}, 4);
    for (int k = 0; k < 12; ++k) solver->Step(Step, 2);
    std::vector<glm::vec4> state;
    for (int i = 0; i < solver->ParticleCount(); ++i) {
        state.push_back(solver->Position(i));
        state.push_back(solver->Velocity(i));
    }
    return state;
}

} // namespace

TEST(SolverDeterminism, SoftBodiesStepTheSameOnOneThreadAndOnAll) {
    auto parallel = RunBodies();
    std::vector<glm::vec4> serial;
    {
        Jobs::ThreadLimit one(1);
        serial = RunBodies();
    }
    // 16 cubed plus 4 cubed particles with a position and a velocity each, 8320 entries in all, so
    // both bodies must have joined the solver.
    ASSERT_EQ(parallel.size(), 2u * (4096 + 64));
    // Compared one by one so that a failure names the first differing entry: entry k belongs to
    // particle k / 2.
    for (size_t k = 0; k < parallel.size(); ++k) ASSERT_EQ(parallel[k], serial[k]) << "entry " << k;
}

TEST_F(SolverTest, ParticlesLandOnEveryKindOfPhysicsColliderAndStayOutsideIt) {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    for (Kind kind : {Kind::Box, Kind::Sphere, Kind::Capsule, Kind::Mesh}) {
        Testing::HeadlessWorld world;
        auto* solver = NewSolver();
        auto* object = SceneObject::Create("Obstacle");
        // The tilt makes sure the collider's rotation is used: a solver that ignored it would let
        // particles into the raised side.
        object->GetTransform().SetRotation(glm::angleAxis(0.3f, glm::vec3(0, 0, 1)));
        // Each shape reaches 0.5 above its centre at the top (the tilt aside).
        switch (kind) {
        case Kind::Box: object->AddComponent<BoxCollider>(glm::vec3(1.0f)); break;
        case Kind::Sphere: object->AddComponent<SphereCollider>(0.5f); break;
        case Kind::Capsule: object->AddComponent<CapsuleCollider>(0.25f, 1.0f, CapsuleCollider::Axis::X); break;
        case Kind::Mesh: {
            Render::MeshBuilder builder;
            builder.Box(glm::vec3(0.0f), glm::vec3(1.0f), Color::White());
            object->AddComponent<MeshCollider>(builder.Build("Block"));
            break;
        }
        }
        auto* emitter = NewEmitter(solver, {0, 0, 0}, 0.03f);
        // Nine particles in a row from x = -0.2 to 0.2. Over the ten steps their speed alone
        // carries them 0.6 down, before gravity adds to it.
        for (int k = 0; k < 9; ++k) emitter->EmitParticle({-0.2f + 0.05f * k, 1.0f, 0.0f}, {0, -3.0f, 0});
        Steps(solver, 10);
        for (int index : emitter->ParticleIndices()) {
            glm::vec3 p(solver->Position(index));
            // Undoing the rotation is enough, because the obstacle stays at the origin with no
            // scale of its own.
            glm::vec3 local = glm::inverse(object->GetTransform().Rotation()) * p;
            // Grows outward: positive when the centre is outside the shape, negative when it is
            // inside.
            float inside = 0.0f;
            switch (kind) {
            case Kind::Box:
            case Kind::Mesh: {
                glm::vec3 d = glm::abs(local) - glm::vec3(0.5f);
                // The largest component decides: (0.1, 0.53, 0) gives (-0.4, 0.03, -0.5) and so
                // 0.03. Past an edge this is less than the true distance, so the check can only
                // get stricter.
                inside = std::max({d.x, d.y, d.z});
                break;
            }
            case Kind::Sphere: inside = glm::length(local) - 0.5f; break;
            // The capsule's core segment reaches 1.0 / 2 - 0.25 = 0.25 to each side. For (0.4,
            // 0.3, 0) the nearest core point is (0.25, 0, 0), and the distance is about 0.335 -
            // 0.25 = 0.085.
            case Kind::Capsule: inside = glm::length(local - glm::vec3(std::clamp(local.x, -0.25f, 0.25f), 0, 0)) - 0.25f; break;
            }
            // The centre must stay at least half a radius, 0.015, clear of the surface, so a
            // slight overlap passes but a particle on its way in does not.
            EXPECT_GT(inside, 0.03f * 0.5f) << "shape " << static_cast<int>(kind) << ", particle " << index << " went in";
            EXPECT_GT(p.y, -0.1f) << "shape " << static_cast<int>(kind) << ", particle " << index << " fell through";
        }
    }
}
