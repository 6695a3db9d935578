/*
 * Checks the small building blocks that the rest of the engine rests on: type names, exception
 * descriptions, delegates and signals, random numbers, gradients, GUID text and the logger. The
 * tests are independent and need no world. The random tests share one global source, so they seed
 * it before drawing, which keeps their statistical checks repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include <glm/geometric.hpp>

#include "engine/base/Delegate.h"
#include "engine/base/Exceptions.h"
#include "engine/base/Gradient.h"
#include "engine/base/Random.h"
#include "engine/base/Signal.h"
#include "engine/base/TypeName.h"
#include "engine/log/Logger.h"

namespace BaseTest {
// Named gets a declared name below and Unnamed does not, so the pair shows both ways a type name
// is found.
struct Named {};
struct Unnamed {};
enum class Reason { Undefined, User };
} // namespace BaseTest

// The declared name shares only its last part with the C++ name, so a name derived from the C++
// type could not pass the test by chance.
GAMEHOST_TYPE_NAME(BaseTest::Named, "Core.Runtime.Initializables.Named", "Core");
template <>
struct Engine::EnumNames<BaseTest::Reason> {
    // Gives the enum's values their text; the logger test relies on it to render Reason::User as
    // "User". The specialisation has to come before the first use of EnumNames for this type.
    static constexpr std::array<std::pair<BaseTest::Reason, std::string_view>, 2> Table{
        {{BaseTest::Reason::Undefined, "Undefined"}, {BaseTest::Reason::User, "User"}}};
};

using namespace Engine;

TEST(TypeName, DeclaredNamesWinAndOthersAreDotted) {
    EXPECT_EQ(FullTypeName<BaseTest::Named>(), "Core.Runtime.Initializables.Named");
    EXPECT_EQ(ShortTypeName<BaseTest::Named>(), "Named");
    EXPECT_EQ(TypeIdentityOf<BaseTest::Named>().Module, "Core");
    // Without a declared name, the C++ name is used with "::" turned into a dot.
    EXPECT_EQ(FullTypeName<BaseTest::Unnamed>(), "BaseTest.Unnamed");
}

TEST(Exceptions, DescribeNamesTypeMessageAndInnerFailure) {
    auto inner = std::make_exception_ptr(std::out_of_range("index"));
    auto outer = std::make_exception_ptr(InvalidOperationException("outer", inner));
    auto details = Describe(outer);
    EXPECT_EQ(details.ShortTypeName, "InvalidOperationException");
    EXPECT_EQ(details.Message, "outer");
    EXPECT_NE(details.StackTrace.find("at "), std::string::npos);
    // The inner failure is a std::out_of_range, yet it is described under the engine's own
    // exception name.
    EXPECT_NE(details.Text.find("---> Engine.ArgumentOutOfRangeException: index"), std::string::npos);
    EXPECT_TRUE(IsCancellation(std::make_exception_ptr(TaskCanceledException())));
    EXPECT_FALSE(IsCancellation(outer));
    EXPECT_EQ(ArgumentNullException("processor").ParamName(), "processor");
}

namespace {
// Two methods with the same signature let the delegate test vary the function alone, and two
// instances let it vary the target alone.
struct Target {
    int Calls = 0;
    void Handle(int) { ++Calls; }
    void Other(int) {}
};
void FreeHandler(int) {}
} // namespace

TEST(Delegate, IdentityFollowsFunctionAndTarget) {
    Target a, b;
    using D = Delegate<void(int)>;
    EXPECT_EQ(D(&a, &Target::Handle), D(&a, &Target::Handle));
    EXPECT_FALSE(D(&a, &Target::Handle) == D(&b, &Target::Handle));
    EXPECT_FALSE(D(&a, &Target::Handle) == D(&a, &Target::Other));
    EXPECT_EQ(D(&FreeHandler), D(&FreeHandler));
    D lambda([](int) {});
    D copy = lambda;
    EXPECT_EQ(lambda, copy);
    // A lambda delegate equals its copies only. Another one built from an identical lambda is a
    // different handler, so a caller must keep the delegate to remove it later.
    EXPECT_FALSE(lambda == D([](int) {}));
    EXPECT_THROW(D()(1), NullReferenceException);
}

TEST(Signal, RemovesTheNewestEqualHandlerAndRaisesOnItsSnapshot) {
    Signal<int> signal;
    Target target;
    std::vector<std::string> calls;
    Delegate<void(int)> p([&](int) { calls.push_back("p"); });
    Delegate<void(int)> late([&](int) { calls.push_back("late"); });
    signal.Add(p);
    signal.Add([&](int) {
        // Adds another "late" on every raise. After the first raise the list is p, q, p, late; the
        // one added during the second raise again waits.
        calls.push_back("q");
        signal.Add(late);
    });
    signal.Add(p);
    signal.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"p", "q", "p"})) << "a handler added during a raise waits for the next";
    EXPECT_TRUE(signal.Remove(p));
    calls.clear();
    signal.Invoke(1);
    // The order shows which p was removed: dropping the older one would have given q, p, late.
    EXPECT_EQ(calls, (std::vector<std::string>{"p", "q", "late"}));
    EXPECT_FALSE(signal.Remove(Delegate<void(int)>(&target, &Target::Handle)));
}

TEST(Random, RangesFollowTheirBounds) {
    Random::SeedForTests(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(0, 3));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "the integer range excludes max";
    // Equal bounds return that bound, although an excluded maximum would leave the range empty.
    EXPECT_EQ(Random::Range(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        float value = Random::Range(-1.0f, 1.0f);
        // ASSERT stops at the first bad draw instead of reporting thousands of them.
        ASSERT_GE(value, -1.0f);
        ASSERT_LE(value, 1.0f);
        ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
    Random::SeedForTests(7);
    int first = Random::Range(0, 1000000);
    Random::SeedForTests(7);
    EXPECT_EQ(Random::Range(0, 1000000), first) << "a seeded source repeats";
}

TEST(Random, RotationsAreUnitAndSpreadEvenlyOverTheSphere) {
    // A uniform rotation carries +Z to a point uniform on the sphere: each coordinate then has
    // mean 0 and mean square 1/3, and a seeded source repeats its rotations.
    Random::SeedForTests(11);
    // Large enough for the tolerances: the mean of one coordinate has a standard error of about
    // sqrt(1/3 / 20000) = 0.004, so 0.02 is roughly five times that. A much smaller count would
    // need wider limits.
    constexpr int Count = 20000;
    glm::vec3 sum(0.0f), squares(0.0f);
    int upperCap = 0; // z above 0.9: 5 % of the sphere's area
    for (int i = 0; i < Count; ++i) {
        const glm::quat rotation = Random::RotationUniform();
        ASSERT_NEAR(glm::length(rotation), 1.0f, 1e-5f);
        const glm::vec3 axis = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
        sum += axis;
        squares += axis * axis;
        if (axis.z > 0.9f) ++upperCap;
    }
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(sum[k] / Count, 0.0f, 0.02f) << "axis " << k;
        EXPECT_NEAR(squares[k] / Count, 1.0f / 3.0f, 0.02f) << "axis " << k;
    }
    // The expected share is (1 - 0.9) / 2 = 0.05, about 1000 hits; the tolerance accepts roughly
    // 800 to 1200.
    EXPECT_NEAR(upperCap / static_cast<float>(Count), 0.05f, 0.01f);
    Random::SeedForTests(3);
    const glm::quat first = Random::RotationUniform();
    Random::SeedForTests(3);
    EXPECT_EQ(Random::RotationUniform(), first);
}

TEST(Gradient, BlendsOrHoldsBetweenKeysAndClampsOutside) {
    using Engine::Color;
    // Colour and alpha are separate key lists, each entry a value followed by its time. The colour
    // keys are passed out of order on purpose; alpha falls from 1 at time 0 to 0 at time 1.
    Engine::Gradient gradient({{Color::Red(), 1.0f}, {Color::Green(), 0.25f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    ASSERT_EQ(gradient.ColorKeys().front().Time, 0.25f) << "keys are sorted";
    struct Case {
        float T;
        Color Expected;
    };
    // 0.625 is halfway between the colour keys at 0.25 and 1, so red and green are 0.5 each, while
    // alpha is 1 - 0.625 = 0.375. At 0.1 the colour is still held at its first key but alpha
    // already blends to 0.9. NaN gives the same result as the start.
    for (const auto& c : {Case{-1.0f, {0, 1, 0, 1}}, Case{0.1f, {0, 1, 0, 0.9f}}, Case{0.625f, {0.5f, 0.5f, 0, 0.375f}},
                          Case{2.0f, {1, 0, 0, 0}}, Case{std::nanf(""), {0, 1, 0, 1}}}) {
        Color got = gradient.Evaluate(c.T);
        EXPECT_NEAR(got.r, c.Expected.r, 1e-5f) << c.T;
        EXPECT_NEAR(got.g, c.Expected.g, 1e-5f) << c.T;
        EXPECT_NEAR(got.a, c.Expected.a, 1e-5f) << c.T;
    }
    gradient.SetMode(Engine::Gradient::Mode::Fixed);
    // At 0.5 the next colour key is red at 1 and the next alpha key is 0 at 1, so the result is
    // fully transparent red.
    EXPECT_EQ(gradient.Evaluate(0.5f), Color::Red().WithAlpha(0.0f)) << "fixed: the key at or after t";
    EXPECT_EQ(Engine::Gradient().Evaluate(0.3f), Color::White());
    EXPECT_EQ(Engine::Gradient::FromColors({Color::Black(), Color::White()}).Evaluate(0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
}

TEST(Guid, IsVersionFourText) {
    // The fixed 4 is the version digit, and the [89ab] that opens the fourth group carries the
    // variant bits.
    std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    auto guid = NewGuidText();
    EXPECT_TRUE(std::regex_match(guid, form)) << guid;
    EXPECT_NE(guid, NewGuidText());
}

TEST(Logger, RendersNamedPropertiesAndKeepsThemApart) {
    auto core = std::make_shared<Logging::LogCore>(Logging::LogLevel::Debug);
    auto sink = std::make_shared<Logging::MemorySink>();
    core->AddSink(sink);
    Logging::Logger logger(core, "Core.Runtime.SystemState.GameRestarter");
    logger.Warning("Restart reason: {restartReason}", BaseTest::Reason::User);
    // Doubled braces come out as single ones and take no argument, and the string is rendered
    // without quotes.
    logger.Debug("{a} and {b:lj} {{literal}}", 3, std::string("text"));
    logger.Verbose("dropped below the minimum level");
    // Two events from three calls: Verbose lies below the core's Debug minimum and never reaches
    // the sink.
    ASSERT_EQ(sink->Events.size(), 2u);
    EXPECT_EQ(sink->Events[0].RenderMessage(), "Restart reason: User");
    EXPECT_EQ(sink->Events[0].FindProperty("restartReason")->Text, "User");
    EXPECT_EQ(sink->Events[0].SourceContext, "Core.Runtime.SystemState.GameRestarter");
    EXPECT_EQ(sink->Events[1].RenderMessage(), "3 and text {literal}");
    EXPECT_EQ(Logging::LevelShortName(Logging::LogLevel::Warning), "WRN");
}
