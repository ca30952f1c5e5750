// The benchmark's statistics on known samples: the median, its distribution-free interval
// (the order statistics ranked n/2 -/+ 0.98 sqrt(n)) and every verdict against a target.
#include "bench_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct IntervalCase {
    const char* name;
    std::vector<double> samples;
    double median, low, high;
};

// 1..n shuffled, so that the rank of each value is the value.
static std::vector<double> ranks(int n) {
    std::vector<double> values;
    for (int i = 0; i < n; i++) {
        values.push_back((double)((i * 11) % n + 1));
    }
    return values;
}

TEST(bench_stats, MedianAndIntervalOfKnownSamples) {
    const IntervalCase cases[] = {
        {"empty", {}, 0, 0, 0},
        {"one value", {1.5}, 1.5, 1.5, 1.5},
        {"odd count, unsorted", {3, 1, 2}, 2, 1, 3},
        {"even count: the mean of the middle two", {4, 1, 3, 2}, 2.5, 1, 4},
        // Fewer than eight values: the interval is their whole range.
        {"seven values", ranks(7), 4, 1, 7},
        // n = 8: ranks 2 and 7.
        {"eight values", ranks(8), 4.5, 2, 7},
        // n = 20 (the frame-rate rows' windows): ranks 6 and 15.
        {"twenty values", ranks(20), 10.5, 6, 15},
        // n = 21 (the dispatch rows' repetitions): ranks 7 and 15.
        {"twenty-one values", ranks(21), 11, 7, 15},
        // n = 81 (the most start-up pairs): ranks 32 and 50.
        {"eighty-one values", ranks(81), 41, 32, 50},
        {"equal values", {1.01, 1.01, 1.01, 1.01, 1.01, 1.01, 1.01, 1.01, 1.01}, 1.01, 1.01, 1.01},
    };
    for (const IntervalCase& c : cases) {
        double low = -1, high = -1;
        medianInterval(c.samples, &low, &high);
        EXPECT_DOUBLE_EQ(median(c.samples), c.median) << c.name;
        EXPECT_DOUBLE_EQ(low, c.low) << c.name;
        EXPECT_DOUBLE_EQ(high, c.high) << c.name;
    }
}

TEST(bench_stats, PairsOnlyWhereBothSidesMeasured) {
    // -1 marks a window in which a side presented too few frames.
    std::vector<double> a = {2, 4, -1, 9, 5};
    std::vector<double> b = {1, 8, 3, -1, 5, 7};
    EXPECT_EQ(pairedRatios(a, b), (std::vector<double>{2, 0.5, 1}));
    BenchMeasure m = fromRatios(pairedRatios(a, b));
    EXPECT_DOUBLE_EQ(m.ratio, 1);
    EXPECT_DOUBLE_EQ(m.low, 0.5);
    EXPECT_DOUBLE_EQ(m.high, 2);
    EXPECT_LT(fromRatios({}).ratio, 0);
    EXPECT_DOUBLE_EQ(positiveMedian({-1, 3, 0, 5}), 4);
}

struct VerdictCase {
    const char* name;
    BenchGoal goal;
    double bound;
    double ratio, low, high;
    bool exact;
    BenchVerdict verdict;
};

TEST(bench_stats, VerdictOfEachKind) {
    const VerdictCase cases[] = {
        {"at least, interval above", GOAL_AT_LEAST, 0.98, 0.995, 0.985, 0.999, false, VERDICT_PASS},
        {"at least, interval touching the bound", GOAL_AT_LEAST, 0.98, 0.99, 0.98, 1.0, false,
         VERDICT_PASS},
        {"at least, interval below", GOAL_AT_LEAST, 0.98, 0.95, 0.94, 0.97, false, VERDICT_MISS},
        {"at least, interval across", GOAL_AT_LEAST, 0.98, 0.99, 0.97, 1.01, false,
         VERDICT_NOT_RESOLVED},
        // The ratio alone inside the target does not pass while the interval straddles it.
        {"at most, ratio met but interval across", GOAL_AT_MOST, 1.05, 1.00, 0.99, 1.06, false,
         VERDICT_NOT_RESOLVED},
        {"at most, interval below", GOAL_AT_MOST, 1.05, 1.00, 0.99, 1.02, false, VERDICT_PASS},
        {"at most, interval above", GOAL_AT_MOST, 1.05, 1.575, 1.167, 1.763, false, VERDICT_MISS},
        {"no target", GOAL_NONE, 0, 0.339, 0.319, 0.343, false, VERDICT_INFO},
        {"nothing measured", GOAL_AT_MOST, 1.05, -1, 0, 0, false, VERDICT_MISS},
        {"nothing measured, no target", GOAL_NONE, 0, -1, 0, 0, false, VERDICT_MISS},
        // A reading is judged as printed, to three decimals.
        {"reading within the bound as printed", GOAL_AT_MOST, 1.00, 1.0004, 0, 0, true,
         VERDICT_PASS},
        {"reading above the bound", GOAL_AT_MOST, 1.00, 1.0006, 0, 0, true, VERDICT_MISS},
        {"reading below an at-least bound", GOAL_AT_LEAST, 1.00, 0.9994, 0, 0, true, VERDICT_MISS},
    };
    for (const VerdictCase& c : cases) {
        BenchMeasure m;
        m.ratio = c.ratio;
        m.low = c.low;
        m.high = c.high;
        m.exact = c.exact;
        BenchTarget target;
        target.goal = c.goal;
        target.bound = c.bound;
        EXPECT_STREQ(verdictName(benchVerdict(m, target)), verdictName(c.verdict)) << c.name;
    }
}
