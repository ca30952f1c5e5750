// tarn_bench: measures tarn side by side with what it wraps and writes one table of ratios,
// each with its 95% interval; no absolute time is a result. Frame rates come from outside the
// unchanged programs: the frame probe records the elapsed and processor time of every presented
// frame, each program on a private X server of its own, and the loops of a comparison run at
// the same time on one processor; a row is the median of the ratios of frames per
// processor-second over paired windows of time (see runTogether). Start-up, picture decoding
// and event dispatch alternate their sides. Progress goes to standard error, one line a step.
// The rows come from the table of bench_rows.cpp, the programs among them from the program
// table; the results are written as JSON (bench_json.h), which bench_table prints.
//
// Usage: tarn_bench [--smoke] --json FILE
//   --smoke     runs everything briefly, to show that it still runs; nothing is judged
//   --json F    where the results go
#include "bench_json.h"
#include "bench_measure.h"
#include "tarn_programs.h"

#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

static std::string cpuModel() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) {
            return line.substr(line.find(':') + 2);
        }
    }
    return "unknown";
}

// The steal and total ticks of the processors cpus so far, from /proc/stat.
static void stealTicks(const std::vector<int>& cpus, long long ticks[2]) {
    std::ifstream in("/proc/stat");
    std::string name, line;
    ticks[0] = ticks[1] = 0;
    while (in >> name && std::getline(in, line)) {
        int cpu = -1;
        if (sscanf(name.c_str(), "cpu%d", &cpu) != 1 ||
            std::find(cpus.begin(), cpus.end(), cpu) == cpus.end()) {
            continue;
        }
        std::istringstream fields(line);
        long long value = 0;
        // user nice system idle iowait irq softirq steal
        for (int f = 0; f < 8 && fields >> value; f++) {
            ticks[0] += f == 7 ? value : 0;
            ticks[1] += value;
        }
    }
}

// The machine's load average over the last minute, from /proc/loadavg (-1 when unreadable).
static double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

static std::string cpuList(const std::vector<int>& cpus) {
    std::string text;
    for (size_t i = 0; i < cpus.size(); i++) {
        text += (i == 0 ? "" : ",") + std::to_string(cpus[i]);
    }
    return text;
}

// Makes the settings of a full run, or of a smoke run.
static BenchSettings settingsFor(bool smoke) {
    BenchSettings s;
    for (const TarnProgramInfo& program : tarnPrograms) {
        s.plan.programs.push_back(program.name);
    }
    s.smoke = smoke;
    if (smoke) {
        s.together.blocks = 1;
        s.together.windows = 1;
        // The warm-up is processor time, which load does not stretch: enough for the slowest
        // program's start (teapot_scene, about 0.3 s to its first frame), so that the window
        // measured holds frames however slowly the machine runs.
        s.together.warmupCpu = 0.6;
        s.together.measureCpu = 0.3;
        // However slowly a loaded machine runs the loops, each gets its processor time.
        s.together.wallSlack = 0;
        s.startRepetitions = 1;
        s.plan.memoryFirst = 0.5;
        s.plan.memorySecond = 1;
        s.plan.imageSize = 256;
        s.plan.readSizes = {64, 256};
        s.imageRounds = 1;
        s.imageSeconds = 0;
        s.pageReads = 2;
        s.dispatchRepetitions = 1;
    }
    return s;
}

int main(int argc, char** argv) {
    bool smoke = false;
    std::string results;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
        } else if (strcmp(argv[i], "--json") == 0 && i + 1 < argc) {
            results = argv[++i];
        } else {
            results.clear();
            break;
        }
    }
    if (results.empty()) {
        fprintf(stderr, "usage: %s [--smoke] --json FILE\n", argv[0]);
        return 2;
    }
    BenchSettings s = settingsFor(smoke);
    std::vector<BenchRow> rows = benchRows(s.plan);
    BenchRun run;
    double startedAt = nowSeconds();
    time_t startedOn = time(NULL);
    std::vector<int> cpus = allowedCpus();
    long long stealAtStart[2], stealAtEnd[2];
    stealTicks(cpus, stealAtStart);
    run.load = loadAverage();
    // Every side of every timed comparison renders on its calling thread, so that a process's
    // processor time holds all of its rendering.
    BenchEnv env = {{"LP_NUM_THREADS", "0"}};
    std::vector<BenchLane> lanes;
    std::string error;
    benchProgress("starting X servers on processors %s; %zu rows", cpuList(cpus).c_str(),
                  rows.size());
    if (!startLanes(&lanes, 2, 5, &error)) {
        fprintf(stderr, "tarn_bench: no X server: %s\n", error.c_str());
        stopLanes(&lanes);
        return 1;
    }

    measureFrameRates(&rows, &lanes, s, env);
    benchProgress("picture decoding");
    measurePictures(&rows, lanes[0], s);
    measureStartUp(&rows, &lanes, s, env);
    benchProgress("dispatch cost");
    measureDispatch(&rows, lanes[0], s, env, &run.renderer);
    stopLanes(&lanes);
    // The memory runs come last, when nothing is timed any more.
    benchProgress("resident memory, %.0f s", s.plan.memorySecond);
    measureMemory(&rows, s);

    char date[32];
    strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", gmtime(&startedOn));
    run.smoke = smoke;
    run.blocks = s.together.blocks;
    run.windows = s.together.windows;
    run.measureCpu = s.together.measureCpu;
    run.seconds = nowSeconds() - startedAt;
    run.date = date;
    run.cores = (int)sysconf(_SC_NPROCESSORS_ONLN);
    run.cpuModel = cpuModel();
    run.processors = cpuList(cpus);
    run.lanes = (int)lanes.size();
    run.pinned = lanes[0].loopCpu >= 0;
    // The share of the processors' time that the machine's host took (steal): how loaded the
    // machine under this one was.
    stealTicks(cpus, stealAtEnd);
    long long total = stealAtEnd[1] - stealAtStart[1];
    run.steal = total > 0 ? (double)(stealAtEnd[0] - stealAtStart[0]) / total : 0;
    std::ofstream out(results);
    out << benchJson(run, rows);
    out.close();
    if (!out) {
        fprintf(stderr, "tarn_bench: could not write %s\n", results.c_str());
        return 1;
    }
    benchProgress("done: %s", results.c_str());
    return 0;
}
