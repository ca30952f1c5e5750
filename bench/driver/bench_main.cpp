// tarn_bench: measures tarn side by side with what it wraps and prints one table of ratios,
// each with its 95% interval; no absolute time is a result. Frame rates come from outside the
// unchanged programs: the frame probe records the elapsed and processor time of every presented
// frame, each program on a private X server of its own, and the loops of a comparison run at
// the same time on one processor; a row is the median of the ratios of frames per
// processor-second over paired windows of time (see runTogether). Start-up, picture decoding
// and event dispatch alternate their sides. Progress goes to standard error, one line a step.
// The rows come from the table of bench_rows.cpp, the programs among them from the program
// table.
//
// Usage: tarn_bench [--smoke] [--markdown] [--write FILE]
//   --smoke     runs everything briefly, to show that it still runs; nothing is judged
//   --markdown  prints the table and its notes as the markdown of docs/performance.md
//   --write F   also replaces the measurement between the markers of F with that markdown
#include "bench_measure.h"
#include "bench_table.h"
#include "tarn_programs.h"

#include <ctype.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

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
    s.plan.barePrograms = splitNames(TARN_BENCH_BARE_PROGRAMS);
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
        s.dispatchRepetitions = 1;
    }
    return s;
}

// Writes the markdown over the measurement of the page at path; false with a line on standard
// error when the page cannot be read, has no markers or cannot be written.
static bool writePage(const std::string& path, const std::string& markdown) {
    std::ifstream in(path);
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    if (!in || !replaceMeasurement(&text, markdown)) {
        fprintf(stderr, "tarn_bench: %s holds no \"%s\" ... \"%s\" to replace\n", path.c_str(),
                BENCH_BEGIN_MARKER, BENCH_END_MARKER);
        return false;
    }
    std::ofstream out(path);
    out << text;
    out.close();
    if (!out) {
        fprintf(stderr, "tarn_bench: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

int main(int argc, char** argv) {
    bool smoke = false, markdown = false;
    std::string page;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "--smoke") == 0) {
            smoke = true;
        } else if (strcmp(argv[i], "--markdown") == 0) {
            markdown = true;
        } else if (strcmp(argv[i], "--write") == 0 && i + 1 < argc) {
            page = argv[++i];
            markdown = true;
        } else {
            fprintf(stderr, "usage: %s [--smoke] [--markdown] [--write FILE]\n", argv[0]);
            return 2;
        }
    }
    if (smoke && !page.empty()) {
        fprintf(stderr, "tarn_bench: --write takes a full run's table; --smoke's means nothing\n");
        return 2;
    }
    BenchSettings s = settingsFor(smoke);
    std::vector<BenchRow> rows = benchRows(s.plan);
    double startedAt = nowSeconds();
    time_t startedOn = time(NULL);
    std::vector<long long> stealAtStart = stealTicks();
    double loadAtStart = loadAverage();
    // Every side of every timed comparison renders on its calling thread, so that a process's
    // processor time holds all of its rendering.
    BenchEnv env = {{"LP_NUM_THREADS", "0"}};
    std::vector<int> cpus = allowedCpus();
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
    benchProgress(
        "picture decoding, %s",
        rowNumbers(rowsOf(rows, {KIND_PICTURE_TIME, KIND_PICTURE_MEMORY, KIND_PICTURE_READ}),
                   rows.size())
            .c_str());
    measurePictures(&rows, lanes[0], s);
    measureStartUp(&rows, &lanes, s, env);
    benchProgress("dispatch cost, %s",
                  rowNumbers(rowsOf(rows, {KIND_DISPATCH}), rows.size()).c_str());
    std::string renderer;
    measureDispatch(&rows, lanes[0], s, env, &renderer);
    stopLanes(&lanes);
    // The memory runs come last, when nothing is timed any more.
    benchProgress("resident memory, %s, %.0f s",
                  rowNumbers(rowsOf(rows, {KIND_MEMORY}), rows.size()).c_str(),
                  s.plan.memorySecond);
    measureMemory(&rows, s);
    benchProgress("done");

    char date[32];
    strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", gmtime(&startedOn));
    char heading[1024], machine[1024];
    snprintf(heading, sizeof heading,
             "tarn benchmark%s: frame rates in frames per processor-second, the loops of a "
             "comparison running together on one processor, %d blocks of %d windows, %.1f "
             "processor-seconds per loop and block; start-up from pairs started together; "
             "medians of paired ratios with their 95%% intervals; %.0f s in all, from %s",
             smoke ? " (smoke: the numbers mean nothing and nothing is judged)" : "",
             s.together.blocks, s.together.windows, s.together.measureCpu, nowSeconds() - startedAt,
             date);
    snprintf(machine, sizeof machine,
             "machine: %ld cores, %s; renderer %s; LP_NUM_THREADS=0 on both sides of every timed "
             "comparison; processors %s in %zu lane(s)%s, %.0f%% of their time taken by the "
             "host (steal); load average %.1f at the start; private Xvfb servers",
             sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str(), renderer.c_str(),
             cpuList(cpus).c_str(), lanes.size(),
             lanes[0].loopCpu < 0 ? ", nothing pinned" : ", loops and servers pinned apart",
             100 * stealShare(cpus, stealAtStart), loadAtStart);
    std::string table = benchTable(rows, !smoke);
    std::string text = markdown ? std::string(heading) + ".\n\n" + machine + ".\n\n" + table +
                                      "\nNotes:\n\n" + benchNotes(rows, true)
                                : std::string(heading) + "\n" + machine + "\n\n" + table +
                                      "\nNotes:\n" + benchNotes(rows, false);
    fputs(text.c_str(), stdout);
    fflush(stdout);
    if (!page.empty() && !writePage(page, text)) {
        return 1;
    }
    return 0;
}
