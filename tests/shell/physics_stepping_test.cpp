/*
 * Drives two physics updaters through a headless world and checks when they step and with what
 * times. The engine updater takes stepping over from the physics world, whose step count and
 * automatic-simulation setting are read back between frames. The fluid updater calls solvers,
 * played in most fluid tests by a recorder that turns the calls into text, so that order and times
 * can be compared as a list. World.Tick(count, seconds) runs the frames, so the frame lengths
 * given decide how much time gathers towards the 0.02 s step. The last test uses the real particle
 * solver with a soft body.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/loop/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"
#include "shell/physics/EnginePhysicsUpdater.h"
#include "shell/physics/FluidPhysicsUpdater.h"
#include "engine/solver/ParticleSolver.h"
#include "engine/solver/SoftBody.h"
#include "support/HeadlessWorld.h"

using namespace App::Runtime::Physics;

namespace {

// The doubles come before the int because the formats used here take them in that order. snprintf
// ignores arguments that a format does not use, so "begin %.4f" may leave b and c at their
// defaults.
std::string Format(const char* format, double a, double b = 0.0, int c = 0) {
    char text[96];
    std::snprintf(text, sizeof(text), format, a, b, c);
    return text;
}

class RecordingSolver : public ParticleSolver {
public:
    void PrepareFrame() override { Calls.push_back("prepare"); }
    void BeginStep(float stepTime) override { Calls.push_back(Format("begin %.4f", stepTime)); }
    void Substep(float stepTime, float substepTime, int substepsLeft) override {
        Calls.push_back(Format("substep %.4f %.4f %d", stepTime, substepTime, substepsLeft));
    }
    void EndStep(float substepTime) override { Calls.push_back(Format("end %.4f", substepTime)); }
    void Interpolate(float stepTime, float accumulatedTime) override {
        Calls.push_back(Format("interpolate %.4f %.4f", stepTime, accumulatedTime));
    }
    int Steps() const {
        int steps = 0;
        // The bool adds 0 or 1, so a step counts once however many substeps it ran.
        for (const auto& call : Calls) steps += call.starts_with("begin");
        return steps;
    }
    std::vector<std::string> Calls;
};

class PhysicsSteppingTest : public ::testing::Test {
protected:
    Engine::PhysicsWorld& Physics() { return Engine::PhysicsWorld::Current(); }

    EnginePhysicsUpdater* NewEngineUpdater() {
        return Engine::SceneObject::Create("EnginePhysicsUpdater")->AddComponent<EnginePhysicsUpdater>();
    }

    // Hands the recorder back through the reference, so that a test can read its Calls, and
    // registers it with the updater.
    FluidPhysicsUpdater* NewFluidUpdater(RecordingSolver*& solver) {
        auto* object = Engine::SceneObject::Create("FluidPhysicsUpdater");
        solver = object->AddComponent<RecordingSolver>();
        auto* updater = object->AddComponent<FluidPhysicsUpdater>();
        updater->AddSolver(solver);
        return updater;
    }

    Testing::HeadlessWorld World; // fixed step 0.02 s
};

} // namespace

TEST_F(PhysicsSteppingTest, FramesLongerThanTheStepAdvanceOneStepEachAndDropTheRest) {
    auto* updater = NewEngineUpdater();
    EXPECT_FALSE(Physics().AutoSimulation());
    for (int frame = 1; frame <= 5; ++frame) {
        World.Tick(1, 0.05f);
        EXPECT_EQ(Physics().StepCount(), frame) << "one 0.02 s step per 0.05 s frame, none by the engine itself";
        // After a 0.05 s frame and one step, 0.03 s is left, which would hold another step.
        // Staying below 0.02 shows that the excess was not carried over.
        EXPECT_LT(updater->AccumulatedTime(), 0.02f);
    }
}

TEST_F(PhysicsSteppingTest, ShortFramesStepTheEngineOnTheFrameTheStepIsReachedAndTheFluidOneLater) {
    NewEngineUpdater();
    RecordingSolver* solver = nullptr;
    NewFluidUpdater(solver);
    std::vector<long long> engineSteps;
    std::vector<int> fluidSteps;
    for (int frame = 1; frame <= 6; ++frame) {
        World.Tick(1, 0.01f);
        engineSteps.push_back(Physics().StepCount());
        fluidSteps.push_back(solver->Steps());
    }
    EXPECT_EQ(engineSteps, (std::vector<long long>{0, 1, 1, 2, 2, 3}));
    // The fluid updater looks at the time gathered before the current frame. The 0.02 s is
    // complete after frame 2, so the steps fall in frames 3 and 5.
    EXPECT_EQ(fluidSteps, (std::vector<int>{0, 0, 1, 1, 2, 2}));
}

TEST_F(PhysicsSteppingTest, AFluidStepRunsItsSubstepsInOrder) {
    RecordingSolver* solver = nullptr;
    auto* updater = NewFluidUpdater(solver);
    updater->SetSubsteps(3);
    World.Tick(1, 0.02f);
    // The first frame only gathers 0.02 s. Its calls are dropped so that the next list holds one
    // whole step.
    solver->Calls.clear();
    World.Tick(1, 0.015f);
    // The step uses up the 0.02 s held, then the frame's own 0.015 s is added before Interpolate.
    // Each substep lasts 0.02 / 3 = 0.0067 s, and the last argument counts down to 1.
    EXPECT_EQ(solver->Calls, (std::vector<std::string>{"prepare", "begin 0.0200", "substep 0.0200 0.0067 3",
                                                       "substep 0.0200 0.0067 2", "substep 0.0200 0.0067 1", "end 0.0067",
                                                       "interpolate 0.0200 0.0150"}));
    solver->Calls.clear();
    World.Tick(1, 0.01f);
    // The 0.015 s held is less than a step, so the frame only adds to it: 0.015 + 0.01 = 0.025.
    EXPECT_EQ(solver->Calls, (std::vector<std::string>{"interpolate 0.0200 0.0250"})) << "no step below one fixed step";

    updater->SetSubsteps(0);
    solver->Calls.clear();
    World.Tick(1, 0.01f);
    // The 0.025 s held pays for one step and leaves 0.005, and this frame's 0.01 makes it 0.015.
    EXPECT_EQ(solver->Calls, (std::vector<std::string>{"prepare", "begin 0.0200", "substep 0.0200 0.0200 1", "end 0.0200",
                                                       "interpolate 0.0200 0.0150"}))
        << "substeps below 1 count as 1";
}

TEST_F(PhysicsSteppingTest, DestroyingTheUpdaterRestoresTheSettingFoundAtItsCreation) {
    for (bool before : {true, false}) {
        // Must come before the updater is created, because creation both remembers the setting and
        // turns it off.
        Physics().SetAutoSimulation(before);
        auto* updater = NewEngineUpdater();
        EXPECT_EQ(updater->AutoSimulationFound(), before);
        EXPECT_FALSE(Physics().AutoSimulation());
        Engine::Destroy(&updater->GetSceneObject());
        World.Tick();
        EXPECT_EQ(Physics().AutoSimulation(), before);
    }
}

TEST_F(PhysicsSteppingTest, ASecondUpdaterNeitherStepsTwiceNorHandsSteppingBackEarly) {
    auto* first = NewEngineUpdater();
    auto* second = NewEngineUpdater();
    World.Tick(3, 0.05f);
    // Two updaters over three frames still give three steps, not six.
    EXPECT_EQ(Physics().StepCount(), 3);

    Engine::Destroy(&first->GetSceneObject());
    World.Tick(1, 0.05f);
    EXPECT_FALSE(Physics().AutoSimulation()) << "the other updater still steps";
    EXPECT_EQ(Physics().StepCount(), 4);

    Engine::Destroy(&second->GetSceneObject());
    World.Tick(1, 0.05f);
    EXPECT_TRUE(Physics().AutoSimulation());
    World.Tick(1, 0.05f);
    // A lower bound, because the number of steps the engine takes by itself in a 0.05 s frame is
    // not what is tested.
    EXPECT_GE(Physics().StepCount(), 6) << "the engine steps by itself again";
}

TEST_F(PhysicsSteppingTest, ADestroyedSolverIsNoLongerStepped) {
    RecordingSolver* solver = nullptr;
    auto* updater = NewFluidUpdater(solver);
    auto* other = Engine::SceneObject::Create("other")->AddComponent<RecordingSolver>();
    updater->AddSolver(other);
    updater->AddSolver(other);
    EXPECT_EQ(updater->SolverCount(), 2) << "a solver is held once";
    // Destroys the component without telling the updater, which has to drop it from its list by
    // itself.
    Engine::Destroy(other);
    World.Tick(3, 0.02f);
    EXPECT_EQ(updater->SolverCount(), 1);
    EXPECT_EQ(solver->Steps(), 2);
}

TEST_F(PhysicsSteppingTest, TheFluidUpdaterStepsTheParticleSolverInTheFrameLoop) {
    auto* object = Engine::SceneObject::Create("Solver");
    auto* solver = object->AddComponent<Engine::Solver::ParticleSolver>();
    auto* updater = object->AddComponent<FluidPhysicsUpdater>();
    updater->AddSolver(solver);
    auto* bodyObject = Engine::SceneObject::Create("Body");
    // Kept inactive while it is set up, so that position, solver and blueprint are all in place
    // when the body becomes active.
    bodyObject->SetActive(false);
    bodyObject->GetTransform().SetPosition({0, 1, 0});
    auto* body = bodyObject->AddComponent<Engine::Solver::SoftBody>();
    body->SetSolver(solver);
    body->SetBlueprint(Engine::Solver::SoftBodyBlueprint::FromCluster({{0, 0, 0}, {0.1f, 0, 0}}, 0.05f));
    bodyObject->SetActive(true);
    World.Tick(10, 0.02f);
    EXPECT_EQ(solver->StepCount(), 9) << "the first frame only gathers time";
    // The body maps its own particle 0 to an index in the solver. That particle starts at y = 1,
    // so a smaller value shows that it fell.
    EXPECT_LT(solver->RenderablePosition(body->ParticleIndices()[0]).y, 1.0f);
}
