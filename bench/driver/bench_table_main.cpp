// bench_table: prints the table of a benchmark run from the results that tarn_bench wrote, as
// text or as the markdown of docs/performance.md, and puts that markdown between the page's
// markers.
//
// Usage: bench_table RESULTS [--markdown] [--write FILE]
//   --markdown  prints the table and its notes as markdown
//   --write F   also replaces the measurement between the markers of F with that markdown
#include "bench_table.h"

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <sstream>

// Reads the whole file at path; false when it cannot be read.
static bool readFile(const std::string& path, std::string* text) {
    std::ifstream in(path);
    std::stringstream whole;
    whole << in.rdbuf();
    *text = whole.str();
    return (bool)in;
}

// Writes the markdown over the measurement of the page at path; false with a line on standard
// error when the page cannot be read, has no markers or cannot be written.
static bool writePage(const std::string& path, const std::string& markdown) {
    std::string text;
    if (!readFile(path, &text) || !replaceMeasurement(&text, markdown)) {
        fprintf(stderr, "bench_table: %s holds no \"%s\" ... \"%s\" to replace\n", path.c_str(),
                BENCH_BEGIN_MARKER, BENCH_END_MARKER);
        return false;
    }
    std::ofstream out(path);
    out << text;
    out.close();
    if (!out) {
        fprintf(stderr, "bench_table: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    bool markdown = false;
    std::string results, page;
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
    if (results.empty()) {
        fprintf(stderr, "usage: %s RESULTS [--markdown] [--write FILE]\n", argv[0]);
        return 2;
    }
    std::string text, error;
    BenchRun run;
    std::vector<BenchRow> rows;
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
    fflush(stdout);
    return page.empty() || writePage(page, report) ? 0 : 1;
}
