// tarn_bench: measures tarn side by side with what it wraps and prints one table of ratios.
// Every comparison runs its sides alternately (A B A B ...) in one run of this program and
// takes medians; no absolute time is a result. Frame rates come from outside the unchanged
// programs: the frame probe times every presented frame, on a private X server.
//
// Usage: tarn_bench [--smoke]   (--smoke runs everything briefly, to show that it still runs)
#include "bench_runs.h"
#include "bench_table.h"
#include "xserver.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

struct Settings {
    bool smoke = false;
    int repetitions = 9;        // alternated runs of every loop
    long frames = 300;          // presented frames per timed run
    long memoryFirst = 1000;    // resident memory after this many frames ...
    long memorySecond = 100000; // ... and after this many
    int imageSize = 4096;
    int imageRepetitions = 7;
    int dispatchRepetitions = 21;
};

static const char* const PROGRAMS[8] = {"indexed_quad",  "buffered_quad", "shaded_quad",
                                        "spinning_quad", "turning_quad",  "ground_flyby",
                                        "picture_quad",  "teapot_scene"};

static std::string programFolder(const std::string& name) {
    return std::string(TARN_PROGRAMS_DIR) + "/" + name;
}

static BenchLoop programLoop(const std::string& name) {
    BenchLoop loop;
    loop.label = name;
    loop.path = programFolder(name) + "/" + name;
    loop.workdir = programFolder(name);
    return loop;
}

// A loop of the benchmark itself; reference loops of a program run in its folder, where its
// picture files are.
static BenchLoop benchLoop(const std::string& name, const std::string& program, bool probe) {
    BenchLoop loop;
    loop.label = name;
    loop.path = std::string(TARN_BENCH_LOOPS_DIR) + "/" + name;
    loop.workdir = programFolder(program);
    loop.probe = probe;
    return loop;
}

// The alternated runs of one set of loops: runs[i] holds loop i's runs, repetition by repetition.
struct LoopSet {
    std::vector<BenchLoop> loops;
    std::vector<std::vector<LoopRun>> runs;
};

// Median over the repetitions of (value of loop a) / (value of loop b), each pair of runs taken
// side by side in one repetition; -1 when no repetition measured both.
static double pairedRatio(const LoopSet& set, size_t a, size_t b, bool startTime) {
    std::vector<double> ratios;
    for (size_t r = 0; r < set.runs[a].size() && r < set.runs[b].size(); r++) {
        const LoopRun& x = set.runs[a][r];
        const LoopRun& y = set.runs[b][r];
        if (x.ok && y.ok) {
            ratios.push_back(startTime ? x.startSeconds / y.startSeconds
                                       : x.framesPerSecond / y.framesPerSecond);
        }
    }
    return ratios.empty() ? -1 : median(ratios);
}

static double medianOf(const LoopSet& set, size_t i, bool startTime) {
    std::vector<double> values;
    for (const LoopRun& run : set.runs[i]) {
        if (run.ok) {
            values.push_back(startTime ? run.startSeconds * 1000 : run.framesPerSecond);
        }
    }
    return median(values);
}

// Says why a loop has no ratio: not built, or its first failure.
static std::string failure(const LoopSet& set, size_t i) {
    if (!isExecutable(set.loops[i].path)) {
        return set.loops[i].label + " is not built";
    }
    for (const LoopRun& run : set.runs[i]) {
        if (!run.ok) {
            return run.error;
        }
    }
    return "";
}

static std::string format(const char* text, ...) __attribute__((format(printf, 1, 2)));
static std::string format(const char* text, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, text);
    vsnprintf(buffer, sizeof buffer, text, args);
    va_end(args);
    return buffer;
}

// A frame-rate row: loop a on tarn against loop b.
static BenchRow frameRow(const LoopSet& set, size_t a, size_t b, const std::string& what,
                         double bound) {
    BenchRow row;
    row.what = what;
    row.tarn = set.loops[a].label;
    row.against = set.loops[b].label;
    row.goal = GOAL_AT_LEAST;
    row.bound = bound;
    row.ratio = pairedRatio(set, a, b, false);
    if (row.ratio < 0) {
        row.detail = failure(set, a) + " " + failure(set, b);
    } else {
        row.detail = format("%s: frame rate ratio, median of %zu alternated pairs (medians %.0f "
                            "and %.0f frames/s).",
                            what.c_str(), set.runs[a].size(), medianOf(set, a, false),
                            medianOf(set, b, false));
    }
    return row;
}

// A start-up row: loop a on tarn against loop b, process start to first presented frame.
static BenchRow startRow(const LoopSet& set, size_t a, size_t b) {
    BenchRow row;
    row.what = "start to first frame";
    row.tarn = set.loops[a].label;
    row.against = set.loops[b].label;
    row.goal = GOAL_AT_MOST;
    row.bound = 1.05;
    row.ratio = pairedRatio(set, a, b, true);
    if (row.ratio < 0) {
        row.detail = failure(set, a) + " " + failure(set, b);
    } else {
        row.detail = format("start to first frame of %s: time ratio, median of %zu alternated "
                            "pairs (medians %.1f and %.1f ms).",
                            row.tarn.c_str(), set.runs[a].size(), medianOf(set, a, true),
                            medianOf(set, b, true));
    }
    return row;
}

// Runs every set's loops alternately: each repetition runs every loop of every set once.
static void runSets(std::vector<LoopSet>* sets, const std::string& display, const Settings& s,
                    const BenchEnv& env) {
    for (LoopSet& set : *sets) {
        set.runs.assign(set.loops.size(), std::vector<LoopRun>());
    }
    for (int r = 0; r < s.repetitions; r++) {
        for (LoopSet& set : *sets) {
            for (size_t i = 0; i < set.loops.size(); i++) {
                // Every other repetition runs the set backwards (A B, then B A), so that neither
                // side always runs right after the other.
                size_t k = r % 2 == 0 ? i : set.loops.size() - 1 - i;
                LoopRun run;
                if (isExecutable(set.loops[k].path)) {
                    run = runLoop(set.loops[k], display, s.frames, env);
                } else {
                    run.error = set.loops[k].label + " is not built";
                }
                set.runs[k].push_back(run);
            }
        }
    }
}

// Parses "WORD ... VALUE" lines of a helper's output into key (all words but the last) -> value.
static std::map<std::string, double> parseValues(const std::string& text) {
    std::map<std::string, double> values;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        size_t space = line.rfind(' ');
        if (space != std::string::npos) {
            values[line.substr(0, space)] = atof(line.c_str() + space + 1);
        }
    }
    return values;
}

static std::string rendererOf(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("renderer ", 0) == 0) {
            return line.substr(9);
        }
    }
    return "unknown";
}

// The dispatch rows: cost per event at 1,000 and 10,000 against 100, and tarn against a bare
// SDL_PollEvent loop.
static void dispatchRows(const std::string& display, const Settings& s, const BenchEnv& env,
                         std::vector<BenchRow>* rows, std::string* renderer) {
    std::string error;
    std::string path = std::string(TARN_BENCH_DIR) + "/dispatch_cost";
    std::string out =
        runToEnd(path, {std::to_string(s.dispatchRepetitions)}, display, env, 300, &error);
    std::map<std::string, double> v = parseValues(out);
    *renderer = rendererOf(out);
    bool complete = !out.empty();
    for (const char* side : {"tarn", "bare"}) {
        for (long n : {100L, 1000L, 10000L}) {
            std::string key = format("delivered %s %ld", side, n);
            if (v[key] != n) {
                complete = false;
                error += format(" %s: %.0f of %ld events reached the callbacks.", side, v[key], n);
            }
        }
    }
    const long counts[3][2] = {{1000, 100}, {10000, 100}, {10000, 10000}};
    for (int i = 0; i < 3; i++) {
        BenchRow row;
        bool againstBare = i == 2;
        row.what = againstBare ? "dispatch cost per event, 10,000 events"
                               : format("dispatch cost per event, %s vs 100 events",
                                        counts[i][0] == 1000 ? "1,000" : "10,000");
        row.tarn = format("tarnSwapBuffer, %ld events", counts[i][0]);
        row.against = againstBare ? "bare SDL_PollEvent loop" : "tarnSwapBuffer, 100 events";
        row.goal = GOAL_AT_MOST;
        row.bound = againstBare ? 1.05 : 1.10;
        double a = v[format("per_event tarn %ld", counts[i][0])];
        double b = v[format("per_event %s %ld", againstBare ? "bare" : "tarn", counts[i][1])];
        row.ratio = complete && a > 0 && b > 0 ? a / b : -1;
        row.detail = row.ratio < 0 ? "dispatch: " + error
                                   : format("%s: median of %d alternated frames (%.0f and %.0f "
                                            "ns per event); events queued with SDL_PushEvent.",
                                            row.what.c_str(), s.dispatchRepetitions, a, b);
        rows->push_back(row);
    }
}

// Reads the median real times of Google Benchmark's CSV output, by benchmark name.
static std::map<std::string, double> readMedians(const std::string& path) {
    std::map<std::string, double> medians;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '"') {
            continue;
        }
        size_t close = line.find('"', 1);
        std::string name = line.substr(1, close - 1);
        std::istringstream fields(line.substr(close + 2));
        std::string iterations, realTime;
        std::getline(fields, iterations, ',');
        std::getline(fields, realTime, ',');
        // With one repetition there are no aggregates, and the one result is its own median.
        const std::string suffix = "_median";
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            medians[name.substr(0, name.size() - suffix.size())] = atof(realTime.c_str());
        } else if (name.find('_') == std::string::npos || name.rfind("tarnLoadImage", 0) == 0 ||
                   name.rfind("IMG_Load", 0) == 0) {
            if (name.find("_mean") == std::string::npos &&
                name.find("_stddev") == std::string::npos &&
                name.find("_cv") == std::string::npos && medians.count(name) == 0) {
                medians[name] = atof(realTime.c_str());
            }
        }
    }
    return medians;
}

// The picture rows: decoding time and peak memory of tarnLoadImage against IMG_Load.
static void imageRows(const Settings& s, std::vector<BenchRow>* rows) {
    std::string path = std::string(TARN_BENCH_DIR) + "/image_load_bench";
    std::string error;
    std::map<std::string, double> medians, v;
    if (!isExecutable(path)) {
        error = "image_load_bench is not built (it needs tarnLoadImage).";
    } else {
        char folder[] = "/tmp/tarn-bench-XXXXXX";
        std::string csv = std::string(mkdtemp(folder) != NULL ? folder : "/tmp") + "/image.csv";
        std::vector<std::string> args = {format("--size=%d", s.imageSize),
                                         format("--benchmark_repetitions=%d", s.imageRepetitions),
                                         "--benchmark_enable_random_interleaving=true",
                                         "--benchmark_report_aggregates_only=true",
                                         s.smoke ? "--benchmark_min_time=0.01"
                                                 : "--benchmark_min_time=0.2",
                                         "--benchmark_out=" + csv,
                                         "--benchmark_out_format=csv"};
        std::string out = runToEnd(path, args, "", {}, 600, &error);
        v = parseValues(out);
        medians = readMedians(csv);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    for (const char* kind : {"jpeg", "png"}) {
        std::string side = format("tarnLoadImage, %d x %d %s", s.imageSize, s.imageSize,
                                  kind[0] == 'j' ? "JPEG" : "PNG");
        BenchRow time;
        time.what = format("picture decoding time, %s", kind[0] == 'j' ? "JPEG" : "PNG");
        time.tarn = side;
        time.against = "IMG_Load alone";
        time.goal = GOAL_AT_MOST;
        time.bound = 1.05;
        double a = medians[format("tarnLoadImage/%s", kind)];
        double b = medians[format("IMG_Load/%s", kind)];
        double copy = medians[format("copy/%s", kind)];
        time.ratio = a > 0 && b > 0 ? a / b : -1;
        time.detail = time.ratio < 0 ? "picture decoding: " + error
                                     : format("%s: median of %d interleaved repetitions "
                                              "(%.1f and %.1f ms; the copy alone %.1f ms).",
                                              time.what.c_str(), s.imageRepetitions, a, b, copy);
        // The copy measured alone accounts for the difference (within a quarter, for noise).
        if (copy > 0 && a - b <= copy * 1.25) {
            time.explanation =
                "tarnLoadImage is IMG_Load plus one copy of the decoded pixels into a new block "
                "that the record owns (the surface is released before it returns). That copy "
                "alone, into memory the process has not touched before (the kernel maps and "
                "clears every page of it), accounts for the difference. Giving the record SDL's "
                "own pixel memory instead would avoid it, but that memory belongs to SDL's "
                "allocator, which need not be the C library's that tarnFreeImage releases with.";
        }
        rows->push_back(time);

        BenchRow memory;
        memory.what = format("picture peak memory, %s", kind[0] == 'j' ? "JPEG" : "PNG");
        memory.tarn = side;
        memory.against = "IMG_Load's peak + block";
        memory.goal = GOAL_AT_MOST;
        memory.bound = 1.00;
        double peak = v[format("peak tarnLoadImage %s", kind)];
        double surface = v[format("surface %s", kind)];
        double block = v[format("block %s", kind)];
        double alone = v[format("peak IMG_Load %s", kind)];
        // IMG_Load's own peak is the decoded surface and its decoder's working memory; tarn may
        // add its block to that and nothing more.
        memory.ratio = peak > 0 && alone > 0 && block > 0 ? peak / (alone + block) : -1;
        memory.detail = memory.ratio < 0
                            ? "picture peak memory: " + error
                            : format("%s: peak resident growth during one load (%.1f MiB) over "
                                     "surface %.1f MiB + block %.1f MiB; IMG_Load alone peaks at "
                                     "%.1f MiB.",
                                     memory.what.c_str(), peak / 1048576, surface / 1048576,
                                     block / 1048576, alone / 1048576);
        rows->push_back(memory);
    }
}

// The resident-memory runs: every program on its own X server, in the background.
struct MemoryPhase {
    std::vector<XServer> servers;
    MemoryBatch batch;
};

static void startMemoryPhase(MemoryPhase* phase, const Settings& s, const BenchEnv& env) {
    std::vector<BenchLoop> loops;
    std::vector<std::string> displays;
    for (const char* name : PROGRAMS) {
        XServer server;
        std::string error;
        if (isExecutable(programLoop(name).path) && startXServer(&server, {}, &error)) {
            setpriority(PRIO_PROCESS, server.pid, 19);
            loops.push_back(programLoop(name));
            phase->servers.push_back(server);
            displays.push_back(server.display);
        }
    }
    startMemory(&phase->batch, loops, displays, s.memoryFirst, s.memorySecond, env);
}

// The resident-memory rows: each program after the second frame count against the first.
static void memoryRows(MemoryPhase* phase, const Settings& s, std::vector<BenchRow>* rows) {
    std::vector<MemoryRun> runs = finishMemory(&phase->batch, 1800);
    for (XServer& server : phase->servers) {
        stopXServer(&server);
    }
    const std::vector<BenchLoop>& loops = phase->batch.loops;
    for (const char* name : PROGRAMS) {
        BenchRow row;
        row.what = "resident memory";
        row.tarn = format("%s after %ld frames", name, s.memorySecond);
        row.against = format("after %ld frames", s.memoryFirst);
        row.goal = GOAL_AT_MOST;
        row.bound = 1.01;
        row.ratio = -1;
        row.detail = format("%s is not built", name);
        for (size_t i = 0; i < loops.size(); i++) {
            if (loops[i].label == name) {
                const MemoryRun& run = runs[i];
                row.ratio = run.ok ? (double)run.secondKilobytes / run.firstKilobytes : -1;
                row.detail = run.ok ? format("resident memory of %s: %ld KiB after %ld frames, "
                                             "%ld KiB after %ld.",
                                             name, run.firstKilobytes, s.memoryFirst,
                                             run.secondKilobytes, s.memorySecond)
                                    : run.error;
            }
        }
        rows->push_back(row);
    }
}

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

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--smoke") == 0) {
            s.smoke = true;
            s.repetitions = 1;
            s.frames = 40;
            s.memoryFirst = 10;
            s.memorySecond = 40;
            s.imageSize = 256;
            s.imageRepetitions = 1;
            s.dispatchRepetitions = 1;
        } else {
            fprintf(stderr, "usage: %s [--smoke]\n", argv[0]);
            return 2;
        }
    }
    // The renderer's own threads add noise of their own on a busy machine; every side of every
    // comparison renders on its calling thread.
    BenchEnv env = {{"LP_NUM_THREADS", "0"}};

    XServer server;
    std::string error;
    if (!startXServer(&server, {}, &error)) {
        fprintf(stderr, "tarn_bench: no X server: %s\n", error.c_str());
        return 1;
    }
    // The memory runs take longest (every program presents 100,000 frames); they go on in the
    // background, at the lowest priority, while everything else is timed. Their growth is read
    // within each run, so they may render on several threads to be done sooner.
    MemoryPhase memory;
    BenchEnv memoryEnv = {{"LP_NUM_THREADS", "4"}};
    startMemoryPhase(&memory, s, memoryEnv);
    std::vector<LoopSet> sets(1);
    sets[0].loops = {programLoop("indexed_quad"),
                     benchLoop("bare_indexed_quad", "indexed_quad", true),
                     benchLoop("clear_swap", "indexed_quad", true),
                     benchLoop("indexed_quad_glfw", "indexed_quad", false),
                     benchLoop("indexed_quad_sdl2", "indexed_quad", false)};
    for (int p = 1; p < 8; p++) {
        LoopSet set;
        set.loops = {programLoop(PROGRAMS[p]),
                     benchLoop(std::string("bare_") + PROGRAMS[p], PROGRAMS[p], true)};
        sets.push_back(set);
    }
    runSets(&sets, server.display, s, env);

    std::vector<BenchRow> rows;
    for (int p = 0; p < 8; p++) {
        rows.push_back(frameRow(sets[p], 0, 1, "frame rate", 0.98));
    }
    BenchRow limit = frameRow(sets[0], 0, 2, "frame rate, limit of presenting", 0.95);
    double bare = pairedRatio(sets[0], 1, 2, false);
    if (bare > 0 && limit.ratio > 0 && limit.ratio >= bare * 0.98) {
        limit.explanation = format("The bare loop with the same GL calls reaches %.3f of "
                                   "clear-and-swap too: the gap is the renderer filling the "
                                   "rectangle, work that the program asks for.",
                                   bare);
    }
    rows.push_back(limit);
    rows.push_back(frameRow(sets[0], 0, 3, "frame rate, other library", 0.98));
    rows.push_back(frameRow(sets[0], 0, 4, "frame rate, other library", 0.98));

    imageRows(s, &rows);
    rows.push_back(startRow(sets[0], 0, 1));
    rows.push_back(startRow(sets[7], 0, 1));

    std::string renderer;
    dispatchRows(server.display, s, env, &rows, &renderer);
    stopXServer(&server);

    memoryRows(&memory, s, &rows);

    printf("tarn benchmark%s: %d alternated run(s) of every loop, %ld frames each; medians of "
           "ratios taken side by side\n",
           s.smoke ? " (smoke: the numbers mean nothing)" : "", s.repetitions, s.frames);
    printf("machine: %ld cores, %s; renderer %s; LP_NUM_THREADS=0 on both sides of every timed "
           "comparison, each program's memory run in the background at nice 19; private Xvfb "
           "servers\n\n",
           sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str(), renderer.c_str());
    printBenchTable(rows);
    return 0;
}
