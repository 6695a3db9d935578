// One particle emitted at a world point with the system's shape on top, in either simulation
// space, and the material colour of a system's renderers.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "support/HeadlessWorld.h"

using namespace Engine;
using namespace Engine::Particles;

namespace {

// Each test gets a new fixture, and with it a new world, so systems made in one test do not reach
// the next.
class ParticlesEmitAtTest : public ::testing::Test {
protected:
    Testing::HeadlessWorld World;

    // Makes a system that emits only when told to, with particles that stand still, so a position
    // read later is the position of emission. The offset of 10 and the scale of 2 make world and
    // local coordinates differ, which exposes a mix-up of the two.
    ParticleSystem* MakeSystem(SimulationSpace space, float shapeRadius) {
        auto* object = SceneObject::Create("Splash");
        object->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
        object->GetTransform().SetLocalScale(glm::vec3(2.0f));
        auto* system = object->AddComponent<ParticleSystem>();
        system->Main().PlayOnEnable = false;
        system->Main().Space = space;
        system->Main().StartSpeed = 0.0f;
        system->Emission().RateOverTime = 0.0f;
        system->Shape().Type = ShapeType::Sphere;
        system->Shape().Radius = shapeRadius;
        return system;
    }
};

TEST_F(ParticlesEmitAtTest, OneParticleLeavesTheShapePlacedAtTheWorldPointInEitherSpace) {
    const glm::vec3 point{1.0f, 2.0f, 3.0f};
    for (auto space : {SimulationSpace::World, SimulationSpace::Local}) {
        auto* exact = MakeSystem(space, 0.0f);
        exact->EmitAt(point);
        ASSERT_EQ(exact->ParticleCount(), 1);
        // Stored positions are in the simulation space, so they are brought to world space before
        // comparing. In local space the point (1, 2, 3) is stored as (-4.5, 1, 1.5): the emitter's
        // 10 is taken off x, then all is halved.
        const glm::vec3 world = glm::vec3(exact->ParticlesToWorld() * glm::vec4(exact->Particles()[0].Position, 1.0f));
        EXPECT_NEAR(glm::distance(world, point), 0.0f, 1e-4f) << "a shape of no size emits at the point itself";

        // The shape's spread counts on top of the point, scaled with the emitter.
        auto* spread = MakeSystem(space, 0.5f);
        for (int i = 0; i < 20; ++i) spread->EmitAt(point);
        ASSERT_EQ(spread->ParticleCount(), 20);
        float farthest = 0.0f;
        for (const auto& particle : spread->Particles()) {
            const glm::vec3 at = glm::vec3(spread->ParticlesToWorld() * glm::vec4(particle.Position, 1.0f));
            farthest = std::max(farthest, glm::distance(at, point));
        }
        // With 20 draws from the sphere at least one must leave the centre, which shows that the
        // shape is not skipped when a point is given.
        EXPECT_GT(farthest, 0.01f);
        EXPECT_LE(farthest, 1.0f + 1e-4f) << "radius 0.5 at the emitter's scale of 2";
    }
}

TEST_F(ParticlesEmitAtTest, AFullSystemRefusesTheParticleAndRenderersKeepAMaterialColour) {
    auto* system = MakeSystem(SimulationSpace::World, 0.0f);
    system->Main().MaxParticles = 1;
    system->EmitAt({0.0f, 0.0f, 0.0f});
    // The first particle already fills the limit of one, so this call adds nothing and raises no
    // error.
    system->EmitAt({1.0f, 0.0f, 0.0f});
    EXPECT_EQ(system->ParticleCount(), 1);

    auto& renderer = system->Renderer();
    EXPECT_EQ(renderer.MaterialColor(), Color::White());
    renderer.SetMaterialColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(system->Renderer().MaterialColor(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The renderer's colour is kept apart from the particles, so setting it does not rewrite those
    // already alive.
    EXPECT_EQ(system->Particles()[0].Tint, Color::White()) << "the particles' own tints stay";
}

} // namespace
