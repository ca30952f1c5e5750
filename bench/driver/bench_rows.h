// The benchmark's table of rows: what each row compares and against which target. A row's
// number is its place in the table, and its notes are keyed by that number.
#ifndef TARN_BENCH_ROWS_H
#define TARN_BENCH_ROWS_H

#include "bench_stats.h"

#include <initializer_list>
#include <string>
#include <vector>

// Formats like printf into a string (up to 1023 bytes), for the rows' texts and keys.
std::string benchFormat(const char* text, ...) __attribute__((format(printf, 1, 2)));

enum BenchKind {
    KIND_FRAME_RATE,     // a program against its bare loop, the two run together
    KIND_FRAME_LIMIT,    // a program against the loop that only clears and swaps
    KIND_OTHER_LIBRARY,  // a program against the same frame drawn on another library
    KIND_PICTURE_TIME,   // decoding time of tarnLoadImage against another way to decode
    KIND_PICTURE_MEMORY, // peak memory of one tarnLoadImage against IMG_Load's and the block
    KIND_PICTURE_READ,   // the read of a picture file into memory against the whole load
    KIND_PICTURE_PAGES,  // single reads of a large file on 4 KiB pages against 2 MiB pages
    KIND_START_UP,       // a program's start to its first frame against its bare loop's
    KIND_DISPATCH,       // event dispatch cost per event
    KIND_MEMORY,         // a program's resident memory late in a run against early in it
    KIND_DEBUG_MODE,     // a program's frame rate against its own with TARN_GL_DEBUG=1
    KIND_COUNT,
};
// The kinds' names in the results document, in the order above.
extern const char* const BENCH_KIND_NAMES[KIND_COUNT];

// One side of a comparison.
struct BenchSide {
    std::string label; // as the table names it
    std::string key;   // what the measurement looks up: a program, a loop or a benchmark
};

struct BenchRow {
    BenchKind kind = KIND_FRAME_RATE;
    std::string what; // the measurement, as the table names it
    BenchSide tarn;   // the side on tarn
    BenchSide against;
    BenchTarget target;
    std::string note; // what the row tells beyond its numbers
    // Frame-rate rows: the processor time of a measured window, as a multiple of the settings'.
    double windowCpuScale = 1;
    // Filled in by the run.
    BenchMeasure measured;
    std::string detail; // the numbers behind the ratio, for the notes
};

// What the table is made from.
struct BenchPlan {
    std::vector<std::string> programs;             // the program table's names, in its order
    int imageSize = 4096;                          // pixels on a side of the decoded pictures
    std::vector<int> readSizes = {64, 1024, 4096}; // sides of the pictures whose read is timed
    double memoryFirst = 5;                        // resident memory after this many seconds ...
    double memorySecond = 40;                      // ... against this many
};

// The table: frame rates, picture decoding, start-up, dispatch cost, resident memory.
std::vector<BenchRow> benchRows(const BenchPlan& plan);
// The places of the rows of the given kinds, only those whose tarn side is tarnKey when it is
// not empty.
std::vector<size_t> rowsOf(const std::vector<BenchRow>& rows,
                           std::initializer_list<BenchKind> kinds, const std::string& tarnKey = "");
#endif
