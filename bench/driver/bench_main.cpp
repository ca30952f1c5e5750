// tarn_bench: measures tarn side by side with what it wraps and prints one table of ratios,
// each with its 95% interval; no absolute time is a result. Frame rates come from outside the
// unchanged programs: the frame probe records the elapsed and processor time of every presented
// frame, each program on a private X server of its own, and the loops of a comparison run at
// the same time on one processor; a row is the median of the ratios of frames per
// processor-second over paired windows of time (see runTogether). Start-up, picture decoding
// and event dispatch alternate their sides. Progress goes to standard error, one line a step.
//
// Usage: tarn_bench [--smoke]   (--smoke runs everything briefly, to show that it still runs)
#include "bench_runs.h"
#include "bench_table.h"
#include "temp_folder.h"
#include "xserver.h"

#include <ctype.h>
#include <sched.h>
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
    TogetherSettings together; // frame rates: loops measured together
    int startRepetitions = 81; // pairs of start-ups at most ...
    double startSeconds = 40;  // ... or as many as this many seconds hold, at least 22
    double memoryFirst = 5;    // resident memory this many seconds after the start ...
    double memorySecond = 40;  // ... and this many
    int imageSize = 4096;
    int imageRepetitions = 7;
    int dispatchRepetitions = 21;
};

static const int ROWS = 28;
static double startedAt = 0;

// Prints one line of progress on standard error: the time so far and what is being measured.
static void progress(const char* text, ...) __attribute__((format(printf, 1, 2)));
static void progress(const char* text, ...) {
    char buffer[512];
    va_list args;
    va_start(args, text);
    vsnprintf(buffer, sizeof buffer, text, args);
    va_end(args);
    fprintf(stderr, "tarn_bench: %4.0f s  %s\n", nowSeconds() - startedAt, buffer);
    fflush(stderr);
}

static void blockProgress(const LoopSet& set, int block, int blocks) {
    progress("frame rates, %s, block %d of %d", set.name.c_str(), block + 1, blocks);
}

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

// The ratios a[k] / b[k] of the windows that measured both.
static std::vector<double> pairedRatios(const std::vector<double>& a,
                                        const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t k = 0; k < a.size() && k < b.size(); k++) {
        if (a[k] > 0 && b[k] > 0) {
            ratios.push_back(a[k] / b[k]);
        }
    }
    return ratios;
}

// The median of the paired ratios; -1 when no pair was measured.
static double pairedRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios = pairedRatios(a, b);
    return ratios.empty() ? -1 : median(ratios);
}

static double positiveMedian(const std::vector<double>& values) {
    std::vector<double> positive;
    for (double value : values) {
        if (value > 0) {
            positive.push_back(value);
        }
    }
    return median(positive);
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

// Sets the row's ratio and interval from paired ratios (ratio -1 when there are none).
static void fromRatios(BenchRow* row, const std::vector<double>& ratios) {
    row->ratio = ratios.empty() ? -1 : median(ratios);
    medianInterval(ratios, &row->low, &row->high);
}

// A frame-rate row: loop a on tarn against loop b, frames per processor-second.
static BenchRow frameRow(const LoopSet& set, size_t a, size_t b, const std::string& what,
                         BenchGoal goal, double bound) {
    BenchRow row;
    row.what = what;
    row.tarn = set.loops[a].label;
    row.against = set.loops[b].label;
    row.goal = goal;
    row.bound = bound;
    std::vector<double> ratios = pairedRatios(set.rates[a], set.rates[b]);
    fromRatios(&row, ratios);
    if (row.ratio < 0) {
        row.detail = what + ": " + set.errors[a] + " " + set.errors[b];
        return row;
    }
    row.detail = format("%s, %s against %s: frames per processor-second, median of %zu paired "
                        "windows (medians %.0f and %.0f); frames per elapsed second %.3f.",
                        what.c_str(), row.tarn.c_str(), row.against.c_str(), ratios.size(),
                        positiveMedian(set.rates[a]), positiveMedian(set.rates[b]),
                        pairedRatio(set.wallRates[a], set.wallRates[b]));
    if (set.measureScale != 1) {
        row.detail += format(" Windows %.0f times as long as the other rows', for as many frames.",
                             set.measureScale);
    }
    return row;
}

// The start-up rows: process start to first presented frame of each pair's loop on tarn
// against its bare loop. The two sides of a pair start at the same moment on one processor,
// each on its X server, the one started first alternating; the pairs run at once on their
// lanes. Judged by the processor time the process used until then, which the two sides'
// sharing of the processor does not change; the elapsed time is in the note.
static void startRows(const std::vector<std::pair<BenchLoop, BenchLoop>>& pairs,
                      std::vector<BenchLane>* lanes, const Settings& s, const BenchEnv& env,
                      std::vector<BenchRow>* rows) {
    size_t n = pairs.size();
    std::vector<std::vector<double>> cpuRatios(n), wallRatios(n), cpuA(n), cpuB(n), wallA(n),
        wallB(n);
    std::vector<std::string> errors(n);
    double begin = nowSeconds();
    for (int r = 0; r < s.startRepetitions; r++) {
        // Whole rounds of two, so that each side is started first as often as the other.
        if (r >= 22 && r % 2 == 0 && nowSeconds() - begin > s.startSeconds) {
            break;
        }
        if (r % 10 == 0) {
            progress("start-up, rows 16 and 17 of %d, pairs %d to %d of %d", ROWS, r + 1,
                     std::min(r + 10, s.startRepetitions), s.startRepetitions);
        }
        // Loop 2i is pair i's tarn side, 2i + 1 its bare side, started in that order or the
        // other, on servers handed round.
        std::vector<BenchLoop> loops;
        std::vector<int> lanesOf, serversOf;
        for (size_t i = 0; i < n; i++) {
            bool tarnFirst = r % 2 == 0;
            loops.push_back(tarnFirst ? pairs[i].first : pairs[i].second);
            loops.push_back(tarnFirst ? pairs[i].second : pairs[i].first);
            for (int k = 0; k < 2; k++) {
                lanesOf.push_back((int)(i % lanes->size()));
                serversOf.push_back((int)(i / lanes->size()) * 2 + (k + r / 2) % 2);
            }
        }
        std::vector<StartTime> times = runToFirstFrames(loops, lanesOf, serversOf, lanes, env);
        for (size_t i = 0; i < n; i++) {
            bool tarnFirst = r % 2 == 0;
            const StartTime& a = times[2 * i + (tarnFirst ? 0 : 1)];
            const StartTime& b = times[2 * i + (tarnFirst ? 1 : 0)];
            if (a.cpu > 0 && b.cpu > 0) {
                cpuRatios[i].push_back(a.cpu / b.cpu);
                wallRatios[i].push_back(a.wall / b.wall);
                cpuA[i].push_back(a.cpu * 1000);
                cpuB[i].push_back(b.cpu * 1000);
                wallA[i].push_back(a.wall * 1000);
                wallB[i].push_back(b.wall * 1000);
            } else if (errors[i].empty()) {
                errors[i] = a.error + b.error;
            }
        }
    }
    for (size_t i = 0; i < n; i++) {
        BenchRow row;
        row.what = "start to first frame";
        row.tarn = pairs[i].first.label;
        row.against = pairs[i].second.label;
        row.goal = GOAL_AT_MOST;
        row.bound = 1.05;
        fromRatios(&row, cpuRatios[i]);
        double low, high;
        medianInterval(wallRatios[i], &low, &high);
        row.detail =
            row.ratio < 0
                ? "start to first frame: " + errors[i]
                : format("start to first frame of %s: processor time, median of %zu "
                         "pairs started together (medians %.1f and %.1f ms); elapsed time "
                         "%.3f, 95%% interval %.3f to %.3f (medians %.1f and %.1f ms).",
                         row.tarn.c_str(), cpuRatios[i].size(), median(cpuA[i]), median(cpuB[i]),
                         median(wallRatios[i]), low, high, median(wallA[i]), median(wallB[i]));
        rows->push_back(row);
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
// SDL_PollEvent loop, paired repetition by repetition.
static void dispatchRows(const BenchLane& lane, const Settings& s, const BenchEnv& env,
                         std::vector<BenchRow>* rows, std::string* renderer) {
    std::string error;
    std::string path = std::string(TARN_BENCH_DIR) + "/dispatch_cost";
    std::string out =
        runToEnd(path, {std::to_string(s.dispatchRepetitions)}, lane, true, env, 300, &error);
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
        const char* other = againstBare ? "bare" : "tarn";
        row.what = againstBare ? "dispatch cost per event, 10,000 events"
                               : format("dispatch cost per event, %s vs 100 events",
                                        counts[i][0] == 1000 ? "1,000" : "10,000");
        row.tarn = format("tarnSwapBuffer, %ld events", counts[i][0]);
        row.against = againstBare ? "bare SDL_PollEvent loop" : "tarnSwapBuffer, 100 events";
        row.goal = GOAL_AT_MOST;
        row.bound = againstBare ? 1.05 : 1.10;
        std::vector<double> a, b;
        for (int r = 0; r < s.dispatchRepetitions; r++) {
            a.push_back(v[format("repetition %d tarn %ld", r, counts[i][0])]);
            b.push_back(v[format("repetition %d %s %ld", r, other, counts[i][1])]);
        }
        fromRatios(&row, complete ? pairedRatios(a, b) : std::vector<double>());
        row.detail = row.ratio < 0 ? "dispatch: " + error
                                   : format("%s: median of %d paired repetitions (%.0f and %.0f "
                                            "ns per event); events queued with SDL_PushEvent.",
                                            row.what.c_str(), s.dispatchRepetitions,
                                            positiveMedian(a), positiveMedian(b));
        rows->push_back(row);
    }
}

// Reads the real times of Google Benchmark's CSV output, every repetition in the order
// reported, by benchmark name (aggregates left out).
static std::map<std::string, std::vector<double>> readRepetitions(const std::string& path) {
    std::map<std::string, std::vector<double>> times;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '"') {
            continue;
        }
        size_t close = line.find('"', 1);
        std::string name = line.substr(1, close - 1);
        if (name.find('_') != std::string::npos && name.rfind("tarnLoadImage", 0) != 0 &&
            name.rfind("IMG_Load", 0) != 0) {
            continue;
        }
        size_t slash = name.find('/');
        if (slash == std::string::npos || name.find('_', slash) != std::string::npos) {
            continue; // an aggregate: NAME/KIND_median and the like
        }
        std::istringstream fields(line.substr(close + 2));
        std::string iterations, realTime;
        std::getline(fields, iterations, ',');
        std::getline(fields, realTime, ',');
        times[name].push_back(atof(realTime.c_str()));
    }
    return times;
}

// The picture rows: decoding time and peak memory of tarnLoadImage against IMG_Load.
static void imageRows(const BenchLane& lane, const Settings& s, std::vector<BenchRow>* rows) {
    std::string path = std::string(TARN_BENCH_DIR) + "/image_load_bench";
    std::string error;
    std::map<std::string, std::vector<double>> times;
    std::map<std::string, double> v;
    if (!isExecutable(path)) {
        error = "image_load_bench is not built (it needs tarnLoadImage).";
    } else {
        std::string csv = makeTempFolder("tarn-bench") + "/image.csv";
        std::vector<std::string> args = {format("--size=%d", s.imageSize),
                                         format("--benchmark_repetitions=%d", s.imageRepetitions),
                                         "--benchmark_enable_random_interleaving=true",
                                         s.smoke ? "--benchmark_min_time=0.01"
                                                 : "--benchmark_min_time=0.2",
                                         "--benchmark_out=" + csv,
                                         "--benchmark_out_format=csv"};
        std::string out = runToEnd(path, args, lane, false, {}, 600, &error);
        v = parseValues(out);
        times = readRepetitions(csv);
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
        const std::vector<double>& a = times[format("tarnLoadImage/%s", kind)];
        const std::vector<double>& b = times[format("IMG_Load/%s", kind)];
        std::vector<double> ratios = pairedRatios(a, b);
        fromRatios(&time, ratios);
        double copy = positiveMedian(times[format("copy/%s", kind)]);
        time.detail = time.ratio < 0 ? "picture decoding: " + error
                                     : format("%s: median of %zu paired repetitions, interleaved "
                                              "(%.1f and %.1f ms; a copy into new memory of "
                                              "small pages alone %.1f ms).",
                                              time.what.c_str(), ratios.size(), positiveMedian(a),
                                              positiveMedian(b), copy);
        time.explanation = "tarnLoadImage is IMG_Load plus one copy of the decoded pixels into a "
                           "block of the record's own (the record never shares memory with the "
                           "surface, which is released before it returns).";
        rows->push_back(time);

        BenchRow memory;
        memory.what = format("picture peak memory, %s", name);
        memory.tarn = side;
        memory.against = "IMG_Load's peak + block";
        memory.goal = GOAL_AT_MOST;
        memory.bound = 1.00;
        memory.exact = true;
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

// The resident-memory rows: every program on its own X server, all at once, for a fixed time;
// its resident size at the end against that a few seconds after its start.
static void memoryRows(const Settings& s, std::vector<BenchRow>* rows) {
    std::vector<XServer> servers;
    std::vector<BenchLoop> loops;
    std::vector<std::string> displays;
    for (const char* name : PROGRAMS) {
        XServer server;
        std::string error;
        if (isExecutable(programLoop(name).path) && startXServer(&server, {}, &error)) {
            loops.push_back(programLoop(name));
            servers.push_back(server);
            displays.push_back(server.display);
        }
    }
    // Growth is read within each run, so the renderer's threads may stay at their default.
    std::vector<MemoryRun> runs = runMemory(loops, displays, s.memoryFirst, s.memorySecond, {});
    for (XServer& server : servers) {
        stopXServer(&server);
    }
    for (const char* name : PROGRAMS) {
        BenchRow row;
        row.what = "resident memory";
        row.tarn = format("%s after %g s", name, s.memorySecond);
        row.against = format("after %g s", s.memoryFirst);
        row.goal = GOAL_AT_MOST;
        row.bound = 1.01;
        row.exact = true;
        row.ratio = -1;
        row.detail = format("%s is not built", name);
        for (size_t i = 0; i < loops.size(); i++) {
            if (loops[i].label == name) {
                const MemoryRun& run = runs[i];
                row.ratio = run.ok ? (double)run.secondKilobytes / run.firstKilobytes : -1;
                row.detail = run.ok ? format("resident memory of %s: %ld KiB after %g s, %ld "
                                             "KiB after %g s, %ld frames presented in all.",
                                             name, run.firstKilobytes, s.memoryFirst,
                                             run.secondKilobytes, s.memorySecond, run.frames)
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

// The steal and total ticks of every processor from /proc/stat, two numbers a processor.
static std::vector<long long> stealTicks() {
    std::vector<long long> ticks(2 * CPU_SETSIZE, 0);
    std::ifstream in("/proc/stat");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 || !isdigit((unsigned char)line[3])) {
            continue;
        }
        std::istringstream fields(line.substr(3));
        int cpu = 0;
        fields >> cpu;
        long long value = 0, total = 0;
        // user nice system idle iowait irq softirq steal
        for (int f = 0; f < 8 && fields >> value; f++) {
            total += value;
            if (f == 7 && cpu >= 0 && cpu < CPU_SETSIZE) {
                ticks[2 * cpu] = value;
            }
        }
        if (cpu >= 0 && cpu < CPU_SETSIZE) {
            ticks[2 * cpu + 1] = total;
        }
    }
    return ticks;
}

// The share of the processors' time since the start that the machine's host took (steal):
// how loaded the machine under this one was.
static double stealShare(const std::vector<int>& cpus, const std::vector<long long>& start) {
    std::vector<long long> now = stealTicks();
    long long steal = 0, total = 0;
    for (int cpu : cpus) {
        steal += now[2 * cpu] - start[2 * cpu];
        total += now[2 * cpu + 1] - start[2 * cpu + 1];
    }
    return total > 0 ? (double)steal / total : 0;
}

static std::string cpuList(const std::vector<int>& cpus) {
    std::string text;
    for (size_t i = 0; i < cpus.size(); i++) {
        text += (i == 0 ? "" : ",") + std::to_string(cpus[i]);
    }
    return text;
}

int main(int argc, char** argv) {
    Settings s;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--smoke") == 0) {
            s.smoke = true;
            s.together.blocks = 1;
            s.together.windows = 1;
            // The warm-up is processor time, which load does not stretch: enough for the
            // slowest program's start (teapot_scene, about 0.3 s to its first frame), so that
            // the window measured holds frames however slowly the machine runs.
            s.together.warmupCpu = 0.6;
            s.together.measureCpu = 0.3;
            // However slowly a loaded machine runs the loops, each gets its processor time.
            s.together.wallSlack = 0;
            s.startRepetitions = 1;
            s.memoryFirst = 0.5;
            s.memorySecond = 1;
            s.imageSize = 256;
            s.imageRepetitions = 1;
            s.dispatchRepetitions = 1;
        } else {
            fprintf(stderr, "usage: %s [--smoke]\n", argv[0]);
            return 2;
        }
    }
    startedAt = nowSeconds();
    std::vector<long long> stealAtStart = stealTicks();
    // Every side of every timed comparison renders on its calling thread, so that a process's
    // processor time holds all of its rendering.
    BenchEnv env = {{"LP_NUM_THREADS", "0"}};
    std::vector<int> cpus = allowedCpus();
    std::vector<BenchLane> lanes;
    std::string error;
    progress("starting X servers on processors %s", cpuList(cpus).c_str());
    if (!startLanes(&lanes, 2, 5, &error)) {
        fprintf(stderr, "tarn_bench: no X server: %s\n", error.c_str());
        stopLanes(&lanes);
        return 1;
    }

    std::vector<LoopSet> sets(1);
    sets[0].loops = {programLoop("indexed_quad"),
                     benchLoop("bare_indexed_quad", "indexed_quad", true),
                     benchLoop("clear_swap", "indexed_quad", true),
                     benchLoop("indexed_quad_glfw", "indexed_quad", false),
                     benchLoop("indexed_quad_sdl2", "indexed_quad", false)};
    sets[0].name = format("rows 1 and 9 to 11 of %d (indexed_quad, 5 loops)", ROWS);
    for (int p = 1; p < 8; p++) {
        LoopSet set;
        set.loops = {programLoop(PROGRAMS[p]),
                     benchLoop(std::string("bare_") + PROGRAMS[p], PROGRAMS[p], true)};
        set.name = format("row %d of %d (%s)", p + 1, ROWS, PROGRAMS[p]);
        if (strcmp(PROGRAMS[p], "teapot_scene") == 0 && !s.smoke) {
            // About 170 frames per processor-second, a quarter of the quads' rate: three times
            // the processor time gives its windows as many frames, so its row resolves as well.
            set.measureScale = 3;
        }
        sets.push_back(set);
    }
    runTogether(&sets, &lanes, s.together, env, blockProgress);

    std::vector<BenchRow> rows;
    for (int p = 0; p < 8; p++) {
        rows.push_back(frameRow(sets[p], 0, 1, "frame rate", GOAL_AT_LEAST, 0.98));
    }
    BenchRow limit = frameRow(sets[0], 0, 2, "frame rate, limit of presenting", GOAL_NONE, 0);
    double bare = pairedRatio(sets[0].rates[1], sets[0].rates[2]);
    limit.explanation = format("The bare loop with the same GL calls reaches %.3f of "
                               "clear-and-swap: the difference is the renderer filling the "
                               "rectangle, work that the program asks for, not tarn.",
                               bare);
    rows.push_back(limit);
    for (size_t other = 3; other <= 4; other++) {
        BenchRow row =
            frameRow(sets[0], 0, other, "frame rate, other library", GOAL_AT_LEAST, 0.98);
        double bareAgainst = pairedRatio(sets[0].rates[1], sets[0].rates[other]);
        row.explanation = format("The bare SDL 1.2 loop reaches %.3f of it: a difference there "
                                 "lies in SDL 1.2's event gathering and buffer swap, which tarn "
                                 "calls once a frame as that loop does.",
                                 bareAgainst);
        rows.push_back(row);
    }

    progress("picture decoding, rows 12 to 15 of %d", ROWS);
    imageRows(lanes[0], s, &rows);
    startRows({{sets[0].loops[0], sets[0].loops[1]}, {sets[7].loops[0], sets[7].loops[1]}}, &lanes,
              s, env, &rows);
    progress("dispatch cost, rows 18 to 20 of %d", ROWS);
    std::string renderer;
    dispatchRows(lanes[0], s, env, &rows, &renderer);
    stopLanes(&lanes);

    // The memory runs come last, when nothing is timed any more.
    progress("resident memory, rows 21 to 28 of %d, %.0f s", ROWS, s.memorySecond);
    memoryRows(s, &rows);
    progress("done");

    printf("tarn benchmark%s: frame rates in frames per processor-second, the loops of a "
           "comparison running together on one processor, %d blocks of %d windows, %.1f "
           "processor-seconds per loop and block; start-up from pairs started together; medians "
           "of paired ratios with their 95%% intervals; %.0f s in all\n",
           s.smoke ? " (smoke: the numbers mean nothing)" : "", s.together.blocks,
           s.together.windows, s.together.measureCpu, nowSeconds() - startedAt);
    printf("machine: %ld cores, %s; renderer %s; LP_NUM_THREADS=0 on both sides of every timed "
           "comparison; processors %s in %zu lane(s)%s, %.0f%% of their time taken by the "
           "host (steal); private Xvfb servers\n\n",
           sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str(), renderer.c_str(),
           cpuList(cpus).c_str(), lanes.size(),
           lanes[0].loopCpu < 0 ? ", nothing pinned" : ", loops and servers pinned apart",
           100 * stealShare(cpus, stealAtStart));
    printBenchTable(rows);
    return 0;
}
