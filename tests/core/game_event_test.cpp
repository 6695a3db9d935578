/*
 * Checks how GameEvent keeps and calls its handlers: order, duplicates, removal by equality,
 * argument passing, and changes made to the event while it is being raised. Recorders append one
 * letter per call to a shared journal, so the outcome of a raise can be compared with a short
 * string such as "PQS". The tests with arguments and the lifetime test build their own events,
 * because the fixture's event takes no arguments and lives as long as the fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/events/GameEvent.h"

using Core::Runtime::Events::GameEvent;

namespace {

// Named handlers with member-function identity: equal when they are the same recorder.
struct Recorder {
    // Borrowed from the fixture; a recorder must not be called once that string is gone.
    std::string* Journal;
    char Name;
    void Call() { Journal->push_back(Name); }
    // Binds the recorder's address, so a fresh handler from the same recorder equals an earlier
    // one and can unsubscribe it.
    GameEvent<>::Handler Handler() { return {this, &Recorder::Call}; }
};

class GameEventTest : public ::testing::Test {
protected:
    std::string Journal;
    Recorder P{&Journal, 'P'}, Q{&Journal, 'Q'}, R{&Journal, 'R'}, S{&Journal, 'S'};
    GameEvent<> Event;

    Recorder& Named(char name) {
        for (auto* recorder : {&P, &Q, &R, &S})
            if (recorder->Name == name) return *recorder;
        throw std::logic_error("no recorder");
    }
    // Empties the journal first, so the returned string holds the calls of this one raise.
    std::string Raise() {
        Journal.clear();
        Event.Invoke();
        return Journal;
    }
};

} // namespace

TEST_F(GameEventTest, WithoutHandlersInvokeAndUnsubscribeDoNothing) {
    EXPECT_NO_THROW(Event.Invoke());
    EXPECT_NO_THROW(Event.Unsubscribe(P.Handler()));
    EXPECT_FALSE(Event.HasHandlers());
}

struct UnsubscribeCase {
    const char* Name;
    std::string Subscribed;
    std::string Unsubscribed;
    std::string Called;
};

void PrintTo(const UnsubscribeCase& c, std::ostream* os) { *os << c.Name; }

class GameEventUnsubscribe : public GameEventTest, public ::testing::WithParamInterface<UnsubscribeCase> {};

// One letter stands for one handler, so the expected string also gives the expected count: "PQ"
// means two handlers are left and HasHandlers is true.
TEST_P(GameEventUnsubscribe, RemovesTheLastEqualHandler) {
    const auto& c = GetParam();
    for (char name : c.Subscribed) Event.Subscribe(Named(name).Handler());
    for (char name : c.Unsubscribed) Event.Unsubscribe(Named(name).Handler());
    EXPECT_EQ(Raise(), c.Called);
    EXPECT_EQ(Event.HandlerCount(), c.Called.size());
    EXPECT_EQ(Event.HasHandlers(), !c.Called.empty());
}

// "PQP" less "P" must give "PQ"; removing the first match instead would give "QP".
INSTANTIATE_TEST_SUITE_P(
    Cases, GameEventUnsubscribe,
    ::testing::Values(UnsubscribeCase{"CalledInSubscriptionOrder", "PQR", "", "PQR"},
                      UnsubscribeCase{"TwiceSubscribedIsCalledTwice", "PP", "", "PP"},
                      UnsubscribeCase{"LaterOfTwoIsRemoved", "PQP", "P", "PQ"},
                      UnsubscribeCase{"OnceOfTwiceLeavesOne", "PP", "P", "P"},
                      UnsubscribeCase{"NeverSubscribedLeavesList", "PQ", "R", "PQ"},
                      UnsubscribeCase{"OnlyHandlerLeavesNone", "P", "P", ""},
                      UnsubscribeCase{"MiddleOfThree", "PQR", "Q", "PR"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GameEventTest, LambdaHandlersAreEqualOnlyToTheirCopies) {
    int calls = 0;
    GameEvent<>::Handler counting([&calls] { ++calls; });
    // Has the same body but comes from another lambda, so unsubscribing it must leave counting in
    // the list. The single call counted below proves that.
    GameEvent<>::Handler sameCode([&calls] { ++calls; });
    Event.Subscribe(counting);
    Event.Unsubscribe(sameCode);
    Event.Invoke();
    EXPECT_EQ(calls, 1);
    auto copy = counting;
    Event.Unsubscribe(copy);
    Event.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(GameEventArguments, EveryHandlerGetsTheSameValues) {
    GameEvent<int, std::string, const std::vector<int>&> event;
    std::vector<std::tuple<int, std::string, std::vector<int>>> seen;
    // Copies the vector into the tuple, because the reference is bound to a temporary that ends
    // with the Invoke expression.
    auto record = [&seen](int a, std::string b, const std::vector<int>& c) { seen.emplace_back(a, b, c); };
    event.Subscribe(record);
    event.Subscribe(record);
    event.Invoke(7, "seven", {1, 2});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_tuple(7, std::string("seven"), std::vector<int>{1, 2}));
    EXPECT_EQ(seen[1], seen[0]);
}

TEST(GameEventArguments, SevenValuesArriveInOrder) {
    GameEvent<int, int, int, int, int, int, int> event;
    std::vector<int> seen;
    event.Subscribe([&seen](int a, int b, int c, int d, int e, int f, int g) { seen = {a, b, c, d, e, f, g}; });
    event.Invoke(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(GameEventTest, HandlerSubscribedDuringInvokeIsCalledFromTheNextInvoke) {
    bool subscribed = false;
    Event.Subscribe(P.Handler());
    Event.Subscribe([this, &subscribed] {
        // The flag keeps the second raise from adding S again. S joins the list behind Q, hence
        // "PQS".
        if (!subscribed) Event.Subscribe(S.Handler());
        subscribed = true;
    });
    Event.Subscribe(Q.Handler());
    EXPECT_EQ(Raise(), "PQ");
    EXPECT_EQ(Raise(), "PQS");
}

TEST_F(GameEventTest, HandlerUnsubscribedDuringInvokeIsStillCalledInThatInvoke) {
    Event.Subscribe([this] {
        P.Call();
        // In the second raise Q is already gone, so this call finds no match and changes nothing.
        Event.Unsubscribe(Q.Handler());
    });
    Event.Subscribe(Q.Handler());
    Event.Subscribe(R.Handler());
    EXPECT_EQ(Raise(), "PQR");
    EXPECT_EQ(Raise(), "PR");
}

TEST_F(GameEventTest, ClearDuringInvokeStopsOnlyLaterInvokes) {
    Event.Subscribe([this] {
        P.Call();
        Event.Clear();
    });
    Event.Subscribe(Q.Handler());
    EXPECT_EQ(Raise(), "PQ");
    EXPECT_FALSE(Event.HasHandlers());
    EXPECT_EQ(Raise(), "");
}

TEST_F(GameEventTest, FailingHandlerEndsTheInvokeAndKeepsTheList) {
    bool fail = true;
    Event.Subscribe(P.Handler());
    Event.Subscribe([this, &fail] {
        Q.Call();
        if (fail) throw std::runtime_error("Q failed");
    });
    Event.Subscribe(R.Handler());
    Journal.clear();
    // Invoked directly, since Raise can't return a string when a handler throws. "PQ" in the
    // journal shows that R was not reached.
    EXPECT_THROW(Event.Invoke(), std::runtime_error);
    EXPECT_EQ(Journal, "PQ");
    fail = false;
    EXPECT_EQ(Raise(), "PQR");
}

TEST(GameEventLifetime, HandlerMayDestroyTheEventWhileItIsRaised) {
    auto event = std::make_unique<GameEvent<>>();
    int later = 0;
    // Destroys the event while its own Invoke is still on the stack, so Invoke must not depend on
    // the event's members once a handler has run.
    event->Subscribe([&event] { event.reset(); });
    event->Subscribe([&later] { ++later; });
    event->Invoke();
    EXPECT_EQ(later, 1) << "the raise finishes on the list it took";
}
