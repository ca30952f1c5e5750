// The benchmark's statistics: medians, their intervals and the verdicts.
#include "bench_stats.h"

#include <algorithm>
#include <cmath>

// Turns frame rates measured side by side into a ratio with an interval, and that into a verdict.
// pairedRatios drops the places where a side has no positive value, fromRatios condenses the rest
// into a BenchMeasure, and benchVerdict compares its interval with the target. Vectors to be
// sorted are taken by value, so the caller's order, which pairs the windows, survives. No state is
// kept between calls.
double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void medianInterval(std::vector<double> values, double* low, double* high) {
    *low = *high = 0;
    if (values.empty()) {
        return;
    }
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    // 0.98 is half of 1.96, the 95% normal quantile, times the binomial deviation sqrt(n)/2.
    double half = 0.98 * std::sqrt((double)n);
    // Zero-based ranks: n = 16 gives half = 3.92, so first = 4 and last = 11, leaving four values
    // outside on either side. For n = 3 they come out as -1 and 3, hence the clamping below.
    long first = (long)std::floor(n / 2.0 - half);
    long last = (long)std::ceil(n / 2.0 + half) - 1;
    *low = values[first < 0 ? 0 : (size_t)first];
    *high = values[last >= (long)n ? n - 1 : (size_t)last];
}

std::vector<double> pairedRatios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t k = 0; k < a.size() && k < b.size(); k++) {
        // Also keeps the division from meeting a zero; the result is no longer indexed by k.
        if (a[k] > 0 && b[k] > 0) {
            ratios.push_back(a[k] / b[k]);
        }
    }
    return ratios;
}

BenchMeasure fromRatios(const std::vector<double>& ratios) {
    BenchMeasure measure;
    if (!ratios.empty()) {
        measure.ratio = median(ratios);
        medianInterval(ratios, &measure.low, &measure.high);
    }
    return measure;
}

double positiveMedian(const std::vector<double>& values) {
    std::vector<double> positive;
    for (double value : values) {
        if (value > 0) {
            positive.push_back(value);
        }
    }
    return median(positive);
}

BenchVerdict benchVerdict(const BenchMeasure& measure, const BenchTarget& target) {
    // Tested before the goal, so an unmeasured row is a miss even without a target.
    if (measure.ratio < 0) {
        return VERDICT_MISS;
    }
    if (target.goal == GOAL_NONE) {
        return VERDICT_INFO;
    }
    // A page of bookkeeping on a block of tens of megabytes is below what a reading can show.
    double reading = std::round(measure.ratio * 1000) / 1000;
    // With both ends equal, an exact reading is never unresolved: 1.0004 becomes 1.000 and meets
    // "at most 1".
    double low = measure.exact ? reading : measure.low;
    double high = measure.exact ? reading : measure.high;
    bool atLeast = target.goal == GOAL_AT_LEAST;
    bool allMet = atLeast ? low >= target.bound : high <= target.bound;
    bool noneMet = atLeast ? high < target.bound : low > target.bound;
    return allMet ? VERDICT_PASS : noneMet ? VERDICT_MISS : VERDICT_NOT_RESOLVED;
}

const char* verdictName(BenchVerdict verdict) {
    switch (verdict) {
    case VERDICT_PASS:
        return "pass";
    case VERDICT_MISS:
        return "miss";
    case VERDICT_NOT_RESOLVED:
        return "not resolved";
    case VERDICT_INFO:
        break;
    }
    return "info";
}
