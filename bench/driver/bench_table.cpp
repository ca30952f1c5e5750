// Printing the table of ratios.
#include "bench_table.h"

#include <stdio.h>

const char* benchResult(const BenchRow& row) {
    bool met = row.ratio >= 0 &&
               (row.goal == GOAL_AT_LEAST ? row.ratio >= row.bound : row.ratio <= row.bound);
    if (met) {
        return "pass";
    }
    return row.explanation.empty() || row.ratio < 0 ? "miss" : "explained";
}

void printBenchTable(const std::vector<BenchRow>& rows) {
    printf("| # | measurement | tarn side | against | ratio | target | result |\n");
    printf("|---|---|---|---|---|---|---|\n");
    for (size_t i = 0; i < rows.size(); i++) {
        const BenchRow& row = rows[i];
        char ratio[32];
        if (row.ratio < 0) {
            snprintf(ratio, sizeof ratio, "n/a");
        } else {
            snprintf(ratio, sizeof ratio, "%.3f", row.ratio);
        }
        printf("| %zu | %s | %s | %s | %s | %s %.2f | %s |\n", i + 1, row.what.c_str(),
               row.tarn.c_str(), row.against.c_str(), ratio,
               row.goal == GOAL_AT_LEAST ? ">=" : "<=", row.bound, benchResult(row));
    }
    printf("\nNotes:\n");
    for (size_t i = 0; i < rows.size(); i++) {
        const BenchRow& row = rows[i];
        if (!row.detail.empty()) {
            printf("%zu. %s", i + 1, row.detail.c_str());
            if (!row.explanation.empty() && benchResult(row)[0] == 'e') {
                printf(" %s", row.explanation.c_str());
            }
            printf("\n");
        }
    }
}
