// Running the measured programs as child processes on a private X server and reading what the
// frame probe (or a loop's own swap record) wrote about them.
#ifndef TARN_BENCH_RUNS_H
#define TARN_BENCH_RUNS_H

#include "program_run.h"

#include <sys/types.h>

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

// The processors the benchmark gives its children. All empty (nothing pinned) on a machine with
// fewer than four: there the scheduler places everything.
struct BenchCpus {
    std::vector<int> loops;   // the timed loops, one at a time
    std::vector<int> servers; // their X servers
};

// Chooses two processors from those this process may run on, leaving the first to the driver.
BenchCpus chooseCpus();
// Restricts every thread of process pid to cpus (nothing when cpus is empty); threads it starts
// later inherit the restriction.
void pinProcess(pid_t pid, const std::vector<int>& cpus);

// How a sliced comparison shares the processor out.
struct SliceSettings {
    int rounds = 40;            // slices per loop
    double sliceSeconds = 0.1;  // the processor's time per slice
    double warmupSeconds = 0.8; // each loop alone after its start, before the first slice
};

// Frame rates of loops measured side by side. All are started, each on its own X server
// (displays[i]), and warmed up one at a time; then they take the processor in turn, one slice
// each per round, the order reversed every other round, while the others are stopped (SIGSTOP),
// so that every loop meets the same conditions of the machine within a fraction of a second.
// rates[i][r] is loop i's frame rate over its slice of round r, from the presentation times
// that lie inside the slice; -1 when it presented too few frames there. errors[i] says why loop
// i gave no rates at all.
void runSliced(const std::vector<BenchLoop>& loops, const std::vector<std::string>& displays,
               const SliceSettings& settings, const BenchEnv& env, const BenchCpus& cpus,
               std::vector<std::vector<double>>* rates, std::vector<std::string>* errors);

// Runs loop until its first presented frame and returns the seconds from just before the process
// was started to that frame; -1 with the reason in error when it presented none.
double runToFirstFrame(const BenchLoop& loop, const std::string& display, const BenchEnv& env,
                       const BenchCpus& cpus, std::string* error);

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

// Starts each loop on its own display; the probe records the resident size after each of the
// two frame counts, and the loop ends after the second.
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
// An interval that holds the true median of what values were drawn from with about 95%
// confidence, from their order statistics (the distribution-free interval); the extremes for
// fewer than six values.
void medianInterval(std::vector<double> values, double* low, double* high);
// True when the file exists and can be executed.
bool isExecutable(const std::string& path);

#endif
