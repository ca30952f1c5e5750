// The one table the benchmark prints: a row per comparison, its ratio with the 95% interval
// around it, its target and whether the interval shows the target met or missed.
#ifndef TARN_BENCH_TABLE_H
#define TARN_BENCH_TABLE_H

#include <string>
#include <vector>

enum BenchGoal {
    GOAL_AT_LEAST, // the ratio must be at least the bound
    GOAL_AT_MOST,  // the ratio must be at most the bound
    GOAL_NONE,     // shown for what it tells, not judged
};

struct BenchRow {
    std::string what;    // the measurement
    std::string tarn;    // the side on tarn
    std::string against; // the side it is measured against
    double ratio = 0;    // tarn side / other side; negative when it could not be measured
    bool exact = false;  // a reading rather than a sample (a resident size): no interval
    double low = 0;      // the 95% interval of the ratio, when not exact
    double high = 0;
    BenchGoal goal = GOAL_AT_LEAST;
    double bound = 1;
    std::string explanation; // what a miss or a row that is not judged comes from, when known
    std::string detail;      // the numbers behind the ratio, for the notes
};

// Tells "pass" (the whole interval meets the target), "miss" (none of it does, or nothing was
// measured), "not resolved" (the interval straddles the target) or "info" (not judged).
const char* benchResult(const BenchRow& row);
// Prints the table, then a numbered note for every row that has a detail or explanation.
void printBenchTable(const std::vector<BenchRow>& rows);

#endif
