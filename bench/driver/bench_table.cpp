// Printing the table of ratios.
#include "bench_table.h"

#include <cmath>
#include <stdio.h>

const char* benchResult(const BenchRow& row) {
    if (row.ratio < 0) {
        return "miss";
    }
    if (row.goal == GOAL_NONE) {
        return "info";
    }
    // A reading is judged as printed, to three decimals: a page of bookkeeping on a block of
    // tens of megabytes is below what the row can show.
    double reading = std::round(row.ratio * 1000) / 1000;
    double low = row.exact ? reading : row.low;
    double high = row.exact ? reading : row.high;
    bool allMet = row.goal == GOAL_AT_LEAST ? low >= row.bound : high <= row.bound;
    bool noneMet = row.goal == GOAL_AT_LEAST ? high < row.bound : low > row.bound;
    return allMet ? "pass" : noneMet ? "miss" : "not resolved";
}

void printBenchTable(const std::vector<BenchRow>& rows) {
    printf("| # | measurement | tarn side | against | ratio | 95%% interval | target | result |\n");
    printf("|---|---|---|---|---|---|---|---|\n");
    for (size_t i = 0; i < rows.size(); i++) {
        const BenchRow& row = rows[i];
        char ratio[32], interval[64], target[32];
        if (row.ratio < 0) {
            snprintf(ratio, sizeof ratio, "n/a");
            snprintf(interval, sizeof interval, "n/a");
        } else {
            snprintf(ratio, sizeof ratio, "%.3f", row.ratio);
            if (row.exact) {
                snprintf(interval, sizeof interval, "exact");
            } else {
                snprintf(interval, sizeof interval, "%.3f to %.3f", row.low, row.high);
            }
        }
        if (row.goal == GOAL_NONE) {
            snprintf(target, sizeof target, "none");
        } else {
            snprintf(target, sizeof target, "%s %.2f",
                     row.goal == GOAL_AT_LEAST ? ">=" : "<=", row.bound);
        }
        printf("| %zu | %s | %s | %s | %s | %s | %s | %s |\n", i + 1, row.what.c_str(),
               row.tarn.c_str(), row.against.c_str(), ratio, interval, target, benchResult(row));
    }
    printf("\nNotes:\n");
    for (size_t i = 0; i < rows.size(); i++) {
        const BenchRow& row = rows[i];
        if (!row.detail.empty()) {
            printf("%zu. %s", i + 1, row.detail.c_str());
            const char* result = benchResult(row);
            if (!row.explanation.empty() && result[0] != 'p') {
                printf(" %s", row.explanation.c_str());
            }
            printf("\n");
        }
    }
}
