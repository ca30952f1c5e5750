// Child processes of the benchmark, through the test suite's runner and its frame probe.
#include "bench_runs.h"

#include "program_run.h"

#include <algorithm>
#include <fstream>
#include <sched.h>
#include <signal.h>
#include <sstream>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

// Start times and window bounds from here are compared directly with the frame times in a child's
// record, so both must come from the same clock, in nanoseconds.
static long long nowNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double nowSeconds() {
    return nowNanoseconds() * 1e-9;
}

// nanosleep writes the time still to go back into ts when a signal interrupts it, so the retry
// sleeps only the remainder. Any failure is retried, so seconds must not be negative; 0.02 becomes
// 0 s and 20,000,000 ns.
static void sleepSeconds(double seconds) {
    timespec ts;
    ts.tv_sec = (time_t)seconds;
    ts.tv_nsec = (long)((seconds - (double)ts.tv_sec) * 1e9);
    while (nanosleep(&ts, &ts) != 0) {
    }
}

static ProgramOptions loopOptions(const BenchLoop& loop, const BenchEnv& env) {
    ProgramOptions options;
    options.path = loop.path;
    options.workdir = loop.workdir;
    options.env = env;
    options.env.insert(options.env.end(), loop.env.begin(), loop.env.end());
    if (!loop.probe) {
        // The runner still names the run's folder in TARN_PROBE_DIR, where the loop writes its
        // own record; only the preloading is undone.
        options.env.push_back({"LD_PRELOAD", ""});
    }
    return options;
}

// The timeout is tested first, so a run that has both a timeout and a signal is reported as timed
// out. Standard error is cut to its first 200 characters to keep the message short.
static std::string describe(const ProgramRun& run) {
    std::string text = run.timedOut      ? "timed out"
                       : run.signal != 0 ? "killed by signal " + std::to_string(run.signal)
                                         : "exit status " + std::to_string(run.exitCode);
    return run.err.empty() ? text : text + ": " + run.err.substr(0, 200);
}

// The numbers come out in ascending order. The list is empty when the mask cannot be read, which
// leaves startLanes with one unpinned lane.
std::vector<int> allowedCpus() {
    std::vector<int> list;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
            if (CPU_ISSET(cpu, &allowed)) {
                list.push_back(cpu);
            }
        }
    }
    return list;
}

// Pins this process to cpu for the next fork (nothing for -1); the child, and every thread it
// starts, is then pinned from its first instruction. saved receives the mask to restore.
static void pinSelf(int cpu, cpu_set_t* saved) {
    CPU_ZERO(saved);
    sched_getaffinity(0, sizeof *saved, saved);
    if (cpu >= 0) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
}

// Must follow each pinSelf before the next one: otherwise the next saved mask would be the
// narrowed one, and later children would inherit it.
static void unpinSelf(const cpu_set_t* saved) {
    sched_setaffinity(0, sizeof *saved, saved);
}

static bool startPinned(const ProgramOptions& options, const std::string& display, int cpu,
                        ProgramRun* run) {
    cpu_set_t saved;
    pinSelf(cpu, &saved);
    bool started = startProgram(options, display, run);
    unpinSelf(&saved);
    return started;
}

// Each lane takes two processors, one for its loops and one for its servers. With 8 allowed and
// maxLanes 3 the count is min(3, 4) = 3; with a single processor 1 / 2 gives 0, raised to one
// lane. On failure it returns at once and leaves the servers already started running, for
// stopLanes to end.
bool startLanes(std::vector<BenchLane>* lanes, int maxLanes, int servers, std::string* error) {
    std::vector<int> cpus = allowedCpus();
    int count = std::max(1, std::min(maxLanes, (int)cpus.size() / 2));
    lanes->assign(count, BenchLane());
    for (int l = 0; l < count; l++) {
        BenchLane& lane = (*lanes)[l];
        // The indexes go through the list of allowed processors, not processor numbers: with 0, 1,
        // 4 and 5 allowed, lane 1 gets 4 for its loops and 5 for its servers.
        if (cpus.size() >= 2) {
            lane.loopCpu = cpus[2 * l];
            lane.serverCpu = cpus[2 * l + 1];
        }
        lane.servers.assign(servers, XServer());
        for (XServer& server : lane.servers) {
            cpu_set_t saved;
            // A server kept off loopCpu does not take processor time from the loops measured
            // there.
            pinSelf(lane.serverCpu, &saved);
            bool started = startXServer(&server, {}, error);
            unpinSelf(&saved);
            if (!started) {
                return false;
            }
        }
    }
    return true;
}

void stopLanes(std::vector<BenchLane>* lanes) {
    for (BenchLane& lane : *lanes) {
        for (XServer& server : lane.servers) {
            // Servers without a process are skipped, so this also works after startLanes gave up
            // part way.
            if (server.pid > 0) {
                stopXServer(&server);
            }
        }
    }
}

// The processor time process pid has used, in seconds (user and system, all its threads), from
// /proc; -1 when it cannot be read.
static double processCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(in, text);
    // The command name stands in parentheses and may itself hold spaces or a closing parenthesis,
    // so only the last one marks where the plain fields begin.
    size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    // After the command's closing parenthesis: state (field 3) ... utime (14), stime (15).
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    for (int f = 3; f <= 15 && fields >> field; f++) {
        if (f >= 14) {
            ticks += atof(field.c_str());
        }
    }
    // With 100 ticks a second, 150 user and 50 system ticks make 2.0 seconds. Such steps are fine
    // for deciding when a stage ends; the rates are computed from the loop's own record instead.
    return ticks / (double)sysconf(_SC_CLK_TCK);
}

// A loop's record: the elapsed and processor time after each presented frame.
struct FrameRecord {
    // The same index in both vectors is the same frame, in nanoseconds. The wall times must
    // ascend, because ratesWithin searches them by halving.
    std::vector<long long> wall, cpu;
};

static FrameRecord readRecord(const ProgramRun& run) {
    FrameRecord record;
    std::ifstream in(run.dir + "/probe.txt");
    std::string word;
    long long value = 0;
    while (in >> word >> value) {
        if (word == "t") {
            record.wall.push_back(value);
        } else if (word == "c") {
            record.cpu.push_back(value);
        }
    }
    // A record with unequal counts cannot be paired frame by frame, so it is dropped whole.
    // Callers treat the empty record, which a missing file also gives, as a failed run.
    if (record.cpu.size() != record.wall.size()) {
        record.cpu.clear();
        record.wall.clear();
    }
    return record;
}

// Frames per processor-second and per elapsed second over the frames presented within
// [begin, end]; both -1 for fewer than three.
static void ratesWithin(const FrameRecord& record, long long begin, long long end, double* cpuRate,
                        double* wallRate) {
    *cpuRate = *wallRate = -1;
    // first is the earliest frame at or after begin and last is one past the latest frame at or
    // before end, so last - first frames lie in the window.
    size_t first =
        std::lower_bound(record.wall.begin(), record.wall.end(), begin) - record.wall.begin();
    size_t last =
        std::upper_bound(record.wall.begin(), record.wall.end(), end) - record.wall.begin();
    if (last < first + 3) {
        return;
    }
    // The frames bound one interval fewer than their number: five frames at 0, 10, 20, 30 and 40
    // ms give 4 / 0.040 = 100 frames per second. If they used 20 ms of processor time, the other
    // rate is 200.
    long long cpu = record.cpu[last - 1] - record.cpu[first];
    long long wall = record.wall[last - 1] - record.wall[first];
    // A difference of zero would divide by zero; both rates then stay at -1, the mark for not
    // measured.
    if (cpu > 0 && wall > 0) {
        *cpuRate = (double)(last - first - 1) / (cpu * 1e-9);
        *wallRate = (double)(last - first - 1) / (wall * 1e-9);
    }
}

// One block of one set in progress on a lane.
struct BlockRun {
    // -1 marks a lane that is free for the next job.
    int set = -1;
    int block = 0;
    std::vector<ProgramRun> runs;
    std::vector<bool> started;
    int stage = 0; // 0: warming up, 1: measured, 2: ending
    double stageStart = 0;
    // Bounds of the measured stage in nanoseconds, while stageStart is in seconds and restarts
    // with each stage. cpu0 holds each loop's processor seconds at t0.
    long long t0 = 0, t1 = 0;
    std::vector<double> cpu0;
};

// Starts all loops of the set on the lane's one loop processor, where they compete on equal terms.
// The caller must have set run->block, which picks the servers. A loop that cannot start leaves an
// error and the others go on without it.
static void startBlock(BlockRun* run, LoopSet* set, BenchLane* lane, const BenchEnv& env) {
    size_t n = set->loops.size();
    run->runs.assign(n, ProgramRun());
    run->started.assign(n, false);
    run->cpu0.assign(n, 0);
    run->stage = 0;
    for (size_t i = 0; i < n; i++) {
        const BenchLoop& loop = set->loops[i];
        if (!isExecutable(loop.path)) {
            set->errors[i] = loop.label + " is not built";
            continue;
        }
        ProgramOptions options = loopOptions(loop, env);
        options.env.push_back({"TARN_PROBE_TIMES", "1"});
        // The servers are handed round from block to block, so that no side always has the one
        // that happens to be a little faster.
        const std::string& display = lane->servers[(i + run->block) % lane->servers.size()].display;
        // With two loops and two servers, block 0 uses servers 0 and 1 and block 1 uses 1 and 0.
        run->started[i] = startPinned(options, display, lane->loopCpu, &run->runs[i]);
        if (!run->started[i]) {
            set->errors[i] = "could not start " + loop.path;
        }
    }
    run->stageStart = nowSeconds();
}

// True when every started loop has used at least seconds of processor time beyond base.
static bool allUsed(BlockRun* run, const std::vector<double>& base, double seconds) {
    for (size_t i = 0; i < run->runs.size(); i++) {
        // A loop that failed to start or has already ended will use no more time, so waiting for
        // it would hold the stage until its limit. When none is left the answer is true.
        if (!run->started[i] || !programRunning(&run->runs[i])) {
            continue;
        }
        if (processCpuSeconds(run->runs[i].pid) - base[i] < seconds) {
            return false;
        }
    }
    return true;
}

// Moves a block on; true when it has ended and its rates are in the set.
static bool stepBlock(BlockRun* run, LoopSet* set, const TogetherSettings& s) {
    // Never waits for a stage to finish: each call checks the current one and moves on by one
    // stage at most, so runTogether can serve several lanes in turn from one thread.
    size_t n = run->runs.size();
    double elapsed = nowSeconds() - run->stageStart;
    // A warm-up also holds the processes' start.
    double warmupLimit = s.wallSlack > 0 ? 2 + s.wallSlack * n * s.warmupCpu : s.stageLimit;
    double measureCpu = s.measureCpu * set->windowCpuScale;
    // The loops share one processor, so the elapsed time allowed grows with their number: three
    // loops, a slack of 2 and 1.5 s of processor time each give 9 s. Without a slack only
    // stageLimit applies, and it caps the other limits too.
    double measureLimit = s.wallSlack > 0 ? s.wallSlack * n * measureCpu : s.stageLimit;
    if (run->stage == 0) {
        std::vector<double> zero(n, 0);
        if (allUsed(run, zero, s.warmupCpu) || elapsed > std::min(warmupLimit, s.stageLimit)) {
            run->t0 = nowNanoseconds();
            for (size_t i = 0; i < n; i++) {
                run->cpu0[i] = run->started[i] ? processCpuSeconds(run->runs[i].pid) : 0;
            }
            run->stage = 1;
            run->stageStart = nowSeconds();
        }
        return false;
    }
    if (run->stage == 1) {
        if (allUsed(run, run->cpu0, measureCpu) || elapsed > std::min(measureLimit, s.stageLimit)) {
            // Taken before the signals go out, so that the frames presented while the loops are
            // ending fall outside the last window.
            run->t1 = nowNanoseconds();
            // Escape through the probe (or the loop's own record) after the next frame.
            for (size_t i = 0; i < n; i++) {
                if (run->started[i]) {
                    kill(run->runs[i].pid, SIGUSR1);
                }
            }
            run->stage = 2;
            run->stageStart = nowSeconds();
        }
        return false;
    }
    bool running = false;
    for (size_t i = 0; i < n; i++) {
        running = running || (run->started[i] && programRunning(&run->runs[i]));
    }
    // The loops get 30 seconds to end and write their records. After that the block is collected
    // anyway, so that one stuck loop cannot hold its lane.
    if (running && elapsed < 30) {
        return false;
    }
    for (size_t i = 0; i < n; i++) {
        if (!run->started[i]) {
            continue;
        }
        waitProgram(&run->runs[i], 0.1);
        FrameRecord record = readRecord(run->runs[i]);
        // The failed loop keeps -1 in this block's places while the other loops' rates still
        // count. There is one message per loop, so a later block's failure replaces an earlier
        // one's.
        if (run->runs[i].exitCode != 0 || record.wall.empty()) {
            set->errors[i] = set->loops[i].label + ": " + describe(run->runs[i]) + ", " +
                             std::to_string(record.wall.size()) + " frames recorded";
            continue;
        }
        // The measured stage is cut into equal windows: 9 s in 3 windows gives 3 s each.
        long long span = (run->t1 - run->t0) / s.windows;
        for (int k = 0; k < s.windows; k++) {
            // Each block owns its own run of places: with 3 windows, window 1 of block 2 goes to
            // place 2 * 3 + 1 = 7.
            size_t at = (size_t)(run->block * s.windows + k);
            long long begin = run->t0 + k * span;
            ratesWithin(record, begin, begin + span, &set->rates[i][at], &set->wallRates[i][at]);
            if (set->rates[i][at] < 0 && s.windows == 1) {
                // A short run on a loaded machine may present few frames after its warm-up;
                // then the whole run is its window.
                ratesWithin(record, record.wall.front(), record.wall.back(), &set->rates[i][at],
                            &set->wallRates[i][at]);
            }
        }
    }
    return true;
}

// Queues every block of every set, set by set, and gives each free lane the next one. Blocks of
// the same set may run on different lanes at once, since each writes only to its own places.
// progress is called at the start of each block and must not be null.
void runTogether(std::vector<LoopSet>* sets, std::vector<BenchLane>* lanes,
                 const TogetherSettings& settings, const BenchEnv& env,
                 void (*progress)(const LoopSet& set, int block, int blocks)) {
    std::vector<std::pair<int, int>> jobs; // set, block
    for (size_t k = 0; k < sets->size(); k++) {
        LoopSet& set = (*sets)[k];
        size_t n = set.loops.size();
        size_t count = (size_t)(settings.blocks * settings.windows);
        // All places exist before any block runs and start at -1, so a window that was never
        // measured can be told from a real rate.
        set.rates.assign(n, std::vector<double>(count, -1));
        set.wallRates.assign(n, std::vector<double>(count, -1));
        set.errors.assign(n, "");
        for (int b = 0; b < settings.blocks; b++) {
            jobs.push_back({(int)k, b});
        }
    }
    std::vector<BlockRun> active(lanes->size());
    size_t next = 0;
    for (;;) {
        bool busy = false;
        for (size_t l = 0; l < lanes->size(); l++) {
            BlockRun& run = active[l];
            // A block that ends here frees the lane for the next job within the same pass.
            if (run.set >= 0 && stepBlock(&run, &(*sets)[run.set], settings)) {
                run.set = -1;
            }
            if (run.set < 0 && next < jobs.size()) {
                run.set = jobs[next].first;
                run.block = jobs[next].second;
                next++;
                progress((*sets)[run.set], run.block, settings.blocks);
                startBlock(&run, &(*sets)[run.set], &(*lanes)[l], env);
            }
            busy = busy || run.set >= 0;
        }
        if (!busy) {
            break;
        }
        // A stage may overrun by about this polling step, which does not bias the rates, as t0 and
        // t1 are read when the stage really changes.
        sleepSeconds(0.02);
    }
}

// Starts all loops before waiting for any, so the sides of a pair run side by side. lanesOf and
// serversOf need one entry per loop.
std::vector<StartTime> runToFirstFrames(const std::vector<BenchLoop>& loops,
                                        const std::vector<int>& lanesOf,
                                        const std::vector<int>& serversOf,
                                        std::vector<BenchLane>* lanes, const BenchEnv& env) {
    size_t n = loops.size();
    std::vector<StartTime> times(n);
    std::vector<ProgramRun> runs(n);
    std::vector<long long> started(n, 0);
    for (size_t i = 0; i < n; i++) {
        ProgramOptions options = loopOptions(loops[i], env);
        options.env.push_back({"TARN_PROBE_TIMES", "1"});
        options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "0"});
        const BenchLane& lane = (*lanes)[lanesOf[i]];
        // Read before the process is created, so that its creation and loading count towards the
        // start-up time.
        started[i] = nowNanoseconds();
        const std::string& display = lane.servers[serversOf[i] % lane.servers.size()].display;
        if (!startPinned(options, display, lane.loopCpu, &runs[i])) {
            times[i].error = "could not start " + loops[i].path;
            // Marks the run for the second pass, which must not wait for it or replace its error.
            runs[i].pid = -1;
        }
    }
    for (size_t i = 0; i < n; i++) {
        if (runs[i].pid <= 0) {
            continue;
        }
        waitProgram(&runs[i], 60);
        FrameRecord record = readRecord(runs[i]);
        if (runs[i].exitCode != 0 || record.wall.empty()) {
            times[i].error = loops[i].label + ": " + describe(runs[i]) + ", no frame recorded";
            continue;
        }
        // A start at 1,000,000,000 ns and a first frame at 1,250,000,000 ns give 0.25 s.
        times[i].wall = (record.wall[0] - started[i]) * 1e-9;
        times[i].cpu = record.cpu[0] * 1e-9;
    }
    return times;
}

// The resident size of process pid in kilobytes, from /proc/PID/status; -1 when unreadable.
static long residentKilobytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // The number follows the six characters of the prefix; atol skips the blanks before it
            // and stops at the unit. A process that has ended but is not yet waited for has no
            // such line and gives -1.
            return atol(line.c_str() + 6);
        }
    }
    return -1;
}

// Runs all programs at once without pinning them and reads every size at the same two moments.
// displays needs one entry per loop.
std::vector<MemoryRun> runMemory(const std::vector<BenchLoop>& loops,
                                 const std::vector<std::string>& displays, double firstSeconds,
                                 double secondSeconds, const BenchEnv& env) {
    size_t n = loops.size();
    std::vector<MemoryRun> results(n);
    std::vector<ProgramRun> runs(n);
    std::vector<bool> started(n, false);
    double begin = nowSeconds();
    for (size_t i = 0; i < n; i++) {
        started[i] = startProgram(loopOptions(loops[i], env), displays[i], &runs[i]);
        if (!started[i]) {
            results[i].error = "could not start " + loops[i].path;
        }
    }
    // Both moments are counted from begin, so slow starts do not shift them: if starting took 1.5
    // s and the first reading is due at 5 s, this sleeps 3.5 s.
    sleepSeconds(std::max(0.0, begin + firstSeconds - nowSeconds()));
    for (size_t i = 0; i < n; i++) {
        results[i].firstKilobytes = started[i] ? residentKilobytes(runs[i].pid) : -1;
    }
    sleepSeconds(std::max(0.0, begin + secondSeconds - nowSeconds()));
    for (size_t i = 0; i < n; i++) {
        results[i].secondKilobytes = started[i] ? residentKilobytes(runs[i].pid) : -1;
        if (started[i]) {
            // Sent only after the size has been read, so that the program's ending does not show
            // in it.
            kill(runs[i].pid, SIGUSR1);
        }
    }
    for (size_t i = 0; i < n; i++) {
        if (!started[i]) {
            continue;
        }
        waitProgram(&runs[i], 30);
        results[i].frames = probeSwaps(runs[i]);
        if (runs[i].exitCode != 0) {
            results[i].error = loops[i].label + ": " + describe(runs[i]);
            continue;
        }
        // A size of -1 from either reading, as when the program could not be read, makes the pair
        // useless for a ratio.
        results[i].ok = results[i].firstKilobytes > 0 && results[i].secondKilobytes > 0;
        if (!results[i].ok) {
            results[i].error = loops[i].label + ": no resident size";
        }
    }
    return results;
}

// Returns what the program wrote to standard output, or an empty string with error filled in
// unless it exited with status 0. With onDisplay the lane must have at least one server.
std::string runToEnd(const std::string& path, const std::vector<std::string>& args,
                     const BenchLane& lane, bool onDisplay, const BenchEnv& env,
                     double timeoutSeconds, std::string* error) {
    ProgramOptions options;
    options.path = path;
    options.args = args;
    options.env = env;
    options.probe = false;
    ProgramRun run;
    if (startPinned(options, onDisplay ? lane.servers[0].display : "", lane.loopCpu, &run)) {
        waitProgram(&run, timeoutSeconds);
    }
    if (run.exitCode != 0) {
        *error = path.substr(path.rfind('/') + 1) + ": " + describe(run);
        return "";
    }
    return run.out;
}

// Lets startBlock report a loop that was not built apart from one that failed to start.
bool isExecutable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}
