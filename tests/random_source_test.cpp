/*
 * Tests RollRange against a stub that returns a fixed uniform value. It also tests the PCG32
 * source for reproducibility, for fresh points after clock reseeds, and for an even spread. The
 * PCG32 tests use fixed seeds or an injected clock, so their results are deterministic.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "random/pcg32_random_source.h"
#include "random/random_source.h"

namespace npcgen {
namespace {

// Gives the same u for every draw and counts the draws.
class FixedUniform final : public RandomSource {
public:
    // Returns u on every call and counts the calls, so a test can check how many values one roll
    // took.
    explicit FixedUniform(float u) : u_(u) {}
    float nextUniform() override {
        ++draws;
        return u_;
    }
    // Does nothing, so a reseed leaves the fixed value in place.
    void reseedFromClock() override {}
    int draws = 0;

private:
    float u_;
};

// The largest float below 1, the top end of what nextUniform may return; it must map to hi.
const float kLargestBelowOne = std::nextafter(1.0F, 0.0F);

struct RollCase {
    float u;
    int lo;
    int hi;
    int expected;
};

// Pins u to either end of the interval or its middle: 0 gives lo, the largest value below one
// gives hi, and 0.5 over 1..4 (four values) gives 3. Negative, zero-based and single-value ranges
// are covered too.
TEST(RollRange, MapsTheUnitIntervalOntoTheWholeRange) {
    const RollCase cases[] = {
        {0.0F, 1, 30, 1},
        {kLargestBelowOne, 1, 30, 30},
        {kLargestBelowOne, 1, 70, 70},
        {0.5F, 1, 4, 3},
        {0.0F, -12, -4, -12},
        {kLargestBelowOne, -12, -4, -4},
        {kLargestBelowOne, -3, -1, -1},
        {0.0F, 0, 6, 0},
        {kLargestBelowOne, 20, 39, 39},
        {0.0F, 7, 7, 7},
        {kLargestBelowOne, 7, 7, 7},
    };
    for (const RollCase& c : cases) {
        FixedUniform random(c.u);
        EXPECT_EQ(RollRange(random, c.lo, c.hi), c.expected)
            << "u=" << c.u << " lo=" << c.lo << " hi=" << c.hi;
        EXPECT_EQ(random.draws, 1) << "every RollRange takes exactly one value";
    }
}

// Reseeding every seventh step must keep equal seeds in step, while seed 43 must differ somewhere
// in the 1000 values.
TEST(Pcg32RandomSource, SameSeedGivesTheSameSequenceReseedsIncluded) {
    auto a = Pcg32RandomSource::reproducible(42);
    auto b = Pcg32RandomSource::reproducible(42);
    auto c = Pcg32RandomSource::reproducible(43);
    bool differsFromOtherSeed = false;
    for (int i = 0; i < 1000; ++i) {
        if (i % 7 == 0) {
            a.reseedFromClock();
            b.reseedFromClock();
            c.reseedFromClock();
        }
        const float u = a.nextUniform();
        EXPECT_EQ(u, b.nextUniform());
        differsFromOtherSeed = differsFromOtherSeed || u != c.nextUniform();
        ASSERT_GE(u, 0.0F);
        ASSERT_LT(u, 1.0F);
    }
    EXPECT_TRUE(differsFromOtherSeed);
}

TEST(Pcg32RandomSource, ReseedsWithinOneClockTickNeverReplayTheSequence) {
    // A clock that never advances: the worst case of many re-seeds within
    // one tick. Each re-seed must still move to a point not given before.
    Pcg32RandomSource random(7, [] { return std::uint64_t{123456789}; });
    // Holds each four-value window taken after a reseed; a failed insert means a window repeated.
    std::set<std::vector<std::uint32_t>> seen;
    for (int i = 0; i < 5000; ++i) {
        random.reseedFromClock();
        std::vector<std::uint32_t> window;
        for (int j = 0; j < 4; ++j) window.push_back(random.next32());
        EXPECT_TRUE(seen.insert(window).second) << "re-seed " << i << " replayed an earlier point";
    }
}

TEST(Pcg32RandomSource, UniformValuesCoverTheIntervalEvenly) {
    auto random = Pcg32RandomSource::reproducible(1);
    int buckets[10] = {};
    constexpr int kDraws = 100000;
    // RollRange over 0..9 gives the bucket index directly.
    for (int i = 0; i < kDraws; ++i) ++buckets[RollRange(random, 0, 9)];
    for (int count : buckets) {
        // Each bucket expects 10000. The standard deviation is sqrt(100000 × 0.1 × 0.9), about 95,
        // so 600 allows a little over six.
        EXPECT_NEAR(count, kDraws / 10, 600);  // about six standard deviations
    }
}

}  // namespace
}  // namespace npcgen
