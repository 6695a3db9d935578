/*
 * Checks random picks, weighted picks, lazy random selections, shuffles and the clamped index
 * lookup. Random results are judged by their share over many draws: Frequencies turns a draw
 * function into one share per value, which the tests compare with the expected probability within
 * a tolerance. The fixture seeds the shared generator before each test, so runs repeat exactly,
 * and some tests seed it again to replay the same numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "core/helpers/EnumerableExtensions.h"
#include "core/helpers/ListExtensions.h"
#include "engine/base/Random.h"

using namespace Core::Runtime::Helpers;

namespace {

constexpr int Draws = 20000;
// The spread is widest at p = 0.5, where it is sqrt(0.25 / 20000), about 0.0035. Fewer draws need
// a wider tolerance.
constexpr double Tolerance = 0.02; // about five standard deviations at this many draws

class RandomListTest : public ::testing::Test {
protected:
    // The tests that replay a sequence pass this same number again, so it has to be changed in all
    // of these places together.
    void SetUp() override { Engine::Random::SeedForTests(20240611); }
};

// How often each value in 0..size-1 came out of `draw`.
template <class Draw>
std::vector<double> Frequencies(std::size_t size, Draw draw) {
    std::vector<int> counts(size, 0);
    // A draw outside the range throws from at() instead of writing beyond the vector; a negative
    // value turns into a huge index and throws as well.
    for (int i = 0; i < Draws; ++i) ++counts.at(static_cast<std::size_t>(draw()));
    std::vector<double> result;
    for (int count : counts) result.push_back(static_cast<double>(count) / Draws);
    return result;
}

} // namespace

TEST_F(RandomListTest, RandomElementOfOneElementOrNone) {
    const std::vector<std::string> one{"only"};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(GetRandomElement(one), "only");

    const std::vector<std::shared_ptr<int>> empty;
    // With nothing to pick from, the result is the element type's default value, a null pointer
    // here. A missing list, passed as a null pointer below, is treated the same way.
    EXPECT_EQ(GetRandomElement(empty), nullptr);
    EXPECT_EQ(GetRandomElement(static_cast<const std::vector<std::shared_ptr<int>>*>(nullptr)), nullptr);
}

TEST_F(RandomListTest, RandomElementIsUniformAlsoOverKeyValuePairs) {
    const std::map<int, int> pairs{{0, 10}, {1, 11}, {2, 12}};
    auto frequencies = Frequencies(3, [&pairs] {
        auto [key, value] = GetRandomElement(pairs);
        // Checks that key and value come from the same pair. The keys 0 to 2 serve directly as
        // indexes for Frequencies.
        EXPECT_EQ(value, key + 10);
        return key;
    });
    for (double f : frequencies) EXPECT_NEAR(f, 1.0 / 3, Tolerance);
}

TEST_F(RandomListTest, TotalWeightCountsEveryWeightAndListsThePositiveOnes) {
    const std::vector<int> weights{3, 0, -1, 1, 4};
    std::vector<WeightElement> elements{{9, 9}}; // stale content is replaced
    // 3 + 0 - 1 + 1 + 4 = 7: the negative weight lowers the total although it is not listed. The
    // listed weights add up to 8, so the last one is not fully covered by draws below 7.
    EXPECT_EQ(TotalWeight(weights, [](int w) { return w; }, elements), 7);
    EXPECT_EQ(elements, (std::vector<WeightElement>{{0, 3}, {3, 1}, {4, 4}}));
}

struct WeightCase {
    const char* Name;
    std::vector<int> Weights;
    std::vector<double> Expected; // probability per position; all zero: always none
};

// GoogleTest finds this overload by argument lookup and uses it to show the parameter by name
// instead of as raw bytes.
void PrintTo(const WeightCase& c, std::ostream* os) { *os << c.Name; }

class WeightedPick : public RandomListTest, public ::testing::WithParamInterface<WeightCase> {};

TEST_P(WeightedPick, ChoosesByWeightOrNone) {
    const auto& c = GetParam();
    // Element i is i + 1, so that the default 0 stands for none.
    std::vector<int> elements;
    for (std::size_t i = 0; i < c.Weights.size(); ++i) elements.push_back(static_cast<int>(i) + 1);
    auto weightOf = [&c](int element) { return c.Weights[static_cast<std::size_t>(element - 1)]; };

    // One slot more than there are elements, because slot 0 counts the draws that chose none.
    auto frequencies = Frequencies(elements.size() + 1, [&] { return GetRandomElementByWeight(elements, weightOf); });
    bool none = std::all_of(c.Expected.begin(), c.Expected.end(), [](double p) { return p == 0.0; });
    EXPECT_EQ(frequencies[0], none ? 1.0 : 0.0) << "none";
    for (std::size_t i = 0; i < c.Expected.size(); ++i) {
        // Impossible and certain outcomes are compared exactly, since their counts are 0 or all
        // 20000 draws and leave no room for chance.
        if (c.Expected[i] == 0.0 || c.Expected[i] == 1.0)
            EXPECT_EQ(frequencies[i + 1], c.Expected[i]) << "position " << i;
        else
            EXPECT_NEAR(frequencies[i + 1], c.Expected[i], Tolerance) << "position " << i;
    }
}

// Weights {3, -3, 3} show the effect of a negative weight: the total is 3, draws 0 to 2 all fall
// into the first element's share, and the third is out of reach. A total of zero or less, such as
// 3 - 5 = -2, picks none. The lambda makes the case names part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WeightedPick,
    ::testing::Values(WeightCase{"OnlyPositiveWeightIsAlwaysChosen", {0, 5, 0}, {0, 1, 0}},
                      WeightCase{"AllZero", {0, 0}, {0, 0}},
                      WeightCase{"TotalZero", {3, -3}, {0, 0}},
                      WeightCase{"TotalBelowZero", {3, -5}, {0, 0}},
                      WeightCase{"NegativeWeightShrinksTheDraw", {3, -1, 3}, {0.6, 0, 0.4}},
                      WeightCase{"NegativeWeightHidesTheLast", {3, -3, 3}, {1, 0, 0}},
                      WeightCase{"PositiveWeightsProportional", {1, 2, 1}, {0.25, 0.5, 0.25}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(RandomListTest, WeightedPickMapsEachDrawToItsElement) {
    // Weights (3, -1, 3) total 5: draws 0..2 pick the first element, 3..4 the third.
    const std::vector<int> weights{3, -1, 3};
    std::vector<int> draws;
    for (int i = 0; i < 200; ++i) draws.push_back(Engine::Random::Range(0, 5));
    // Going back to the seed makes the picks below consume the 200 numbers just recorded. This
    // works only if a pick takes exactly one number from the range 0 to 5; an extra draw would
    // shift the sequence.
    Engine::Random::SeedForTests(20240611);
    for (int draw : draws) {
        // Elements are pointers into `weights`, so the first and the third can be told apart even
        // though both weigh 3.
        const int* picked = GetRandomElementByWeight(std::vector<const int*>{&weights[0], &weights[1], &weights[2]},
                                                     [](const int* w) { return *w; });
        ASSERT_EQ(picked, draw < 3 ? &weights[0] : &weights[2]) << "draw " << draw;
    }
}

TEST_F(RandomListTest, RandomElementsOfTwoWithMaxCountOneIsEitherHalfTheTime) {
    const std::vector<int> source{0, 1};
    auto frequencies = Frequencies(2, [&source] {
        auto picked = GetRandomElements(source, 1).ToVector();
        EXPECT_EQ(picked.size(), 1u);
        return picked.at(0);
    });
    // One share is enough, as each draw lands in one of just two slots.
    EXPECT_NEAR(frequencies[0], 0.5, Tolerance);
}

TEST_F(RandomListTest, RandomElementsBeyondTheCountIsARandomPermutation) {
    const std::vector<int> source{0, 1, 2};
    // Index of the permutation among the six orders.
    auto frequencies = Frequencies(9, [&source] {
        auto picked = GetRandomElements(source, 5).ToVector();
        auto sorted = picked;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, source);
        // The first two values determine the third, so first * 3 + second names the order: {2, 0,
        // 1} gives 6. Codes 0, 4 and 8 would need the same value twice and must not occur.
        return picked.at(0) * 3 + picked.at(1);
    });
    for (int first = 0; first < 3; ++first)
        for (int second = 0; second < 3; ++second)
            EXPECT_NEAR(frequencies[static_cast<std::size_t>(first * 3 + second)], first == second ? 0.0 : 1.0 / 6,
                        Tolerance);
}

TEST_F(RandomListTest, RandomElementsWithoutCountYieldsNothing) {
    const std::vector<int> source{1, 2, 3};
    // A count of zero or below yields an empty sequence rather than an error, and so does an empty
    // source with a positive count.
    EXPECT_TRUE(GetRandomElements(source, 0).ToVector().empty());
    EXPECT_TRUE(GetRandomElements(source, -1).ToVector().empty());
    const std::vector<int> empty;
    EXPECT_TRUE(GetRandomElements(empty, 3).ToVector().empty());
}

TEST_F(RandomListTest, RandomElementsCopiesTheSourceWhenEnumerationStarts) {
    std::vector<int> source{1, 2};
    auto sequence = GetRandomElements(source, 10);
    source.push_back(3); // before enumeration: seen
    // Calling begin() takes the copy. Until then the sequence only refers to the source, which
    // therefore has to be alive when enumeration starts.
    auto it = sequence.begin();
    source.assign({7, 7, 7, 7}); // during enumeration: not seen
    std::vector<int> picked;
    for (; it != sequence.end(); ++it) picked.push_back(*it);
    std::sort(picked.begin(), picked.end());
    EXPECT_EQ(picked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sequence.ToVector(), (std::vector<int>{7, 7, 7, 7})) << "a new enumeration takes a new copy";
}

TEST_F(RandomListTest, RandomElementsOfAMissingSourceFailsWhenEnumerated) {
    auto sequence = GetRandomElements(static_cast<const std::vector<int>*>(nullptr), 2);
    // Creating the sequence over a null source succeeds; the error comes only with begin(), so a
    // caller meets it where the sequence is used.
    EXPECT_THROW(sequence.begin(), Engine::ArgumentNullException);
}

TEST_F(RandomListTest, ShuffleIsAUniformPermutation) {
    auto frequencies = Frequencies(9, [] {
        // Built anew for each draw, because shuffling an already shuffled list would hide a bias
        // in a single shuffle.
        std::vector<int> list{0, 1, 2};
        Shuffle(list);
        auto sorted = list;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2}));
        return list[0] * 3 + list[1];
    });
    for (int first = 0; first < 3; ++first)
        for (int second = 0; second < 3; ++second)
            EXPECT_NEAR(frequencies[static_cast<std::size_t>(first * 3 + second)], first == second ? 0.0 : 1.0 / 6,
                        Tolerance);
}

TEST_F(RandomListTest, ShuffleOfNoneOrOneElementDrawsNothing) {
    std::vector<int> empty;
    std::vector<int> one{5};
    Shuffle(empty);
    Shuffle(one);
    // Taken after both shuffles. It equals the first number after a new seed only if neither
    // shuffle used the generator.
    int next = Engine::Random::Range(0, 1000000);
    Engine::Random::SeedForTests(20240611);
    EXPECT_EQ(next, Engine::Random::Range(0, 1000000));
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{5});
}

TEST(GetByIndexOrLast, ClampsToTheLastElement) {
    std::vector<std::string> list{"first", "second", "third"};
    const std::vector<std::pair<int, std::string>> cases{{0, "first"}, {1, "second"}, {2, "third"}, {10, "third"}};
    for (const auto& [index, expected] : cases) EXPECT_EQ(GetByIndexOrLast(list, index), expected) << index;
    // Index 7 is clamped to 2 and the result is a reference, so the assignment replaces "third"
    // inside the list.
    GetByIndexOrLast(list, 7) = "changed";
    EXPECT_EQ(list.back(), "changed") << "the element itself, not a copy";
}

TEST(GetByIndexOrLast, EmptyListOrNegativeIndexIsOutOfRange) {
    const std::vector<int> empty;
    const std::vector<int> list{1, 2};
    // Clamping works at the upper end only: an empty list has no last element to fall back to, and
    // a negative index is an error instead of meaning the first element.
    EXPECT_THROW(GetByIndexOrLast(empty, 0), Engine::ArgumentOutOfRangeException);
    EXPECT_THROW(GetByIndexOrLast(list, -1), Engine::ArgumentOutOfRangeException);
}
