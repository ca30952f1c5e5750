// The benchmark's results as JSON: what the driver measured, written as data, and read back by
// the table printer and the smoke test. The document is one object: the run's facts ("run")
// and its rows ("rows"), each row an object of strings, numbers and booleans.
#ifndef TARN_BENCH_JSON_H
#define TARN_BENCH_JSON_H

#include "bench_rows.h"

#include <string>
#include <vector>

// The facts of one run that the table's heading states.
struct BenchRun {
    bool smoke = false;
    int blocks = 0, windows = 0; // frame rates: blocks of new processes, windows per block
    double measureCpu = 0;       // processor seconds per loop and block
    double seconds = 0;          // the whole run's elapsed time
    std::string date;            // when it started, "YYYY-MM-DD HH:MM UTC"
    int cores = 0;
    std::string cpuModel, renderer, processors;
    int lanes = 0;
    bool pinned = false; // loops and X servers pinned to processors apart
    double steal = 0;    // share of the processors' time that the host took
    double load = 0;     // load average at the start
};

// The document for the run and its rows.
std::string benchJson(const BenchRun& run, const std::vector<BenchRow>& rows);
// Reads a document that benchJson wrote; false with the reason in error when text is not one.
bool readBenchJson(const std::string& text, BenchRun* run, std::vector<BenchRow>* rows,
                   std::string* error);
// Reads the whole file at path into text; false when it cannot be read.
bool readFile(const std::string& path, std::string* text);

#endif
