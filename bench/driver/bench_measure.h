// The benchmark's measurements: each fills in the rows of its kinds, found in the table by
// kind and by the keys of their sides.
#ifndef TARN_BENCH_MEASURE_H
#define TARN_BENCH_MEASURE_H

#include "bench_rows.h"
#include "bench_runs.h"

#include <string>
#include <vector>

struct BenchSettings {
    bool smoke = false;
    BenchPlan plan;
    TogetherSettings together; // frame rates: loops measured together
    int startRepetitions = 81; // rounds of start-ups at most ...
    double startSeconds = 60;  // ... or as many as this many seconds hold, at least 22
    int imageRounds = 21;      // rounds of the picture sides, each once a round, at least ...
    double imageSeconds = 30;  // ... or as many as this many seconds hold for each picture
    int pageReads = 101;       // rounds of single reads of a 100 MB file on each kind of page
    int dispatchRepetitions = 21;
};

// Prints one line of progress on standard error: the time so far and what is being measured.
void benchProgress(const char* text, ...) __attribute__((format(printf, 1, 2)));

// Frame-rate rows: each program's loops (the program and every loop it is compared with) run
// together, the lanes working at once.
void measureFrameRates(std::vector<BenchRow>* rows, std::vector<BenchLane>* lanes,
                       const BenchSettings& s, const BenchEnv& env);
// Picture rows: decoding time (processor time, the sides paired round by round) and peak
// memory, by image_load_bench.
void measurePictures(std::vector<BenchRow>* rows, const BenchLane& lane, const BenchSettings& s);
// Start-up rows: pairs of a program and its bare loop started together.
void measureStartUp(std::vector<BenchRow>* rows, std::vector<BenchLane>* lanes,
                    const BenchSettings& s, const BenchEnv& env);
// Dispatch rows, by dispatch_cost; renderer receives the renderer it reports.
void measureDispatch(std::vector<BenchRow>* rows, const BenchLane& lane, const BenchSettings& s,
                     const BenchEnv& env, std::string* renderer);
// Resident-memory rows: every program on its own X server, all at once, for a fixed time.
void measureMemory(std::vector<BenchRow>* rows, const BenchSettings& s);

#endif
