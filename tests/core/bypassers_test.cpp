/*
 * Checks the small components that turn engine callbacks (trigger, collision, fixed step, click)
 * into events other code can subscribe to. Each test puts a forwarder on a scene object,
 * subscribes directly or through a SubscribeAggregator, then moves objects and ticks the world.
 * Physics callbacks come during those ticks, so a position change has no effect on the events
 * until the next one. The tests also fix how forwarders behave around destruction, missing
 * colliders and failing subscribers.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/enginetools/bypassers/CollisionBypasser.h"
#include "core/enginetools/bypassers/PhysicsStepBypasser.h"
#include "core/enginetools/bypassers/TriggerBypasser.h"
#include "core/enginetools/bypassers/UiClickBypasser.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Raycaster.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessWorld.h"

using namespace Engine;
using namespace Core::Runtime::EngineTools::Bypassers;
using Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;

namespace {

constexpr float Step = 0.02f; // the fixed step: one step per frame

class BypassersTest : public ::testing::Test {
protected:
    // The collider is a trigger, so visitors pass through it and raise trigger callbacks instead
    // of contacts.
    SceneObject* Zone() {
        auto* zone = SceneObject::Create("zone");
        zone->AddComponent<BoxCollider>(glm::vec3(2.0f))->SetIsTrigger(true);
        return zone;
    }
    // A kinematic body stays where the test puts it, as neither gravity nor contacts move it.
    // Enter and exit thus depend on SetPosition alone.
    SceneObject* Visitor(glm::vec3 position) {
        auto* visitor = SceneObject::Create("visitor");
        visitor->GetTransform().SetPosition(position);
        visitor->AddComponent<SphereCollider>(0.5f);
        visitor->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return visitor;
    }

    // Declared before World and so destroyed after it: a subscriber called while the world is torn
    // down still finds a living vector.
    std::vector<std::string> Seen;
    Testing::HeadlessWorld World;
};

} // namespace

TEST_F(BypassersTest, TriggerBypasserForwardsEnterAndExitWithTheOtherCollider) {
    auto* forwarder = Zone()->AddComponent<TriggerBypasser>();
    SubscribeAggregator aggregator;
    aggregator.ListenGameEvent(forwarder->OnEnter(), [this](Collider& other) { Seen.push_back("enter " + other.Name()); });
    aggregator.ListenGameEvent(forwarder->OnExit(), [this](Collider& other) { Seen.push_back("exit " + other.Name()); });
    auto* visitor = Visitor({5, 0, 0});
    // One step with the visitor at x = 5, outside the zone, so that the later move is a real
    // entry.
    World.Tick(1, Step);
    visitor->GetTransform().SetPosition({0, 0, 0});
    // Three steps inside must still give a single enter.
    World.Tick(3, Step);
    visitor->GetTransform().SetPosition({5, 0, 0});
    World.Tick(1, Step);
    EXPECT_EQ(Seen, (std::vector<std::string>{"enter visitor", "exit visitor"}));
}

TEST_F(BypassersTest, DestroyingTheObjectDropsEverySubscriber) {
    auto* zone = Zone();
    auto* forwarder = zone->AddComponent<TriggerBypasser>();
    SubscribeAggregator first;
    SubscribeAggregator second;
    first.ListenGameEvent(forwarder->OnEnter(), [](Collider&) {});
    second.ListenGameEvent(forwarder->OnEnter(), [](Collider&) {});
    ASSERT_EQ(forwarder->OnEnter().HandlerCount(), 2u);

    // Watch the event clear from inside the teardown, before the forwarder's memory goes.
    std::size_t countAtDestroy = 99;
    struct Watcher : Component {
        TriggerBypasser* Forwarder = nullptr;
        std::size_t* Count = nullptr;
        // Reads through the forwarder pointer, which is valid here because the components of the
        // dying object have not been freed yet.
        void OnDestroy() override { *Count = Forwarder->OnEnter().HandlerCount(); }
    };
    // Added after the forwarder, whose destroy hook is expected to have cleared the event by the
    // time this one runs. The count starts at 99, so a hook that was not called cannot look like a
    // cleared event.
    auto* watcher = zone->AddComponent<Watcher>();
    watcher->Forwarder = forwarder;
    watcher->Count = &countAtDestroy;

    Destroy(zone);
    World.Tick(1, Step);
    EXPECT_EQ(countAtDestroy, 0u) << "the forwarder's own destroy hook ran first and cleared it";
    // Both aggregators still hold subscriptions to an event that went away with its object.
    // Clearing them afterwards must be harmless, since owners may well outlive the objects they
    // listen to.
    EXPECT_NO_THROW(first.ClearSubscriptions());
    EXPECT_NO_THROW(second.ClearSubscriptions());
}

TEST_F(BypassersTest, ColliderForwardersBringAColliderWhenTheObjectHasNone) {
    auto* bare = SceneObject::Create("bare");
    // With no collider on the object, the forwarder adds a box by itself.
    bare->AddComponent<TriggerBypasser>();
    EXPECT_EQ(bare->GetComponents<Collider>().size(), 1u);
    EXPECT_NE(bare->GetComponent<BoxCollider>(), nullptr);

    auto* round = SceneObject::Create("round");
    round->AddComponent<SphereCollider>(1.0f);
    round->AddComponent<CollisionBypasser>();
    EXPECT_EQ(round->GetComponents<Collider>().size(), 1u) << "the sphere it has is enough";

    // In a template the builder may add the collider after the forwarder: the check waits for it.
    SceneObject* built = nullptr;
    {
        // Until the scope closes the object counts as under construction, which postpones the
        // collider check. A check made at once would add a box, and the sphere would then be the
        // second collider.
        ConstructionScope construction;
        built = SceneObject::Create("built");
        built->AddComponent<CollisionBypasser>();
        built->AddComponent<SphereCollider>(1.0f);
    }
    EXPECT_EQ(built->GetComponents<Collider>().size(), 1u);
}

TEST_F(BypassersTest, CollisionBypasserForwardsTheContactRecord) {
    auto* ground = SceneObject::Create("ground");
    ground->GetTransform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>(glm::vec3(20, 1, 20));
    auto* forwarder = ground->AddComponent<CollisionBypasser>();
    EXPECT_EQ(ground->GetComponents<Collider>().size(), 1u);
    // Starts at zero, so a record without contact points fails the check for -1 instead of passing
    // unnoticed.
    glm::vec3 normal(0.0f);
    forwarder->OnEnter().Subscribe([&](const Contact& contact) {
        Seen.push_back("enter " + contact.GetCollider()->Name());
        if (!contact.Points.empty()) normal = contact.Points.front().Normal;
    });
    forwarder->OnExit().Subscribe([&](const Contact& contact) { Seen.push_back("exit " + contact.GetCollider()->Name()); });
    auto* ball = SceneObject::Create("ball");
    ball->GetTransform().SetPosition({0, 1, 0});
    ball->AddComponent<SphereCollider>(0.5f);
    ball->AddComponent<Rigidbody>();

    // 60 steps of 0.02 make 1.2 seconds. The ball lands and stays on the ground, and the
    // continuing contact must not raise a second enter.
    World.Tick(60, Step);
    EXPECT_EQ(Seen, (std::vector<std::string>{"enter ball"}));
    EXPECT_NEAR(normal.y, -1.0f, 1e-3f) << "the ground's own side of the record";
    // Lifting the ball clear of the ground ends the contact in the next step.
    ball->GetTransform().SetPosition({0, 5, 0});
    World.Tick(1, Step);
    EXPECT_EQ(Seen, (std::vector<std::string>{"enter ball", "exit ball"}));
}

TEST_F(BypassersTest, PhysicsStepBypasserRaisesOncePerFixedStep) {
    auto* forwarder = SceneObject::Create("steps")->AddComponent<PhysicsStepBypasser>();
    int steps = 0;
    forwarder->OnPhysicsStep().Subscribe([&steps] { ++steps; });
    // Each frame lasts 0.04, which holds two steps of 0.02, so three frames give six.
    World.Tick(3, 2 * Step);
    EXPECT_EQ(steps, 6);
    // A frame of 0.005 does not fill a step, so the count stays at six.
    World.Tick(1, Step / 4);
    EXPECT_EQ(steps, 6) << "a frame shorter than the step has none";
}

TEST_F(BypassersTest, FailingSubscriberStopsThatRaiseOnlyAndIsLogged) {
    auto* forwarder = SceneObject::Create("steps")->AddComponent<PhysicsStepBypasser>();
    int later = 0;
    bool fail = true;
    forwarder->OnPhysicsStep().Subscribe([&fail] {
        if (fail) throw InvalidOperationException("step work failed");
    });
    forwarder->OnPhysicsStep().Subscribe([&later] { ++later; });
    // Subscribers run in the order they were added. The first one throws, so the second is skipped
    // for this raise, and the exception ends in the engine log instead of leaving Tick.
    World.Tick(1, Step);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(World.CountEngineLog(LogType::Exception), 1);
    fail = false;
    // The failure did not unsubscribe anyone: once the first subscriber returns normally, the
    // second gets its call.
    World.Tick(1, Step);
    EXPECT_EQ(later, 1);
}

TEST_F(BypassersTest, WithoutSubscribersEverythingIsForwardedToNobody) {
    auto* zone = Zone();
    zone->AddComponent<TriggerBypasser>();
    zone->AddComponent<CollisionBypasser>();
    zone->AddComponent<PhysicsStepBypasser>();
    auto* visitor = Visitor({0, 0, 0});
    World.Tick(2, Step);
    // The visitor vanishes while it is inside the zone, so the forwarders must also cope with an
    // overlap whose other side is gone. Any complaint would show up in the engine log.
    DestroyImmediate(visitor);
    World.Tick(2, Step);
    EXPECT_TRUE(World.EngineLogEntries.empty());
}

TEST_F(BypassersTest, UiClickBypasserRaisesOnceWithoutArguments) {
    // Saved is initialised before the constructor body changes the size, and the destructor
    // restores it on every way out of the test. The canvas size is static, so other tests would
    // see a size left behind.
    struct ScreenScope {
        glm::vec2 Saved = Ui::CanvasScreen::Size();
        ScreenScope() { Ui::CanvasScreen::SetSize({800.0f, 600.0f}); }
        ~ScreenScope() { Ui::CanvasScreen::SetSize(Saved); }
    } screen;
    auto* canvas = Ui::CreateUiObject("canvas");
    canvas->AddComponent<Ui::Canvas>();
    canvas->AddComponent<Ui::GraphicRaycaster>();
    auto& rect = Ui::RectOf(*Ui::CreateUiObject("button", canvas));
    // With its pivot in the corner and its position at the origin, the 100 by 100 button covers 0
    // to 100 on both axes. The point (50, 50) is inside it and (400, 400) is outside.
    rect.SetPivot({0.0f, 0.0f});
    rect.SetSizeDelta({100.0f, 100.0f});
    rect.SetPosition({0.0f, 0.0f, 0.0f});
    // The raycaster needs a graphic to hit; a bare rectangle would receive no pointer events.
    rect.GetSceneObject().AddComponent<Ui::Image>();
    auto* forwarder = rect.GetSceneObject().AddComponent<UiClickBypasser>();
    auto* events = SceneObject::Create("events")->AddComponent<Ui::EventSystem>(World.World->Touch());
    int clicks = 0;
    forwarder->OnClick().Subscribe([&clicks] { ++clicks; });

    events->PointerDown(0, {50, 50});
    events->PointerUp(0, {50, 50});
    EXPECT_EQ(clicks, 1);
    events->PointerDown(0, {50, 50});
    events->PointerUp(0, {400, 400});
    EXPECT_EQ(clicks, 1) << "a release elsewhere is no click";
    // Pressed and released at the same point, but off the button, so nothing is forwarded.
    events->PointerDown(0, {400, 400});
    events->PointerUp(0, {400, 400});
    EXPECT_EQ(clicks, 1);
}
