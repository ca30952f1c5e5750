// Times each presented frame from inside a loop that the frame probe cannot watch (it wraps the
// SDL 1.2 swap only), in the probe's own format, so the benchmark reads both alike: with
// TARN_PROBE_DIR set, probe.txt gets "swaps N", one "t NANOSECONDS" line per frame
// (CLOCK_MONOTONIC) and as many "c NANOSECONDS" lines of processor time
// (CLOCK_PROCESS_CPUTIME_ID). TARN_PROBE_ESCAPE_AFTER=N stands for the probe's Escape press: the
// loop ends after frame N. SIGUSR1, the probe's other way to press Escape, ends it after the next
// frame.
#ifndef TARN_BENCH_SWAP_RECORD_H
#define TARN_BENCH_SWAP_RECORD_H

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <time.h>
#include <vector>

struct SwapRecord {
    std::string dir;
    long last = -1; // the frame after which the loop ends, -1 for never
    std::vector<long long> stamps;
    std::vector<long long> cpuStamps;
};

static volatile sig_atomic_t swapRecordEndRequested = 0;

static inline void swapRecordOnEndRequest(int) {
    swapRecordEndRequested = 1;
}

// Reads the settings from the environment.
static inline void swapRecordStart(SwapRecord* record) {
    signal(SIGUSR1, swapRecordOnEndRequest);
    const char* dir = getenv("TARN_PROBE_DIR");
    record->dir = dir != NULL ? dir : "";
    const char* last = getenv("TARN_PROBE_ESCAPE_AFTER");
    record->last = last != NULL && *last != '\0' ? strtol(last, NULL, 10) : -1;
    record->stamps.reserve(1 << 20);
    record->cpuStamps.reserve(1 << 20);
}

// Records one presented frame; tells whether the loop should end.
static inline bool swapRecordFrame(SwapRecord* record) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    record->stamps.push_back((long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    record->cpuStamps.push_back((long long)ts.tv_sec * 1000000000LL + ts.tv_nsec);
    return swapRecordEndRequested ||
           (record->last >= 0 && (long)record->stamps.size() > record->last);
}

// Writes probe.txt.
static inline void swapRecordFinish(const SwapRecord* record) {
    if (record->dir.empty()) {
        return;
    }
    FILE* file = fopen((record->dir + "/probe.txt").c_str(), "w");
    if (file == NULL) {
        return;
    }
    fprintf(file, "swaps %zu\n", record->stamps.size());
    for (long long stamp : record->stamps) {
        fprintf(file, "t %lld\n", stamp);
    }
    for (long long stamp : record->cpuStamps) {
        fprintf(file, "c %lld\n", stamp);
    }
    fclose(file);
}

#endif
