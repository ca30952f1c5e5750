// tarn_bench: measures tarn side by side with what it wraps and prints one table of ratios.
// Every comparison runs its sides alternately (A B A B ...) in one run of this program and
// takes medians; no absolute time is a result. Frame rates come from outside the unchanged
// programs: the frame probe times every presented frame, each program on a private X server of
// its own, and the programs of a comparison take one processor in turn, a tenth of a second
// each (see runSliced).
//
// Usage: tarn_bench [--smoke]   (--smoke runs everything briefly, to show that it still runs)
#include "bench_runs.h"
#include "bench_table.h"
#include "temp_folder.h"
#include "xserver.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

struct Settings {
    bool smoke = false;
    SliceSettings slices;       // frame rates: rounds of alternated slices in all ...
    int blocks = 4;             // ... divided among this many blocks of new processes
    int startRepetitions = 15;  // alternated start-ups of each side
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

// One comparison's loops and what their alternated slices gave: rates[i][r] is loop i's frame
// rate in round r.
struct LoopSet {
    std::vector<BenchLoop> loops;
    std::vector<std::vector<double>> rates;
    std::vector<std::string> errors;
};

// The ratios (rate of loop a) / (rate of loop b) of the rounds that measured both, the two
// slices of each round taken side by side.
static std::vector<double> roundRatios(const LoopSet& set, size_t a, size_t b) {
    std::vector<double> ratios;
    for (size_t r = 0; r < set.rates[a].size() && r < set.rates[b].size(); r++) {
        if (set.rates[a][r] > 0 && set.rates[b][r] > 0) {
            ratios.push_back(set.rates[a][r] / set.rates[b][r]);
        }
    }
    return ratios;
}

// Their median; -1 when no round measured both.
static double pairedRatio(const LoopSet& set, size_t a, size_t b) {
    std::vector<double> ratios = roundRatios(set, a, b);
    return ratios.empty() ? -1 : median(ratios);
}

static double medianRate(const LoopSet& set, size_t i) {
    std::vector<double> values;
    for (double rate : set.rates[i]) {
        if (rate > 0) {
            values.push_back(rate);
        }
    }
    return median(values);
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
    std::vector<double> ratios = roundRatios(set, a, b);
    row.ratio = ratios.empty() ? -1 : median(ratios);
    if (row.ratio < 0) {
        row.detail = what + ": " + set.errors[a] + " " + set.errors[b];
        return row;
    }
    double low, high;
    medianInterval(ratios, &low, &high);
    row.detail = format("%s, %s against %s: frame rate ratio, median of %zu alternated slices, "
                        "95%% interval %.3f to %.3f (medians %.0f and %.0f frames/s).",
                        what.c_str(), row.tarn.c_str(), row.against.c_str(), ratios.size(), low,
                        high, medianRate(set, a), medianRate(set, b));
    // The noise of the machine sets how finely a run can tell two rates apart: a miss that the
    // interval spans is no evidence of a cost.
    if (row.ratio < bound && high >= bound) {
        row.explanation = "Within this run's resolution: the interval reaches the target, so the "
                          "run cannot tell the two apart.";
    }
    return row;
}

// Runs every set's loops side by side, a set at a time, each loop on its own X server. A set
// runs in blocks, each with new processes and the servers handed round, so that neither a
// process nor a server that happens to be a little faster than its peers always serves one side.
static void runSets(std::vector<LoopSet>* sets, const std::vector<XServer>& servers,
                    const Settings& s, const BenchEnv& env, const BenchCpus& cpus) {
    SliceSettings block = s.slices;
    block.rounds = s.slices.rounds / s.blocks;
    for (LoopSet& set : *sets) {
        size_t n = set.loops.size();
        set.rates.assign(n, std::vector<double>());
        set.errors.assign(n, "");
        for (int b = 0; b < s.blocks; b++) {
            std::vector<std::string> displays;
            for (size_t i = 0; i < n; i++) {
                displays.push_back(servers[(i + b) % n].display);
            }
            std::vector<std::vector<double>> rates;
            std::vector<std::string> errors;
            runSliced(set.loops, displays, block, env, cpus, &rates, &errors);
            for (size_t i = 0; i < n; i++) {
                if (rates[i].empty()) {
                    // A failed block leaves its rounds out for every loop of the set.
                    rates[i].assign(block.rounds, -1);
                }
                set.rates[i].insert(set.rates[i].end(), rates[i].begin(), rates[i].end());
                if (set.errors[i].empty()) {
                    set.errors[i] = errors[i];
                }
            }
        }
    }
}

// A start-up row: process start to first presented frame of loop a on tarn against loop b, the
// two started alternately.
static BenchRow startRow(const BenchLoop& a, const BenchLoop& b, const std::string& display,
                         const Settings& s, const BenchEnv& env, const BenchCpus& cpus) {
    std::vector<double> ratios, timesA, timesB;
    std::string error;
    for (int r = 0; r < s.startRepetitions; r++) {
        double first = -1, second = -1;
        if (r % 2 == 0) {
            first = runToFirstFrame(a, display, env, cpus, &error);
            second = runToFirstFrame(b, display, env, cpus, &error);
        } else {
            second = runToFirstFrame(b, display, env, cpus, &error);
            first = runToFirstFrame(a, display, env, cpus, &error);
        }
        if (first > 0 && second > 0) {
            ratios.push_back(first / second);
            timesA.push_back(first * 1000);
            timesB.push_back(second * 1000);
        }
    }
    BenchRow row;
    row.what = "start to first frame";
    row.tarn = a.label;
    row.against = b.label;
    row.goal = GOAL_AT_MOST;
    row.bound = 1.05;
    row.ratio = ratios.empty() ? -1 : median(ratios);
    row.detail = ratios.empty()
                     ? "start to first frame: " + error
                     : format("start to first frame of %s: time ratio, median of %zu "
                              "alternated pairs (medians %.1f and %.1f ms).",
                              a.label.c_str(), ratios.size(), median(timesA), median(timesB));
    return row;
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
        std::string csv = makeTempFolder("tarn-bench") + "/image.csv";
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
    }
    for (const char* kind : {"jpeg", "png"}) {
        const char* name = kind[0] == 'j' ? "JPEG" : "PNG";
        std::string side = format("tarnLoadImage, %d x %d %s", s.imageSize, s.imageSize, name);
        BenchRow time;
        time.what = format("picture decoding time, %s", name);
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
                "tarnLoadImage is IMG_Load plus one copy of the decoded pixels into a block of "
                "the record's own: the record never shares memory with the surface, which is "
                "released before it returns (and SDL's allocator need not be the one that "
                "tarnFreeImage releases with). That copy alone accounts for the difference; most "
                "of its cost is the kernel mapping and clearing every page of the new block.";
        }
        rows->push_back(time);

        BenchRow memory;
        memory.what = format("picture peak memory, %s", name);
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

// The resident-memory runs: every program on its own X server, all at once.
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
            s.slices.rounds = 2;
            s.blocks = 1;
            s.slices.sliceSeconds = 0.05;
            s.slices.warmupSeconds = 0.4;
            s.startRepetitions = 1;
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
    BenchCpus cpus = chooseCpus();

    // One X server for each loop of the largest comparison, all on the servers' processor.
    std::vector<XServer> servers(5);
    std::string error;
    for (XServer& server : servers) {
        if (!startXServer(&server, {}, &error)) {
            fprintf(stderr, "tarn_bench: no X server: %s\n", error.c_str());
            return 1;
        }
        pinProcess(server.pid, cpus.servers);
    }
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
    runSets(&sets, servers, s, env, cpus);

    std::vector<BenchRow> rows;
    for (int p = 0; p < 8; p++) {
        rows.push_back(frameRow(sets[p], 0, 1, "frame rate", 0.98));
    }
    BenchRow limit = frameRow(sets[0], 0, 2, "frame rate, limit of presenting", 0.95);
    double bare = pairedRatio(sets[0], 1, 2);
    if (bare > 0 && limit.ratio > 0 && limit.ratio >= bare * 0.98) {
        limit.explanation = format("The bare loop with the same GL calls reaches %.3f of "
                                   "clear-and-swap too: the gap is the renderer filling the "
                                   "rectangle, work that the program asks for.",
                                   bare);
    }
    rows.push_back(limit);
    for (size_t other = 3; other <= 4; other++) {
        BenchRow row = frameRow(sets[0], 0, other, "frame rate, other library", 0.98);
        double bareAgainst = pairedRatio(sets[0], 1, other);
        if (bareAgainst > 0 && row.ratio > 0 && row.ratio >= bareAgainst * 0.98) {
            row.explanation = format("The bare SDL 1.2 loop reaches %.3f of it too: the "
                                     "difference lies in SDL 1.2's event gathering and buffer "
                                     "swap, which tarn calls once a frame as that loop does.",
                                     bareAgainst);
        }
        rows.push_back(row);
    }

    imageRows(s, &rows);
    rows.push_back(startRow(sets[0].loops[0], sets[0].loops[1], servers[0].display, s, env, cpus));
    rows.push_back(startRow(sets[7].loops[0], sets[7].loops[1], servers[0].display, s, env, cpus));

    std::string renderer;
    dispatchRows(servers[0].display, s, env, &rows, &renderer);
    for (XServer& server : servers) {
        stopXServer(&server);
    }

    // The memory runs come last, all at once, when nothing is timed any more: every program
    // presents 100,000 frames. Their growth is read within each run, so they may render on
    // several threads to be done sooner.
    MemoryPhase memory;
    BenchEnv memoryEnv = {{"LP_NUM_THREADS", "4"}};
    startMemoryPhase(&memory, s, memoryEnv);
    memoryRows(&memory, s, &rows);

    printf("tarn benchmark%s: frame rates from %d alternated slices of %.2f s per loop in %d "
           "blocks, start-up from %d alternated starts; medians of ratios taken side by side\n",
           s.smoke ? " (smoke: the numbers mean nothing)" : "", s.slices.rounds,
           s.slices.sliceSeconds, s.blocks, s.startRepetitions);
    printf("machine: %ld cores, %s; renderer %s; LP_NUM_THREADS=0 on both sides of every timed "
           "comparison; %s; private Xvfb servers\n\n",
           sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str(), renderer.c_str(),
           cpus.loops.empty() ? "nothing pinned (fewer than four processors)"
                              : "timed loops and their X servers on processors of their own");
    printBenchTable(rows);
    return 0;
}
