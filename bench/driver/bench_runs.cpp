// Child processes of the benchmark, through the test suite's runner and its frame probe.
#include "bench_runs.h"

#include "program_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static long long nowNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

static ProgramOptions loopOptions(const BenchLoop& loop, const BenchEnv& env) {
    ProgramOptions options;
    options.path = loop.path;
    options.workdir = loop.workdir;
    options.env = env;
    if (!loop.probe) {
        // The runner still names the run's folder in TARN_PROBE_DIR, where the loop writes its
        // own record; only the preloading is undone.
        options.env.push_back({"LD_PRELOAD", ""});
    }
    return options;
}

static std::string describe(const ProgramRun& run) {
    std::ostringstream text;
    if (run.timedOut) {
        text << "timed out";
    } else if (run.signal != 0) {
        text << "killed by signal " << run.signal;
    } else {
        text << "exit status " << run.exitCode;
    }
    if (!run.err.empty()) {
        text << ": " << run.err.substr(0, 200);
    }
    return text.str();
}

BenchCpus chooseCpus() {
    BenchCpus cpus;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return cpus;
    }
    std::vector<int> list;
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
        if (CPU_ISSET(cpu, &allowed)) {
            list.push_back(cpu);
        }
    }
    if (list.size() < 4) {
        return cpus;
    }
    cpus.loops = {list[1]};
    cpus.servers = {list[2]};
    return cpus;
}

void pinProcess(pid_t pid, const std::vector<int>& cpus) {
    if (cpus.empty()) {
        return;
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus) {
        CPU_SET(cpu, &set);
    }
    std::error_code ignored;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid) + "/task", ignored);
    for (const auto& task : tasks) {
        sched_setaffinity(atoi(task.path().filename().c_str()), sizeof set, &set);
    }
    sched_setaffinity(pid, sizeof set, &set);
}

static void sleepSeconds(double seconds) {
    timespec ts;
    ts.tv_sec = (time_t)seconds;
    ts.tv_nsec = (long)((seconds - (double)ts.tv_sec) * 1e9);
    while (nanosleep(&ts, &ts) != 0) {
    }
}

// The frame rate over the presentation times inside [begin, end]; -1 for fewer than five.
static double rateWithin(const std::vector<long long>& times, long long begin, long long end) {
    auto first = std::lower_bound(times.begin(), times.end(), begin);
    auto last = std::upper_bound(times.begin(), times.end(), end);
    long count = (long)(last - first);
    if (count < 5) {
        return -1;
    }
    return (double)(count - 1) / ((*(last - 1) - *first) * 1e-9);
}

void runSliced(const std::vector<BenchLoop>& loops, const std::vector<std::string>& displays,
               const SliceSettings& settings, const BenchEnv& env, const BenchCpus& cpus,
               std::vector<std::vector<double>>* rates, std::vector<std::string>* errors) {
    size_t n = loops.size();
    std::vector<ProgramRun> runs(n);
    std::vector<bool> started(n, false);
    errors->assign(n, "");
    rates->assign(n, std::vector<double>());
    for (size_t i = 0; i < n; i++) {
        if (!isExecutable(loops[i].path)) {
            (*errors)[i] = loops[i].label + " is not built";
            continue;
        }
        ProgramOptions options = loopOptions(loops[i], env);
        options.env.push_back({"TARN_PROBE_TIMES", "1"});
        started[i] = startProgram(options, displays[i], &runs[i]);
        if (!started[i]) {
            (*errors)[i] = "could not start " + loops[i].path;
            continue;
        }
        pinProcess(runs[i].pid, cpus.loops);
        sleepSeconds(settings.warmupSeconds);
        kill(runs[i].pid, SIGSTOP);
    }
    // The slices: a loop that has ended (it failed) is left out of the rounds that follow.
    std::vector<std::vector<std::pair<long long, long long>>> slices(n);
    for (int r = 0; r < settings.rounds; r++) {
        for (size_t k = 0; k < n; k++) {
            size_t i = r % 2 == 0 ? k : n - 1 - k;
            if (!started[i] || !programRunning(&runs[i])) {
                continue;
            }
            long long begin = nowNanoseconds();
            kill(runs[i].pid, SIGCONT);
            sleepSeconds(settings.sliceSeconds);
            kill(runs[i].pid, SIGSTOP);
            slices[i].push_back({begin, nowNanoseconds()});
        }
    }
    // The end: Escape through the probe (or the loop's own record), then the rates.
    for (size_t i = 0; i < n; i++) {
        if (!started[i]) {
            continue;
        }
        kill(runs[i].pid, SIGUSR1);
        kill(runs[i].pid, SIGCONT);
    }
    for (size_t i = 0; i < n; i++) {
        if (!started[i]) {
            continue;
        }
        waitProgram(&runs[i], 60);
        std::vector<long long> times = probeTimes(runs[i]);
        if (runs[i].exitCode != 0 || slices[i].size() != (size_t)settings.rounds) {
            (*errors)[i] = loops[i].label + ": " + describe(runs[i]) + ", " +
                           std::to_string(times.size()) + " frames recorded";
            continue;
        }
        // The first moments of a slice are left out: the loop is still finishing the frame that
        // its stop interrupted.
        const long long settle = 5000000;
        for (const auto& slice : slices[i]) {
            (*rates)[i].push_back(rateWithin(times, slice.first + settle, slice.second));
        }
    }
}

double runToFirstFrame(const BenchLoop& loop, const std::string& display, const BenchEnv& env,
                       const BenchCpus& cpus, std::string* error) {
    ProgramOptions options = loopOptions(loop, env);
    options.env.push_back({"TARN_PROBE_TIMES", "1"});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "0"});
    ProgramRun run;
    long long started = nowNanoseconds();
    if (!startProgram(options, display, &run)) {
        *error = "could not start " + loop.path;
        return -1;
    }
    pinProcess(run.pid, cpus.loops);
    waitProgram(&run, 60);
    std::vector<long long> times = probeTimes(run);
    if (run.exitCode != 0 || times.empty()) {
        *error = loop.label + ": " + describe(run) + ", no frame recorded";
        return -1;
    }
    return (times[0] - started) * 1e-9;
}

// Reads the "rss FRAME KILOBYTES" lines of a run's probe.txt.
static std::vector<std::pair<long, long>> probeResident(const ProgramRun& run) {
    std::ifstream in(run.dir + "/probe.txt");
    std::vector<std::pair<long, long>> values;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        long frame = 0, kilobytes = 0;
        if (words >> word >> frame >> kilobytes && word == "rss") {
            values.push_back({frame, kilobytes});
        }
    }
    return values;
}

void startMemory(MemoryBatch* batch, const std::vector<BenchLoop>& loops,
                 const std::vector<std::string>& displays, long firstFrames, long secondFrames,
                 const BenchEnv& env) {
    batch->loops = loops;
    batch->runs.assign(loops.size(), ProgramRun());
    batch->started.assign(loops.size(), false);
    for (size_t i = 0; i < loops.size(); i++) {
        ProgramOptions options = loopOptions(loops[i], env);
        // Frame numbers count from 0: after 1,000 frames the last one presented is 999.
        options.env.push_back({"TARN_PROBE_RSS_AFTER", std::to_string(firstFrames - 1) + "," +
                                                           std::to_string(secondFrames - 1)});
        options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", std::to_string(secondFrames - 1)});
        batch->started[i] = startProgram(options, displays[i], &batch->runs[i]);
    }
}

std::vector<MemoryRun> finishMemory(MemoryBatch* batch, double timeoutSeconds) {
    std::vector<MemoryRun> results(batch->loops.size());
    long long begin = nowNanoseconds();
    for (size_t i = 0; i < batch->loops.size(); i++) {
        if (!batch->started[i]) {
            results[i].error = "could not start " + batch->loops[i].path;
            continue;
        }
        double left = timeoutSeconds - (nowNanoseconds() - begin) * 1e-9;
        waitProgram(&batch->runs[i], left > 1 ? left : 1);
        std::vector<std::pair<long, long>> resident = probeResident(batch->runs[i]);
        if (batch->runs[i].exitCode != 0 || resident.size() != 2) {
            results[i].error = batch->loops[i].label + ": " + describe(batch->runs[i]);
            continue;
        }
        results[i].firstKilobytes = resident[0].second;
        results[i].secondKilobytes = resident[1].second;
        results[i].ok = resident[0].second > 0 && resident[1].second > 0;
    }
    return results;
}

std::string runToEnd(const std::string& path, const std::vector<std::string>& args,
                     const std::string& display, const BenchEnv& env, double timeoutSeconds,
                     std::string* error) {
    ProgramOptions options;
    options.path = path;
    options.args = args;
    options.env = env;
    options.probe = false;
    ProgramRun run = runProgram(options, display, timeoutSeconds);
    if (run.exitCode != 0) {
        *error = path.substr(path.rfind('/') + 1) + ": " + describe(run);
        return "";
    }
    return run.out;
}

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void medianInterval(std::vector<double> values, double* low, double* high) {
    *low = *high = 0;
    if (values.empty()) {
        return;
    }
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    double half = 0.98 * std::sqrt((double)n);
    long first = (long)std::floor(n / 2.0 - half);
    long last = (long)std::ceil(n / 2.0 + half) - 1;
    *low = values[first < 0 ? 0 : (size_t)first];
    *high = values[last >= (long)n ? n - 1 : (size_t)last];
}

bool isExecutable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}
