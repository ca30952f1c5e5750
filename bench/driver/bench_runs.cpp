// Child processes of the benchmark, through the test suite's runner and its frame probe.
#include "bench_runs.h"

#include "program_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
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

LoopRun runLoop(const BenchLoop& loop, const std::string& display, long frames,
                const BenchEnv& env) {
    LoopRun result;
    ProgramOptions options = loopOptions(loop, env);
    options.env.push_back({"TARN_PROBE_TIMES", "1"});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", std::to_string(frames - 1)});
    ProgramRun run;
    long long started = nowNanoseconds();
    if (!startProgram(options, display, &run)) {
        result.error = "could not start " + loop.path;
        return result;
    }
    waitProgram(&run, 120);
    std::vector<long long> times = probeTimes(run);
    std::error_code ignored;
    std::filesystem::remove_all(run.dir, ignored);
    if (run.exitCode != 0 || (long)times.size() < frames) {
        result.error = loop.label + ": " + describe(run) + ", " + std::to_string(times.size()) +
                       " frames recorded";
        return result;
    }
    // Frames after the Escape press are left out: the press reaches the program a little later.
    size_t first = (size_t)frames / 10, last = (size_t)frames - 1;
    result.framesPerSecond = (double)(last - first) / ((times[last] - times[first]) * 1e-9);
    result.startSeconds = (times[0] - started) * 1e-9;
    result.ok = true;
    return result;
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
        if (batch->started[i]) {
            setpriority(PRIO_PROCESS, batch->runs[i].pid, 19);
        }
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
        std::error_code ignored;
        std::filesystem::remove_all(batch->runs[i].dir, ignored);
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
    std::error_code ignored;
    std::filesystem::remove_all(run.dir, ignored);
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

bool isExecutable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}
