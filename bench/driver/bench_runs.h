// Running the measured programs as child processes on a private X server and reading what the
// frame probe (or a loop's own swap record) wrote about them.
#ifndef TARN_BENCH_RUNS_H
#define TARN_BENCH_RUNS_H

#include "program_run.h"

#include <string>
#include <utility>
#include <vector>

typedef std::vector<std::pair<std::string, std::string>> BenchEnv;

// One program to run: a program on tarn, a bare reference loop or a loop on another library.
struct BenchLoop {
    std::string label;   // as the table names it
    std::string path;    // the executable
    std::string workdir; // where it runs (a program's folder holds its picture files)
    bool probe = true;   // preload the frame probe; false for loops that record their own swaps
};

// What one run of a loop gave.
struct LoopRun {
    bool ok = false;
    double framesPerSecond = 0;
    double startSeconds =
        0; // from just before the process was started to its first presented frame
    std::string error;
};

// Runs loop for frames presented frames and measures its frame rate over all but the first
// tenth of them (start-up and warm-up), and its start to first frame.
LoopRun runLoop(const BenchLoop& loop, const std::string& display, long frames,
                const BenchEnv& env);

// Resident memory of a program after two frame counts, measured by the probe.
struct MemoryRun {
    bool ok = false;
    long firstKilobytes = 0;
    long secondKilobytes = 0;
    std::string error;
};

// Memory runs in progress: each loop on its own display, all at once.
struct MemoryBatch {
    std::vector<BenchLoop> loops;
    std::vector<ProgramRun> runs;
    std::vector<bool> started;
};

// Starts each loop on its own display, at the lowest scheduling priority so that the timed
// runs going on meanwhile keep the processor they want; the probe records the resident size
// after each of the two frame counts, and the loop ends after the second.
void startMemory(MemoryBatch* batch, const std::vector<BenchLoop>& loops,
                 const std::vector<std::string>& displays, long firstFrames, long secondFrames,
                 const BenchEnv& env);
// Waits for the memory runs to end and reads what the probe recorded.
std::vector<MemoryRun> finishMemory(MemoryBatch* batch, double timeoutSeconds);

// Runs a helper program to its end and returns its standard output ("" when it failed, with the
// reason in error).
std::string runToEnd(const std::string& path, const std::vector<std::string>& args,
                     const std::string& display, const BenchEnv& env, double timeoutSeconds,
                     std::string* error);

// The median of values (0 when empty).
double median(std::vector<double> values);
// True when the file exists and can be executed.
bool isExecutable(const std::string& path);

#endif
