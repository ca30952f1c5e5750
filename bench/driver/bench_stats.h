// The benchmark's statistics: the median of paired ratios, the distribution-free interval
// around it, and the verdict that the interval gives against a row's target.
#ifndef TARN_BENCH_STATS_H
#define TARN_BENCH_STATS_H

#include <vector>

enum BenchGoal {
    GOAL_AT_LEAST, // the ratio must be at least the bound
    GOAL_AT_MOST,  // the ratio must be at most the bound
    GOAL_NONE,     // shown for what it tells, not judged
};

struct BenchTarget {
    BenchGoal goal = GOAL_NONE;
    double bound = 0;
};

// What one row measured: the ratio tarn's side / the other side and its 95% interval.
struct BenchMeasure {
    double ratio = -1;  // negative when it could not be measured
    bool exact = false; // a reading rather than a sample (a resident size): no interval
    double low = 0;
    double high = 0;
};

enum BenchVerdict {
    VERDICT_PASS,         // the whole interval meets the target
    VERDICT_MISS,         // none of it does, or nothing was measured
    VERDICT_NOT_RESOLVED, // the interval straddles the target: this run cannot tell
    VERDICT_INFO,         // no target: shown, not judged
};

// The median of values (0 when empty).
double median(std::vector<double> values);
// An interval that holds the true median of what values were drawn from with about 95%
// confidence, from their order statistics (the distribution-free interval): for n values the
// ones ranked n/2 - 0.98 sqrt(n) and n/2 + 0.98 sqrt(n), which are the extremes for fewer than
// eight values; 0 and 0 when empty.
void medianInterval(std::vector<double> values, double* low, double* high);
// The ratios a[k] / b[k] of the places k where both sides measured something (above 0).
std::vector<double> pairedRatios(const std::vector<double>& a, const std::vector<double>& b);
// The median of the paired ratios and its interval; ratio -1 when there is no pair.
BenchMeasure fromRatios(const std::vector<double>& ratios);
// The median of the values above 0 (0 when there are none).
double positiveMedian(const std::vector<double>& values);
// Judges a measurement against its target. A reading (exact) is judged as printed, to three
// decimals.
BenchVerdict benchVerdict(const BenchMeasure& measure, const BenchTarget& target);
// "pass", "miss", "not resolved" or "info".
const char* verdictName(BenchVerdict verdict);

#endif
