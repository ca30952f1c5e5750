// The one table the benchmark prints: a row per comparison, its ratio, its target and whether
// the target was met, missed, or missed for a reason that a note explains.
#ifndef TARN_BENCH_TABLE_H
#define TARN_BENCH_TABLE_H

#include <string>
#include <vector>

enum BenchGoal {
    GOAL_AT_LEAST, // the ratio must be at least the bound
    GOAL_AT_MOST,  // the ratio must be at most the bound
};

struct BenchRow {
    std::string what;    // the measurement
    std::string tarn;    // the side on tarn
    std::string against; // the side it is measured against
    double ratio = 0;    // tarn side / other side; negative when it could not be measured
    BenchGoal goal = GOAL_AT_LEAST;
    double bound = 1;
    std::string explanation; // why a missed target cannot be met; empty when none is known
    std::string detail;      // the medians behind the ratio, for the notes
};

// Tells "pass", "miss" or "explained" for a row.
const char* benchResult(const BenchRow& row);
// Prints the table, then a numbered note for every row that has a detail or explanation.
void printBenchTable(const std::vector<BenchRow>& rows);

#endif
