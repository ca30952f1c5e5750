// Running the measured programs as child processes on private X servers and reading what the
// frame probe (or a loop's own swap record) wrote about them.
#ifndef TARN_BENCH_RUNS_H
#define TARN_BENCH_RUNS_H

#include "program_run.h"
#include "xserver.h"

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

typedef std::vector<std::pair<std::string, std::string>> BenchEnv;

// One program to run: a program on tarn, its bare loop or a loop on another library.
struct BenchLoop {
    std::string label;   // as the table names it
    std::string path;    // the executable
    std::string workdir; // where it runs (a program's folder holds its picture files)
    bool probe = true;   // preload the frame probe; false for loops that record their own swaps
    std::vector<std::pair<std::string, std::string>> env; // added to its environment
};

// A place to measure in: one processor for the timed loops, one for their X servers, and the
// servers themselves. Lanes measure at the same time, each its own comparison.
struct BenchLane {
    int loopCpu = -1;   // -1: not pinned
    int serverCpu = -1; // -1: not pinned
    std::vector<XServer> servers;
};

// Divides the processors this process may run on into lanes of two, at most maxLanes; one
// unpinned lane when there are fewer than two. Starts servers X servers in every lane; false
// with the reason in error when one does not come up.
bool startLanes(std::vector<BenchLane>* lanes, int maxLanes, int servers, std::string* error);
void stopLanes(std::vector<BenchLane>* lanes);
// The processors this process may run on.
std::vector<int> allowedCpus();

// How loops measured together are run.
struct TogetherSettings {
    int blocks = 4;          // runs of new processes, the X servers handed round between them
    int windows = 5;         // equal stretches of time into which each block's measurement falls
    double warmupCpu = 0.5;  // processor seconds each loop runs before it is measured ...
    double measureCpu = 1.0; // ... and while it is measured, per block
    double stageLimit = 60;  // seconds a block waits at most for either
    // When not 0, a block also stops waiting once the loops have had this many times the
    // elapsed time that the processor time asks for (n loops sharing a processor take n
    // seconds for a second each), so that a starved machine gives fewer frames per window
    // rather than a run without end.
    double wallSlack = 2;
};

// The loops of one comparison and what they gave: rates[i][k] is loop i's frames per
// processor-second in window k (over all blocks), -1 where it presented too few frames there;
// wallRates[i][k] the same frames per second of elapsed time.
struct LoopSet {
    std::vector<BenchLoop> loops;
    std::string name; // for the progress lines
    // Processor time measured per block, as a multiple of the settings' measureCpu: a slow
    // program gets longer windows, so that each holds about as many frames as the others'.
    double windowCpuScale = 1;
    std::vector<std::vector<double>> rates;
    std::vector<std::vector<double>> wallRates;
    std::vector<std::string> errors;
};

// Measures every set, the lanes working at once, each set's loops together: they run at the
// same time, each on an X server of its own, all pinned to the lane's one processor (their
// servers to the other), rendering on their own threads, so that they share every condition of
// the machine; and each is timed by the processor time it used, so that how the scheduler
// shares the processor out does not count. progress is called as each block starts.
void runTogether(std::vector<LoopSet>* sets, std::vector<BenchLane>* lanes,
                 const TogetherSettings& settings, const BenchEnv& env,
                 void (*progress)(const LoopSet& set, int block, int blocks));

// A program's start: the seconds from just before the process was started to its first
// presented frame, elapsed and of processor time; both -1 with the reason in error when it
// presented none.
struct StartTime {
    double wall = -1;
    double cpu = -1;
    std::string error;
};

// Starts every loop at once, loops[i] pinned to the loop processor of lane lanesOf[i] and on
// that lane's X server serversOf[i], and waits until each has presented its first frame.
std::vector<StartTime> runToFirstFrames(const std::vector<BenchLoop>& loops,
                                        const std::vector<int>& lanesOf,
                                        const std::vector<int>& serversOf,
                                        std::vector<BenchLane>* lanes, const BenchEnv& env);

// Resident memory of programs that run for a fixed time, read from outside at two moments.
struct MemoryRun {
    bool ok = false;
    long firstKilobytes = 0;
    long secondKilobytes = 0;
    long frames = 0; // presented in all
    std::string error;
};

// Runs every loop at once, each on its own X server among displays; reads its resident size
// firstSeconds and secondSeconds after its start, then ends it.
std::vector<MemoryRun> runMemory(const std::vector<BenchLoop>& loops,
                                 const std::vector<std::string>& displays, double firstSeconds,
                                 double secondSeconds, const BenchEnv& env);

// Runs a helper program to its end on lane (pinned there) and returns its standard output (""
// when it failed, with the reason in error).
std::string runToEnd(const std::string& path, const std::vector<std::string>& args,
                     const BenchLane& lane, bool onDisplay, const BenchEnv& env,
                     double timeoutSeconds, std::string* error);

// True when the file exists and can be executed.
bool isExecutable(const std::string& path);
// Seconds on the monotonic clock.
double nowSeconds();

#endif
