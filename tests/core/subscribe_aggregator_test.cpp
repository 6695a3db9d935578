/*
 * Checks that an aggregator records each subscription under its source, together with an action
 * that undoes it, and can later end one handler, one source or everything. The tests subscribe
 * counters or lambdas to events, touch input and controls, raise those sources, then remove
 * subscriptions and raise them again to see who is still called. Undo order, failing undo actions,
 * moves and sources that die before the aggregator are covered as well. The default touch service
 * is static state shared by the tests, so a test that sets it must set it back to null.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/aggregators/SubscribeAggregator.h"
#include "core/events/GameEvent.h"
#include "engine/input/Touch.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Controls.h"

using Core::Runtime::EngineTools::Aggregators::AnyHandler;
using Core::Runtime::EngineTools::Aggregators::SubscribeAggregator;
using Core::Runtime::Events::GameEvent;
using Engine::Input::Finger;

namespace {

// Counts calls made through delegates bound to this object. Handler and FingerHandler build a new
// delegate on each call; these compare equal for the same counter, which lets a test remove a
// handler without having kept the delegate. The counter must outlive every raise that can still
// reach it.
struct Counter {
    int Calls = 0;
    void Call() { ++Calls; }
    void OnFinger(const Finger&) { ++Calls; }
    GameEvent<>::Handler Handler() { return {this, &Counter::Call}; }
    SubscribeAggregator::FingerHandler FingerHandler() { return {this, &Counter::OnFinger}; }
};

class SubscribeAggregatorTest : public ::testing::Test {
protected:
    Engine::SceneManager Scenes; // controls live on scene objects
    Engine::Input::TouchInput Touch;
    // Declared after Scenes and Touch, so it is destroyed before them and its last undo actions
    // still find both alive.
    SubscribeAggregator Aggregator{&Touch};
    // Destroyed before Aggregator, whose destructor may therefore undo records of events that are
    // already gone; UndoAfterTheSourceIsGoneDoesNothing covers that case.
    GameEvent<> E1, E2;

    Engine::Ui::Button* MakeButton() { return Engine::SceneObject::Create("button")->AddComponent<Engine::Ui::Button>(); }

    // One finger pressed, held for a frame and released: down, update, up.
    void TapFinger() {
        // The pointer state is read by Update, so press and release each need their own call;
        // setting both before a single Update would lose the press.
        Touch.SetPointer(0, true, {10.0f, 10.0f});
        Touch.Update();
        Touch.SetPointer(0, false, {10.0f, 10.0f});
        Touch.Update();
    }
};

} // namespace

TEST_F(SubscribeAggregatorTest, ClearingANewAggregatorDoesNothing) {
    EXPECT_NO_THROW(Aggregator.ClearSubscriptions());
    EXPECT_EQ(Aggregator.SourceCount(), 0u);
}

TEST_F(SubscribeAggregatorTest, ClearUndoesSourcesInFirstUseOrderAndRecordsOldestFirst) {
    // A local that the undo actions write to, while Aggregator lives until the fixture is
    // destroyed. The clear below drops the records, so no action runs after this vector is gone.
    std::vector<std::string> undone;
    auto undo = [&undone](std::string name) { return [&undone, name] { undone.push_back(name); }; };
    Aggregator.AddSubscription(&E1, undo("E1 first"), nullptr);
    Aggregator.AddSubscription(&E2, undo("E2"), nullptr);
    Aggregator.AddSubscription(&E1, undo("E1 second"), nullptr);
    Aggregator.ClearSubscriptions();
    // Grouped by source, not by time: E1 was used first, so its second record is undone before E2,
    // although E2 was added earlier.
    EXPECT_EQ(undone, (std::vector<std::string>{"E1 first", "E1 second", "E2"}));
    EXPECT_EQ(Aggregator.SourceCount(), 0u);
    Aggregator.ClearSubscriptions();
    EXPECT_EQ(undone.size(), 3u) << "a second clear finds nothing to undo";
}

TEST_F(SubscribeAggregatorTest, DuplicateListensAreCalledAndUndoneTwice) {
    Counter counter, clicks;
    auto* button = MakeButton();
    Aggregator.ListenGameEvent(E1, counter.Handler());
    Aggregator.ListenClick(button, clicks.Handler());
    // Listening to E1 again adds a record to the existing source entry, so the source count stays
    // at 2 while one raise calls the counter twice.
    Aggregator.ListenGameEvent(E1, counter.Handler());
    ASSERT_EQ(Aggregator.SourceCount(), 2u);
    EXPECT_EQ(Aggregator.SourceAt(0), &E1);
    EXPECT_EQ(Aggregator.SourceAt(1), button);
    E1.Invoke();
    button->Click();
    EXPECT_EQ(counter.Calls, 2);
    EXPECT_EQ(clicks.Calls, 1);

    Aggregator.ClearSubscriptions();
    E1.Invoke();
    button->Click();
    EXPECT_EQ(counter.Calls, 2);
    EXPECT_EQ(clicks.Calls, 1);
    EXPECT_FALSE(E1.HasHandlers());
    EXPECT_TRUE(button->OnClick().Empty());
}

TEST_F(SubscribeAggregatorTest, RemoveSubscriptionsEndsOneSourceOnlyAndOnce) {
    Counter shared, other;
    SubscribeAggregator neighbour;
    neighbour.ListenGameEvent(E1, shared.Handler());
    Aggregator.ListenGameEvent(E1, shared.Handler());
    Aggregator.ListenGameEvent(E2, other.Handler());

    // Both aggregators hold an equal handler on E1, so the removal must take away one subscription
    // and leave the other.
    Aggregator.RemoveSubscriptions(&E1);
    E1.Invoke();
    E2.Invoke();
    EXPECT_EQ(shared.Calls, 1) << "only the neighbour's subscription is left";
    EXPECT_EQ(other.Calls, 1);
    // The source keeps its entry with an empty record list, which is why the later clear has
    // nothing left to undo for E1.
    ASSERT_NE(Aggregator.SubscriptionsOf(&E1), nullptr) << "the source stays known";
    EXPECT_TRUE(Aggregator.SubscriptionsOf(&E1)->empty());

    // Undoing E1 again would take away the neighbour's equal handler.
    Aggregator.ClearSubscriptions();
    EXPECT_EQ(E1.HandlerCount(), 1u);
    EXPECT_FALSE(E2.HasHandlers());
}

// The order is the reverse of ClearSubscriptions, which undoes the records of a source oldest
// first. Undo actions that depend on each other must allow for both orders.
TEST_F(SubscribeAggregatorTest, RemoveSubscriptionsWalksNewestFirst) {
    std::vector<int> undone;
    for (int i = 1; i <= 3; ++i) Aggregator.AddSubscription(&E1, [&undone, i] { undone.push_back(i); }, nullptr);
    Aggregator.RemoveSubscriptions(&E1);
    EXPECT_EQ(undone, (std::vector<int>{3, 2, 1}));
}

TEST_F(SubscribeAggregatorTest, FingerSubscriptionsShareTheTouchServiceAsSource) {
    Counter down, up, update, neighbours;
    SubscribeAggregator neighbour(&Touch);
    neighbour.ListenFingerDown(neighbours.FingerHandler());
    Aggregator.ListenFingerDown(down.FingerHandler());
    Aggregator.ListenFingerUp(up.FingerHandler());
    Aggregator.ListenFingerUpdate(update.FingerHandler());
    ASSERT_EQ(Aggregator.SourceCount(), 1u);
    // The three finger events belong to one service, so they become three records under one source
    // and a single RemoveSubscriptions ends them together.
    EXPECT_EQ(Aggregator.SubscriptionsOf(&Touch)->size(), 3u);

    TapFinger();
    EXPECT_EQ(down.Calls, 1);
    EXPECT_EQ(update.Calls, 1);
    EXPECT_EQ(up.Calls, 1);

    Aggregator.RemoveSubscriptions(&Touch);
    TapFinger();
    // Still the 3 calls of the first tap; the second tap added none.
    EXPECT_EQ(down.Calls + update.Calls + up.Calls, 3);
    EXPECT_EQ(neighbours.Calls, 2) << "the other aggregator's finger-down stays";
}

TEST_F(SubscribeAggregatorTest, FingerListensUseTheDefaultTouchServiceWhenNoneWasGiven) {
    Counter down;
    SubscribeAggregator usingDefault;
    // Set after the aggregator was constructed: the default is looked up when a listen is made,
    // not in the constructor.
    SubscribeAggregator::SetDefaultTouchInput(&Touch);
    usingDefault.ListenFingerDown(down.FingerHandler());
    // Back to null before the tap. The subscription made above stays with Touch, and later tests
    // do not inherit a pointer to this fixture's service.
    SubscribeAggregator::SetDefaultTouchInput(nullptr);
    TapFinger();
    EXPECT_EQ(down.Calls, 1);
    EXPECT_EQ(usingDefault.SourceAt(0), &Touch);
    // The default is null by now, so the undo has to reach the service that was used for the
    // listen.
    usingDefault.ClearSubscriptions();
    EXPECT_TRUE(Touch.OnFingerDown().Empty());
}

TEST_F(SubscribeAggregatorTest, WithoutADefaultFingerListensGoToTheRunningWorld) {
    // Having this world alive is enough for the listen to find its touch service, since neither
    // the aggregator nor the static default names one.
    Engine::World world;
    Counter down;
    SubscribeAggregator usingWorld;
    usingWorld.ListenFingerDown(down.FingerHandler());
    world.Touch().SetPointer(0, true, {10.0f, 10.0f});
    world.Touch().Update();
    EXPECT_EQ(down.Calls, 1);
    EXPECT_EQ(usingWorld.SourceAt(0), &world.Touch());
    usingWorld.ClearSubscriptions();
    EXPECT_TRUE(world.Touch().OnFingerDown().Empty());
}

TEST_F(SubscribeAggregatorTest, TwoAggregatorsRecordTheirOwnSubscriptions) {
    Counter shared;
    SubscribeAggregator second;
    Aggregator.ListenGameEvent(E1, shared.Handler());
    second.ListenGameEvent(E1, shared.Handler());
    Aggregator.ClearSubscriptions();
    E1.Invoke();
    EXPECT_EQ(shared.Calls, 1);
    EXPECT_EQ(E1.HandlerCount(), 1u);
}

TEST_F(SubscribeAggregatorTest, HandlerClearingItsAggregatorDuringARaise) {
    std::string called;
    Aggregator.ListenGameEvent(E1, [&called] { called += 'A'; });
    // B drops the records of A, B and C while E1 is still calling its handlers. The raise in
    // progress still reaches C, so a handler can run once more after its subscription was cleared;
    // the next raise calls none of them.
    Aggregator.ListenGameEvent(E1, [this, &called] {
        called += 'B';
        Aggregator.ClearSubscriptions();
    });
    Aggregator.ListenGameEvent(E1, [&called] { called += 'C'; });
    E1.Invoke();
    EXPECT_EQ(called, "ABC");
    E1.Invoke();
    EXPECT_EQ(called, "ABC");
}

TEST_F(SubscribeAggregatorTest, RemoveSubscriptionRemovesEveryRecordOfThatHandler) {
    Counter kept, removed;
    Aggregator.ListenGameEvent(E1, removed.Handler());
    Aggregator.ListenGameEvent(E1, kept.Handler());
    Aggregator.ListenGameEvent(E1, removed.Handler());

    Aggregator.RemoveSubscription(&E1, GameEvent<>::Handler(nullptr));
    EXPECT_EQ(Aggregator.SubscriptionsOf(&E1)->size(), 3u) << "a missing handler removes nothing";

    // This delegate is newly built and matches by equality, so both records of the removed counter
    // go in one call and the count falls from 3 to 1.
    Aggregator.RemoveSubscription(&E1, removed.Handler());
    E1.Invoke();
    EXPECT_EQ(removed.Calls, 0);
    EXPECT_EQ(kept.Calls, 1);
    EXPECT_EQ(Aggregator.SubscriptionsOf(&E1)->size(), 1u);
}

// For a control the aggregator subscribes a listener of its own and records that as the original
// handler. Passing the caller's delegate to RemoveSubscription therefore matches nothing;
// RemoveSubscriptions with the control as source does not depend on the handler.
TEST_F(SubscribeAggregatorTest, ControlRecordsAreIdentifiedByTheAggregatorsOwnListener) {
    Counter clicks;
    auto* button = MakeButton();
    Aggregator.ListenClick(button, clicks.Handler());
    Aggregator.RemoveSubscription(button, clicks.Handler());
    button->Click();
    EXPECT_EQ(clicks.Calls, 1) << "the caller's handler never matches the listener";

    // Refers into the record itself, so it must not be read once the removal below has dropped
    // that record.
    const auto& listener = Aggregator.SubscriptionsOf(button)->front().OriginalHandler;
    Aggregator.RemoveSubscription(button, *listener.As<>());
    button->Click();
    EXPECT_EQ(clicks.Calls, 1);
}

TEST_F(SubscribeAggregatorTest, UnknownSourcesAreIgnoredByRemoval) {
    Counter counter;
    Aggregator.ListenGameEvent(E1, counter.Handler());
    EXPECT_NO_THROW(Aggregator.RemoveSubscriptions(&E2));
    EXPECT_NO_THROW(Aggregator.RemoveSubscription(&E2, counter.Handler()));
    // Asking to remove something from E2 must not create an entry for it either.
    EXPECT_EQ(Aggregator.SourceCount(), 1u);
    E1.Invoke();
    EXPECT_EQ(counter.Calls, 1);
}

TEST_F(SubscribeAggregatorTest, MissingSourceFailsAndRecordsNothing) {
    SubscribeAggregator withoutTouch; // and no default touch service set
    const std::vector<std::pair<const char*, std::function<void(SubscribeAggregator&)>>> listens{
        {"game event", [](auto& a) { a.ListenGameEvent(static_cast<GameEvent<int>*>(nullptr), [](int) {}); }},
        {"finger down", [](auto& a) { a.ListenFingerDown([](const Finger&) {}); }},
        {"finger up", [](auto& a) { a.ListenFingerUp([](const Finger&) {}); }},
        {"finger update", [](auto& a) { a.ListenFingerUpdate([](const Finger&) {}); }},
        {"button", [](auto& a) { a.ListenClick(nullptr, [] {}); }},
        {"slider", [](auto& a) { a.ListenSlider(nullptr, [](float) {}); }},
        {"toggle", [](auto& a) { a.ListenToggle(nullptr, [](bool) {}); }},
        {"dropdown", [](auto& a) { a.ListenDropdown(nullptr, [](int) {}); }},
        {"input field", [](auto& a) { a.ListenTextInputField(nullptr, [](const std::string&) {}); }},
        {"scroll view", [](auto& a) { a.ListenScrollView(nullptr, [](glm::vec2) {}); }},
    };
    // One aggregator serves the whole list, so a record left behind by a failed listen would also
    // show in the count of the entries after it.
    for (const auto& [name, listen] : listens) {
        EXPECT_THROW(listen(withoutTouch), Engine::NullReferenceException) << name;
        EXPECT_EQ(withoutTouch.SourceCount(), 0u) << name;
    }
}

TEST_F(SubscribeAggregatorTest, ADroppedAggregatorUndoesItsSubscriptions) {
    Counter counter;
    auto* button = MakeButton();
    {
        SubscribeAggregator dropped{&Touch};
        dropped.ListenGameEvent(E1, counter.Handler());
        dropped.ListenFingerDown(counter.FingerHandler());
        dropped.ListenClick(button, counter.Handler());
    }
    E1.Invoke();
    // Raises the event directly, so the result does not depend on what Click does around it.
    button->OnClick().Invoke();
    Touch.SetPointer(0, true, {1.0f, 1.0f});
    Touch.Update();
    EXPECT_EQ(counter.Calls, 0);
    EXPECT_EQ(E1.HandlerCount(), 0u);

    // Moving hands the records over; assigning over a live aggregator ends its own first.
    SubscribeAggregator first{&Touch};
    first.ListenGameEvent(E1, counter.Handler());
    SubscribeAggregator second{&Touch};
    second.ListenGameEvent(E2, counter.Handler());
    // The E2 handler ends here and the E1 record changes owner. Raising both events then counts 1,
    // and the emptied first aggregator must not undo E1 when it is destroyed.
    second = std::move(first);
    E1.Invoke();
    E2.Invoke();
    EXPECT_EQ(counter.Calls, 1) << "E1 through the moved records, E2 no more";
}

TEST_F(SubscribeAggregatorTest, ADroppedAggregatorOutlivingItsTouchServiceDoesNotTouchIt) {
    Counter counter;
    auto aggregator = std::make_unique<SubscribeAggregator>();
    {
        Engine::Input::TouchInput shortLived;
        SubscribeAggregator::SetDefaultTouchInput(&shortLived);
        aggregator->ListenFingerUp(counter.FingerHandler());
        // Cleared while shortLived still exists, so the static default never points to a destroyed
        // service.
        SubscribeAggregator::SetDefaultTouchInput(nullptr);
    }
    aggregator.reset(); // the undo finds the service gone and does nothing
    EXPECT_EQ(counter.Calls, 0);
}

// Clearing runs oldest first: action 1 runs, the next one throws, and E2 is never reached. No
// record is dropped, not even that of the action that succeeded, so it runs again on a later
// clear. Undo actions should therefore tolerate being run more than once.
TEST_F(SubscribeAggregatorTest, FailingUndoReachesTheCallerAndLeavesTheMap) {
    // Shared: the records stay, and the aggregator's destructor runs them after this body.
    auto undone = std::make_shared<std::vector<int>>();
    Aggregator.AddSubscription(&E1, [undone] { undone->push_back(1); }, nullptr);
    Aggregator.AddSubscription(&E1, [] { throw std::runtime_error("undo failed"); }, nullptr);
    Aggregator.AddSubscription(&E2, [undone] { undone->push_back(3); }, nullptr);

    EXPECT_THROW(Aggregator.ClearSubscriptions(), std::runtime_error);
    EXPECT_EQ(*undone, std::vector<int>{1}) << "the undo actions after the failing one are not run";
    EXPECT_EQ(Aggregator.SourceCount(), 2u);
    EXPECT_EQ(Aggregator.SubscriptionsOf(&E1)->size(), 2u);

    // Forgets the 1 from the clear, so the last check sees just what RemoveSubscriptions ran.
    undone->clear();
    EXPECT_THROW(Aggregator.RemoveSubscriptions(&E1), std::runtime_error);
    EXPECT_TRUE(undone->empty()) << "newest first: the failing record comes before the first one";
}

// Three ways for a source to go: the button's scene object is destroyed, an event is deleted, and
// a live event loses its handlers. The clear must get through all three records without throwing
// and still empty the map.
TEST_F(SubscribeAggregatorTest, UndoAfterTheSourceIsGoneDoesNothing) {
    Counter counter;
    auto* button = MakeButton();
    auto destroyedEvent = std::make_unique<GameEvent<int>>();
    Aggregator.ListenClick(button, counter.Handler());
    Aggregator.ListenGameEvent(*destroyedEvent, [](int) {});
    Aggregator.ListenGameEvent(E1, counter.Handler());
    E1.Clear(); // what a destroyed forwarding component does to its events

    Engine::DestroyImmediate(&button->GetSceneObject());
    destroyedEvent.reset();
    EXPECT_NO_THROW(Aggregator.ClearSubscriptions());
    EXPECT_EQ(Aggregator.SourceCount(), 0u);
}

TEST_F(SubscribeAggregatorTest, ControlsPassTheirNewValue) {
    auto* object = Engine::SceneObject::Create("controls");
    auto* slider = object->AddComponent<Engine::Ui::Slider>();
    auto* toggle = object->AddComponent<Engine::Ui::Toggle>();
    auto* dropdown = object->AddComponent<Engine::Ui::Dropdown>();
    auto* input = object->AddComponent<Engine::Ui::InputField>();
    auto* scroll = object->AddComponent<Engine::Ui::ScrollView>();
    // Three options make index 2 valid for the SetValue call below.
    dropdown->SetOptions({"a", "b", "c"});

    std::vector<std::string> seen;
    Aggregator.ListenSlider(slider, [&seen](float v) { seen.push_back("slider " + std::to_string(v)); });
    Aggregator.ListenToggle(toggle, [&seen](bool v) { seen.push_back(v ? "toggle on" : "toggle off"); });
    Aggregator.ListenDropdown(dropdown, [&seen](int v) { seen.push_back("dropdown " + std::to_string(v)); });
    Aggregator.ListenTextInputField(input, [&seen](const std::string& v) { seen.push_back("input " + v); });
    Aggregator.ListenScrollView(scroll, [&seen](glm::vec2 v) {
        seen.push_back("scroll " + std::to_string(v.x) + " " + std::to_string(v.y));
    });

    slider->SetValue(0.5f);
    toggle->SetIsOn(true);
    dropdown->SetValue(2);
    input->SetText("hello");
    scroll->SetNormalizedPosition({0.25f, 0.75f});
    // std::to_string prints a float with six decimals, and 0.5, 0.25 and 0.75 are exact in binary,
    // so comparing the text is reliable.
    EXPECT_EQ(seen, (std::vector<std::string>{"slider 0.500000", "toggle on", "dropdown 2", "input hello",
                                              "scroll 0.250000 0.750000"}));

    Aggregator.ClearSubscriptions();
    // Each value differs from the one set before, so a listener that was still subscribed would be
    // told and the count would rise above 5.
    slider->SetValue(1.0f);
    toggle->SetIsOn(false);
    dropdown->SetValue(0);
    input->SetText("bye");
    scroll->SetNormalizedPosition({0.0f, 0.0f});
    EXPECT_EQ(seen.size(), 5u);
}

// Equality needs the same target, the same method and the same signature. The cases vary the
// target, then the method along with its signature, and Equals takes a plain delegate without
// wrapping it first. Removing a single handler relies on this comparison.
TEST(AnyHandlerIdentity, EqualOnlyForTheSameDelegateOfTheSameSignature) {
    Counter a, b;
    AnyHandler first(GameEvent<>::Handler(&a, &Counter::Call));
    EXPECT_EQ(first, AnyHandler(GameEvent<>::Handler(&a, &Counter::Call)));
    EXPECT_FALSE(first == AnyHandler(GameEvent<>::Handler(&b, &Counter::Call)));
    EXPECT_FALSE(first == AnyHandler(SubscribeAggregator::FingerHandler(&a, &Counter::OnFinger)));
    EXPECT_FALSE(first.Equals(SubscribeAggregator::FingerHandler(&a, &Counter::OnFinger)));
}
