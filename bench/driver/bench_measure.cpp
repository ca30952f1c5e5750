// The measurements behind the rows: frame rates, picture decoding, start-up, event dispatch and
// resident memory, each filling in the rows of its kinds.
#include "bench_measure.h"

#include "program_run.h"
#include "xserver.h"

#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

static double startedAt = nowSeconds();

void benchProgress(const char* text, ...) {
    char buffer[512];
    va_list args;
    va_start(args, text);
    vsnprintf(buffer, sizeof buffer, text, args);
    va_end(args);
    fprintf(stderr, "tarn_bench: %4.0f s  %s\n", nowSeconds() - startedAt, buffer);
    fflush(stderr);
}

// The folder of a program in the build tree, where its picture files are.
static std::string programFolder(const std::string& name) {
    std::string path = programPath(name);
    return path.substr(0, path.rfind('/'));
}

static BenchLoop programLoop(const std::string& name) {
    BenchLoop loop;
    loop.label = name;
    loop.path = programPath(name);
    loop.workdir = programFolder(name);
    return loop;
}

// A loop of the benchmark itself, run in the folder of the program it stands beside; probe
// false for a loop that records its own swaps.
static BenchLoop benchLoop(const std::string& name, const std::string& program, bool probe) {
    BenchLoop loop;
    loop.label = name;
    loop.path = std::string(TARN_BENCH_LOOPS_DIR) + "/" + name;
    loop.workdir = programFolder(program);
    loop.probe = probe;
    return loop;
}

// The median of the paired ratios; -1 when no pair was measured.
static double pairedRatio(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios = pairedRatios(a, b);
    return ratios.empty() ? -1 : median(ratios);
}

static void frameProgress(const LoopSet& set, int block, int blocks) {
    benchProgress("frame rates, %s, block %d of %d", set.name.c_str(), block + 1, blocks);
}

// Fills in a frame-rate row from loop 0 (the program) against loop k of its set.
static void frameRow(BenchRow* row, const LoopSet& set, size_t k) {
    std::vector<double> ratios = pairedRatios(set.rates[0], set.rates[k]);
    row->measured = fromRatios(ratios);
    if (ratios.empty()) {
        row->detail = set.errors[0] + " " + set.errors[k];
        return;
    }
    row->detail = benchFormat("%s against %s: frames per processor-second, median of %zu paired "
                              "windows (medians %.0f and %.0f); frames per elapsed second %.3f.",
                              row->tarn.label.c_str(), row->against.label.c_str(), ratios.size(),
                              positiveMedian(set.rates[0]), positiveMedian(set.rates[k]),
                              pairedRatio(set.wallRates[0], set.wallRates[k]));
    if (set.windowCpuScale != 1) {
        row->detail += benchFormat(" Windows %.0f times as long as the other rows', for as many "
                                   "frames.",
                                   set.windowCpuScale);
    }
    // Beside a loop that is not the bare one: how far the bare loop itself gets against it.
    std::string bare = "bare_" + row->tarn.key;
    for (size_t b = 1; b < set.loops.size(); b++) {
        if (b != k && set.loops[b].label == bare) {
            row->detail += benchFormat(" %s reaches %.3f of it.", bare.c_str(),
                                       pairedRatio(set.rates[b], set.rates[k]));
        }
    }
}

void measureFrameRates(std::vector<BenchRow>* rows, std::vector<BenchLane>* lanes,
                       const BenchSettings& s, const BenchEnv& env) {
    const std::initializer_list<BenchKind> kinds = {KIND_FRAME_RATE, KIND_FRAME_LIMIT,
                                                    KIND_OTHER_LIBRARY, KIND_DEBUG_MODE};
    std::vector<std::string> programs;
    for (size_t i : rowsOf(*rows, kinds)) {
        if (std::find(programs.begin(), programs.end(), (*rows)[i].tarn.key) == programs.end()) {
            programs.push_back((*rows)[i].tarn.key);
        }
    }
    std::vector<LoopSet> sets(programs.size());
    std::vector<std::vector<size_t>> setRows(programs.size());
    for (size_t p = 0; p < programs.size(); p++) {
        LoopSet& set = sets[p];
        setRows[p] = rowsOf(*rows, kinds, programs[p]);
        set.loops.push_back(programLoop(programs[p]));
        for (size_t i : setRows[p]) {
            const BenchRow& row = (*rows)[i];
            if (row.kind == KIND_DEBUG_MODE) {
                // The program itself, with the OpenGL debug mode on.
                BenchLoop loop = programLoop(programs[p]);
                loop.label = row.against.key;
                loop.env.push_back({"TARN_GL_DEBUG", "1"});
                set.loops.push_back(loop);
                continue;
            }
            set.loops.push_back(
                benchLoop(row.against.key, programs[p], row.kind != KIND_OTHER_LIBRARY));
            if (!s.smoke) {
                set.windowCpuScale = std::max(set.windowCpuScale, row.windowCpuScale);
            }
        }
        set.name = benchFormat("%s (%zu loops)", programs[p].c_str(), set.loops.size());
    }
    runTogether(&sets, lanes, s.together, env, frameProgress);
    for (size_t p = 0; p < programs.size(); p++) {
        for (size_t k = 0; k < setRows[p].size(); k++) {
            frameRow(&(*rows)[setRows[p][k]], sets[p], k + 1);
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

// Fills in a peak-memory row: tarnLoadImage's peak resident growth during one load against
// IMG_Load's own peak (the decoded surface and the decoder's working memory) plus the block,
// which is all that tarn may add.
static void pictureMemoryRow(BenchRow* row, std::map<std::string, double>& v,
                             const std::string& error) {
    std::string kind = row->tarn.key.substr(row->tarn.key.find('/') + 1);
    double peak = v["peak tarnLoadImage " + kind];
    double alone = v["peak IMG_Load " + kind];
    double surface = v["surface " + kind];
    double block = v["block " + kind];
    row->measured.ratio = peak > 0 && alone > 0 && block > 0 ? peak / (alone + block) : -1;
    row->detail =
        row->measured.ratio < 0
            ? error
            : benchFormat("Peak resident growth during one load (%.1f MiB) over surface "
                          "%.1f MiB + block %.1f MiB; IMG_Load alone peaks at %.1f MiB.",
                          peak / 1048576, surface / 1048576, block / 1048576, alone / 1048576);
}

// The times of one side in every round, in milliseconds: "cpu KEY R" or "wall KEY R" values.
static std::vector<double> roundTimes(std::map<std::string, double>& v, const char* clock,
                                      const std::string& key, int rounds) {
    std::vector<double> times;
    for (int r = 0; r < rounds; r++) {
        times.push_back(v[benchFormat("%s %s %d", clock, key.c_str(), r)] * 1e-6);
    }
    return times;
}

// A picture row's rounds as image_load_bench printed them: the key after the side's name, the
// rounds run, each side's processor times and their paired ratios.
struct PictureRounds {
    std::string key;
    int rounds;
    std::vector<double> a, b, ratios;
};

// Reads a picture row's rounds and sets its measure from their paired ratios.
static PictureRounds pictureRounds(std::map<std::string, double>& v, BenchRow* row) {
    PictureRounds p;
    p.key = row->tarn.key.substr(row->tarn.key.find('/') + 1);
    p.rounds = (int)v["rounds " + p.key];
    p.a = roundTimes(v, "cpu", row->tarn.key, p.rounds);
    p.b = roundTimes(v, "cpu", row->against.key, p.rounds);
    p.ratios = pairedRatios(p.a, p.b);
    row->measured = fromRatios(p.ratios);
    return p;
}

// The value below which the given share of the values lies, by the nearest rank; -1 for none.
static double percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    size_t rank = (size_t)ceil(share * (double)values.size());
    return values[rank > 0 ? rank - 1 : 0];
}

// Fills in a row of the pages of the read: the median of the rounds' paired ratios of elapsed
// time, or the ratio of the two sides' 99th percentiles, with the median, the 99th percentile
// and the slowest read of each side in the notes.
static void pagesRow(BenchRow* row, std::map<std::string, double>& v, const std::string& error) {
    int rounds = (int)v["rounds pages"];
    std::vector<double> a = roundTimes(v, "wall", row->tarn.key, rounds);
    std::vector<double> b = roundTimes(v, "wall", row->against.key, rounds);
    if (row->measured.exact) {
        double tailA = percentile(a, 0.99), tailB = percentile(b, 0.99);
        row->measured.ratio = tailA > 0 && tailB > 0 ? tailA / tailB : -1;
    } else {
        row->measured = fromRatios(pairedRatios(a, b));
        row->measured.exact = false;
    }
    row->detail =
        rounds <= 0
            ? error
            : benchFormat("Elapsed time of single reads, %d rounds: 4 KiB pages median %.1f ms, "
                          "99th percentile %.1f ms, slowest %.1f ms; 2 MiB pages median %.1f ms, "
                          "99th percentile %.1f ms, slowest %.1f ms.",
                          rounds, percentile(a, 0.5), percentile(a, 0.99), percentile(a, 1.0),
                          percentile(b, 0.5), percentile(b, 0.99), percentile(b, 1.0));
}

void measurePictures(std::vector<BenchRow>* rows, const BenchLane& lane, const BenchSettings& s) {
    std::string path = std::string(TARN_BENCH_DIR) + "/image_load_bench";
    std::string error;
    std::string sizes;
    for (int side : s.plan.readSizes) {
        sizes += (sizes.empty() ? "" : ",") + std::to_string(side);
    }
    std::vector<std::string> args = {
        benchFormat("--size=%d", s.plan.imageSize), benchFormat("--rounds=%d", s.imageRounds),
        benchFormat("--seconds=%g", s.imageSeconds), "--read-sizes=" + sizes,
        benchFormat("--page-reads=%d", s.pageReads)};
    std::map<std::string, double> v =
        parseValues(runToEnd(path, args, lane, false, {}, 600, &error));
    for (size_t i : rowsOf(*rows, {KIND_PICTURE_MEMORY})) {
        pictureMemoryRow(&(*rows)[i], v, error);
    }
    for (size_t i : rowsOf(*rows, {KIND_PICTURE_READ})) {
        BenchRow& row = (*rows)[i];
        PictureRounds p = pictureRounds(v, &row);
        const std::vector<double>&a = p.a, &b = p.b, &ratios = p.ratios;
        row.detail = ratios.empty()
                         ? error
                         : benchFormat("Processor time, median of %zu rounds: the read "
                                       "%.3f ms of a load of %.3f ms.",
                                       ratios.size(), positiveMedian(a), positiveMedian(b));
    }
    for (size_t i : rowsOf(*rows, {KIND_PICTURE_PAGES})) {
        pagesRow(&(*rows)[i], v, error);
    }
    for (size_t i : rowsOf(*rows, {KIND_PICTURE_TIME})) {
        BenchRow& row = (*rows)[i];
        PictureRounds p = pictureRounds(v, &row);
        const std::vector<double>&a = p.a, &b = p.b, &ratios = p.ratios;
        const std::string& kind = p.key;
        int rounds = p.rounds;
        double wall = pairedRatio(roundTimes(v, "wall", row.tarn.key, rounds),
                                  roundTimes(v, "wall", row.against.key, rounds));
        row.detail =
            ratios.empty()
                ? error
                : benchFormat("Processor time, median of %zu rounds (medians %.1f and %.1f ms; the "
                              "copy into a new block alone %.1f ms); elapsed time %.3f.",
                              ratios.size(), positiveMedian(a), positiveMedian(b),
                              positiveMedian(roundTimes(v, "cpu", "copy/" + kind, rounds)), wall);
    }
}

void measureStartUp(std::vector<BenchRow>* rows, std::vector<BenchLane>* lanes,
                    const BenchSettings& s, const BenchEnv& env) {
    std::vector<size_t> places = rowsOf(*rows, {KIND_START_UP});
    size_t n = places.size();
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
            benchProgress("start-up, %zu pairs, rounds %d to %d of %d at most", n, r + 1,
                          std::min(r + 10, s.startRepetitions), s.startRepetitions);
        }
        // As many pairs at once as there are lanes, one a lane. Loop 2j is pair j's tarn side,
        // 2j + 1 its bare side, started in that order or the other, on servers handed round.
        bool tarnFirst = r % 2 == 0;
        for (size_t first = 0; first < n; first += lanes->size()) {
            size_t count = std::min(lanes->size(), n - first);
            std::vector<BenchLoop> loops;
            std::vector<int> lanesOf, serversOf;
            for (size_t j = 0; j < count; j++) {
                const BenchRow& row = (*rows)[places[first + j]];
                BenchLoop tarn = programLoop(row.tarn.key);
                BenchLoop bare = benchLoop(row.against.key, row.tarn.key, true);
                loops.push_back(tarnFirst ? tarn : bare);
                loops.push_back(tarnFirst ? bare : tarn);
                for (int k = 0; k < 2; k++) {
                    lanesOf.push_back((int)j);
                    serversOf.push_back((k + r / 2) % 2);
                }
            }
            std::vector<StartTime> times = runToFirstFrames(loops, lanesOf, serversOf, lanes, env);
            for (size_t j = 0; j < count; j++) {
                size_t i = first + j;
                const StartTime& a = times[2 * j + (tarnFirst ? 0 : 1)];
                const StartTime& b = times[2 * j + (tarnFirst ? 1 : 0)];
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
    }
    for (size_t i = 0; i < n; i++) {
        BenchRow& row = (*rows)[places[i]];
        row.measured = fromRatios(cpuRatios[i]);
        BenchMeasure wall = fromRatios(wallRatios[i]);
        row.detail =
            row.measured.ratio < 0
                ? errors[i]
                : benchFormat("Processor time, median of %zu pairs started together "
                              "(medians %.1f and %.1f ms); elapsed time %.3f, 95%% interval "
                              "%.3f to %.3f (medians %.1f and %.1f ms).",
                              cpuRatios[i].size(), median(cpuA[i]), median(cpuB[i]), wall.ratio,
                              wall.low, wall.high, median(wallA[i]), median(wallB[i]));
    }
}

void measureDispatch(std::vector<BenchRow>* rows, const BenchLane& lane, const BenchSettings& s,
                     const BenchEnv& env, std::string* renderer) {
    std::string error;
    std::string path = std::string(TARN_BENCH_DIR) + "/dispatch_cost";
    std::string out =
        runToEnd(path, {std::to_string(s.dispatchRepetitions)}, lane, true, env, 300, &error);
    std::map<std::string, double> v = parseValues(out);
    size_t named = out.find("renderer ");
    *renderer = named == std::string::npos
                    ? "unknown"
                    : out.substr(named + 9, out.find('\n', named) - named - 9);
    bool complete = !out.empty();
    for (const char* side : {"tarn", "bare"}) {
        for (long n : {100L, 1000L, 10000L}) {
            std::string key = benchFormat("delivered %s %ld", side, n);
            if (v[key] != n) {
                complete = false;
                error +=
                    benchFormat(" %s: %.0f of %ld events reached the callbacks.", side, v[key], n);
            }
        }
    }
    // Each side's key is "SIDE COUNT", as dispatch_cost prints its repetitions.
    for (size_t i : rowsOf(*rows, {KIND_DISPATCH})) {
        BenchRow& row = (*rows)[i];
        std::vector<double> a, b;
        for (int r = 0; r < s.dispatchRepetitions; r++) {
            a.push_back(v[benchFormat("repetition %d %s", r, row.tarn.key.c_str())]);
            b.push_back(v[benchFormat("repetition %d %s", r, row.against.key.c_str())]);
        }
        row.measured = fromRatios(complete ? pairedRatios(a, b) : std::vector<double>());
        row.detail =
            row.measured.ratio < 0
                ? "dispatch:" + error
                : benchFormat("Median of %d paired repetitions (%.0f and %.0f ns per event); "
                              "events queued with SDL_PushEvent.",
                              s.dispatchRepetitions, positiveMedian(a), positiveMedian(b));
    }
}

void measureMemory(std::vector<BenchRow>* rows, const BenchSettings& s) {
    std::vector<size_t> places = rowsOf(*rows, {KIND_MEMORY});
    std::vector<XServer> servers;
    std::vector<BenchLoop> loops;
    std::vector<std::string> displays;
    for (size_t i : places) {
        BenchLoop loop = programLoop((*rows)[i].tarn.key);
        XServer server;
        std::string error;
        if (isExecutable(loop.path) && startXServer(&server, {}, &error)) {
            loops.push_back(loop);
            servers.push_back(server);
            displays.push_back(server.display);
        }
    }
    // Growth is read within each run, so the renderer's threads may stay at their default.
    std::vector<MemoryRun> runs =
        runMemory(loops, displays, s.plan.memoryFirst, s.plan.memorySecond, {});
    for (XServer& server : servers) {
        stopXServer(&server);
    }
    for (size_t i : places) {
        BenchRow& row = (*rows)[i];
        row.measured.ratio = -1;
        row.detail = row.tarn.key + " is not built.";
        for (size_t k = 0; k < loops.size(); k++) {
            if (loops[k].label != row.tarn.key) {
                continue;
            }
            const MemoryRun& run = runs[k];
            row.measured.ratio = run.ok ? (double)run.secondKilobytes / run.firstKilobytes : -1;
            row.detail = run.ok ? benchFormat("%ld KiB after %g s, %ld KiB after %g s, %ld frames "
                                              "presented in all.",
                                              run.firstKilobytes, s.plan.memoryFirst,
                                              run.secondKilobytes, s.plan.memorySecond, run.frames)
                                : run.error;
        }
    }
}
