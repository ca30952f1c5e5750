// bench_table: prints the table of a benchmark run from the results that tarn_bench wrote.
// Usage: bench_table RESULTS [--markdown] [--write FILE]
//   --markdown  prints the table and its notes as the markdown of docs/performance.md
//   --write F   also replaces the measurement between the markers of F with that markdown
#include "bench_table.h"

#include <stdio.h>
#include <string.h>

#include <fstream>

int main(int argc, char** argv) {
    bool markdown = false;
    std::string results, page, text, error;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--markdown") == 0) {
            markdown = true;
        } else if (strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
            page = argv[++i];
            markdown = true;
        } else if (argv[i][0] != '-' && results.empty()) {
            results = argv[i];
        } else {
            results.clear();
            break;
        }
    }
    BenchRun run;
    std::vector<BenchRow> rows;
    if (results.empty()) {
        fprintf(stderr, "usage: %s RESULTS [--markdown] [--write FILE]\n", argv[0]);
        return 2;
    }
    if (!readFile(results, &text) || !readBenchJson(text, &run, &rows, &error)) {
        fprintf(stderr, "bench_table: %s: %s\n", results.c_str(),
                error.empty() ? "cannot be read" : error.c_str());
        return 1;
    }
    if (run.smoke && !page.empty()) {
        fprintf(stderr, "bench_table: --write takes a full run's table; --smoke's means nothing\n");
        return 2;
    }
    std::string report = benchReport(run, rows, markdown);
    fputs(report.c_str(), stdout);
    if (page.empty()) {
        return 0;
    }
    // The page gets the markdown between its markers.
    if (!readFile(page, &text) || !replaceMeasurement(&text, report)) {
        fprintf(stderr, "bench_table: %s holds no \"%s\" ... \"%s\" to replace\n", page.c_str(),
                BENCH_BEGIN_MARKER, BENCH_END_MARKER);
        return 1;
    }
    std::ofstream out(page);
    out << text;
    out.close();
    if (!out) {
        fprintf(stderr, "bench_table: could not write %s\n", page.c_str());
        return 1;
    }
    return 0;
}
