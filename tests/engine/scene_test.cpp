/*
 * Checks scene objects, components, transforms, the frame loop and the keyboard in a headless
 * world that advances only when a test calls Tick. Most scene cases attach components whose hooks
 * write "tag:hook" strings into a shared journal, so a whole lifecycle can be compared as one
 * ordered list. The fixture points that journal at its own vector before each body and unhooks it
 * afterwards. Destroy and LoadScene are requests that a later Tick carries out, which is why
 * checks stand on both sides of one.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "support/HeadlessWorld.h"
#include "engine/loop/Time.h"
#include "engine/scene/Scene.h"

using namespace Engine;

namespace {

// Null outside the fixture's test bodies, and Note then does nothing. Being global, it reaches
// components that a scene callback creates without a test handing them the vector.
std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : Tag(std::move(tag)) {}
    std::string Tag;
    int Value = 0;
    // Stays -1 until OnCreate copies Value, so a test can tell a hook that never ran from one that
    // ran too early and saw 0.
    int ValueSeenAtCreate = -1;
    int Updates = 0;
    bool ThrowOnUpdate = false;

    void Note(const std::string& what) {
        if (journal) journal->push_back(Tag + ":" + what);
    }
    void OnCreate() override {
        ValueSeenAtCreate = Value;
        Note("create");
    }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    // Counts and journals before it throws, so a failing update still leaves its trace.
    void Update() override {
        ++Updates;
        Note("update");
        if (ThrowOnUpdate) throw InvalidOperationException("update failed");
    }
    void LateUpdate() override { Note("late"); }
    void OnDestroy() override { Note("destroy"); }
};

class Other : public Component {};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &Journal; }
    // Members are destroyed in reverse order, Journal before World. Clearing the pointer first
    // keeps any hook that runs while the world goes down from writing into a dead vector.
    void TearDown() override { journal = nullptr; }
    Testing::HeadlessWorld World;
    std::vector<std::string> Journal;
};

} // namespace

TEST_F(SceneTest, HooksRunInLifecycleOrder) {
    auto* object = SceneObject::Create("a");
    auto* recorder = object->AddComponent<Recorder>();
    // The handle watches the component without keeping it alive: once the component is gone it
    // compares equal to null, and access throws instead of touching freed memory.
    Ref<Recorder> handle(recorder);
    World.Tick();
    Destroy(object);
    EXPECT_TRUE(handle.IsAlive()) << "destroy waits for the end of the frame";
    World.Tick();
    EXPECT_FALSE(handle.IsAlive());
    EXPECT_TRUE(handle == nullptr);
    EXPECT_THROW(handle->Value = 1, NullReferenceException);
    // The frame that requested the destroy no longer updates the object.
    EXPECT_EQ(Journal, (std::vector<std::string>{"r:create", "r:enable", "r:update", "r:late", "r:disable", "r:destroy"}));
}

TEST_F(SceneTest, ConstructionHoldsHooksBackUntilValuesAreSet) {
    Recorder* recorder = nullptr;
    {
        // On an active object AddComponent would run create and enable at once. The scope holds
        // both back until its closing brace, so OnCreate finds the 7 written below and not the
        // default 0.
        ConstructionScope scope;
        recorder = SceneObject::Create("a")->AddComponent<Recorder>();
        recorder->Value = 7;
        EXPECT_TRUE(Journal.empty());
    }
    EXPECT_EQ(recorder->ValueSeenAtCreate, 7);
    EXPECT_EQ(Journal, (std::vector<std::string>{"r:create", "r:enable"}));
}

TEST_F(SceneTest, ActivationFollowsTheHierarchy) {
    auto* parent = SceneObject::Create("parent");
    auto* child = SceneObject::Create("child", parent);
    auto* hidden = SceneObject::Create("hidden", parent);
    // Must come before AddComponent: the object is then inactive when its component arrives, so no
    // hook of "hidden" reaches the first journal.
    hidden->SetActive(false);
    child->AddComponent<Recorder>("child");
    hidden->AddComponent<Recorder>("hidden");
    EXPECT_EQ(Journal, (std::vector<std::string>{"child:create", "child:enable"}))
        << "an inactive object's components are created when it first becomes active";
    Journal.clear();

    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(Journal, (std::vector<std::string>{"child:disable", "child:enable"}))
        << "a child inactive by itself stays untouched";
    Journal.clear();
    hidden->SetActive(true);
    EXPECT_EQ(Journal, (std::vector<std::string>{"hidden:create", "hidden:enable"}));
    Journal.clear();

    auto* recorder = child->GetComponent<Recorder>();
    // Disabling is journalled at once, before any frame. The Tick then updates only "hidden",
    // which is why "child" appears once in the list below.
    recorder->SetEnabled(false);
    World.Tick();
    EXPECT_EQ(recorder->Updates, 0);
    EXPECT_EQ(Journal, (std::vector<std::string>{"child:disable", "hidden:update", "hidden:late"}));
}

TEST_F(SceneTest, AFailingHookIsLoggedAndTheFrameGoesOn) {
    auto* failing = SceneObject::Create("a")->AddComponent<Recorder>("a");
    auto* healthy = SceneObject::Create("b")->AddComponent<Recorder>("b");
    failing->ThrowOnUpdate = true;
    // Two frames show that a throw does not switch the component off: it is called again, fails
    // again, and gives one log entry per frame.
    World.Tick(2);
    EXPECT_EQ(failing->Updates, 2);
    EXPECT_EQ(healthy->Updates, 2);
    ASSERT_EQ(World.CountEngineLog(LogType::Exception), 2);
    EXPECT_EQ(World.EngineLogEntries.back().Condition, "InvalidOperationException: update failed");
    EXPECT_FALSE(World.EngineLogEntries.back().StackTrace.empty());
}

TEST_F(SceneTest, DestroyImmediateAndComponentDestroy) {
    auto* object = SceneObject::Create("a");
    auto* recorder = object->AddComponent<Recorder>();
    object->AddComponent<Other>();
    // Destroying one component is deferred like destroying an object, and leaves the object and
    // its other components in place.
    Destroy(recorder);
    EXPECT_NE(object->GetComponent<Recorder>(), nullptr);
    World.Tick();
    EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(object->GetComponent<Other>(), nullptr);

    auto* child = SceneObject::Create("child", object);
    Ref<SceneObject> childRef(child);
    // Takes the children along and needs no Tick, so the handle and the root list are checked
    // straight away.
    DestroyImmediate(object);
    EXPECT_FALSE(childRef.IsAlive());
    EXPECT_TRUE(World.Scenes().ActiveScene().RootObjects().empty());
}

TEST_F(SceneTest, SingleLoadReplacesTheSceneButKeepsKeptObjects) {
    World.Scenes().RegisterScene("First", [](Scene&) { SceneObject::Create("first")->AddComponent<Recorder>("first"); });
    World.Scenes().RegisterScene("Second", [](Scene&) { SceneObject::Create("second"); });
    // Loads at once, so the objects made next belong beside "first", and the root list can be read
    // without a Tick.
    World.Scenes().LoadSceneNow("First");
    auto* kept = SceneObject::Create("kept");
    auto* keptChild = SceneObject::Create("keptChild", kept);
    // Asked for the child only, yet the parent survives as well: the names expected below hold
    // both "kept" and "keptChild".
    KeepAlive(keptChild);
    Ref<SceneObject> first(World.Scenes().ActiveScene().RootObjects().front());

    World.Scenes().LoadScene("Second");
    EXPECT_TRUE(first.IsAlive()) << "a load request takes effect at the end of the frame";
    World.Tick();
    EXPECT_FALSE(first.IsAlive());
    EXPECT_EQ(World.Scenes().ActiveScene().Name(), "Second");
    std::vector<std::string> names;
    for (auto* object : World.Scenes().AllObjects()) names.push_back(object->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"second", "kept", "keptChild"}));
    // An unknown name is refused at the call, not at the end of the frame.
    EXPECT_THROW(World.Scenes().LoadScene("Missing"), ArgumentException);
}

TEST_F(SceneTest, FindsComponentsOnObjectChildrenParentsAndScene) {
    auto* root = SceneObject::Create("root");
    auto* middle = SceneObject::Create("middle", root);
    auto* leaf = SceneObject::Create("leaf", middle);
    auto* inLeaf = leaf->AddComponent<Recorder>();
    auto* inRoot = root->AddComponent<Other>();
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), inLeaf);
    EXPECT_EQ(leaf->GetComponentInParent<Other>(), inRoot);
    EXPECT_EQ(World.Scenes().FindComponent<Recorder>(), inLeaf);
    // Makes the leaf inactive through its parent. Component searches then skip it unless passed
    // true, while FindChild goes by path and still finds it.
    middle->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), inLeaf);
    EXPECT_EQ(World.Scenes().FindComponent<Recorder>(), nullptr);
    EXPECT_EQ(root->FindChild("middle/leaf"), leaf);
}

TEST_F(SceneTest, ReparentingKeepsWorldPoseAndSiblingOrder) {
    auto* a = SceneObject::Create("a");
    a->GetTransform().SetPosition({10, 0, 0});
    a->GetTransform().SetLocalScale({2, 2, 2});
    auto* b = SceneObject::Create("b");
    b->GetTransform().SetPosition({1, 2, 3});
    // By default the world pose is kept and the local one derived: ((1 - 10) / 2, 2 / 2, 3 / 2) =
    // (-4.5, 1, 1.5) under a parent at x = 10 with scale 2.
    b->GetTransform().SetParent(&a->GetTransform());
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->GetTransform().Position(), glm::vec3(1, 2, 3), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->GetTransform().LocalPosition(), glm::vec3(-4.5f, 1, 1.5f), 1e-5f)));
    auto* c = SceneObject::Create("c");
    // With false the local pose is kept instead, so an untouched child lands on its parent's
    // origin.
    c->GetTransform().SetParent(&a->GetTransform(), false);
    EXPECT_EQ(c->GetTransform().Position(), glm::vec3(10, 0, 0));
    c->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(a->Child(0), c);
    EXPECT_EQ(b->GetTransform().GetSiblingIndex(), 1);
    // b is already a child of a, so this would close a loop in the hierarchy.
    EXPECT_THROW(a->GetTransform().SetParent(&b->GetTransform()), InvalidOperationException);
}

TEST(Transform, EulerAnglesReadBackAsSetAndRoundTripThroughRotation) {
    Testing::HeadlessWorld world;
    auto& transform = SceneObject::Create("a")->GetTransform();
    // Angles set directly read back unreduced: 720 does not become 0, although both are the same
    // rotation.
    transform.SetLocalEulerAngles({0, 0, 720});
    EXPECT_EQ(transform.LocalEulerAngles(), glm::vec3(0, 0, 720));
    for (glm::vec3 angles : {glm::vec3(30, 45, 60), glm::vec3(10, 200, 300), glm::vec3(0, 90, 0)}) {
        // Here the angles must be worked out from a quaternion. The comparison does not wrap, so
        // reading -60 for 300 would fail.
        transform.SetLocalRotation(QuaternionFromEuler(angles));
        EXPECT_TRUE(glm::all(glm::epsilonEqual(transform.LocalEulerAngles(), angles, 1e-3f)))
            << angles.x << " " << angles.y << " " << angles.z;
    }
    transform.SetLocalRotation(QuaternionFromEuler({0, 90, 0}));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(transform.Forward(), glm::vec3(1, 0, 0), 1e-5f)));
}

TEST(FrameLoop, FixedStepsFollowScaledTime) {
    Testing::HeadlessWorld world;
    class Stepper : public Component {
    public:
        int Steps = 0;
        void PhysicsStep() override { ++Steps; }
    };
    auto* stepper = SceneObject::Create("s")->AddComponent<Stepper>();
    // One frame of 0.05 s holds two and a half steps. The remainder has to carry over between
    // frames, or ten frames would give 20 steps and not 25.
    world.Tick(10, 0.05f); // 0.5 s at 0.02 s per step
    EXPECT_EQ(stepper->Steps, 25);
    // A zero scale stops fixed steps and DeltaTime, while unscaled time and the frame count run
    // on: 10 + 10 = 20 frames.
    Time::SetTimeScale(0.0f);
    world.Tick(10, 0.05f);
    EXPECT_EQ(stepper->Steps, 25);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.05f);
    EXPECT_EQ(Time::FrameCount(), 20);
}

TEST(Keyboard, AKeyGoesDownInOneFrameOnly) {
    Testing::HeadlessWorld world;
    auto& keyboard = world.World->Keyboard();
    // Pressed between frames, the key counts as down in the next Tick only, but as held until it
    // is released.
    keyboard.Press(Input::KeyCode::Escape);
    world.Tick();
    EXPECT_TRUE(keyboard.GetKeyDown(Input::KeyCode::Escape));
    world.Tick();
    EXPECT_FALSE(keyboard.GetKeyDown(Input::KeyCode::Escape));
    EXPECT_TRUE(keyboard.GetKey(Input::KeyCode::Escape));
    keyboard.Release(Input::KeyCode::Escape);
    world.Tick();
    EXPECT_TRUE(keyboard.GetKeyUp(Input::KeyCode::Escape));
    EXPECT_EQ(Input::KeyFromName("Escape"), Input::KeyCode::Escape);
    EXPECT_EQ(Input::KeyFromName("F5"), Input::KeyCode::F5);
    EXPECT_EQ(Input::KeyFromName("Nope"), Input::KeyCode::None);
}
