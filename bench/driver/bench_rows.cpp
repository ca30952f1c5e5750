// The table of rows, made from the program table and the benchmark's own comparisons.
#include "bench_rows.h"

#include <algorithm>
#include <stdarg.h>
#include <stdio.h>

const char* const BENCH_KIND_NAMES[KIND_COUNT] = {
    "frame rate",     "frame limit",  "other library", "picture time",
    "picture memory", "picture read", "picture pages", "start-up",
    "dispatch",       "memory",       "debug mode",
};

// The program whose frame clear_swap and the other libraries' loops draw, and whose bare loop
// is also built without GLEW (bench/CMakeLists.txt).
static const char* const REFERENCE_FRAME = "indexed_quad";

// teapot_scene presents far fewer frames per processor-second than the quads (about 170, a
// quarter of their rate): its windows take as many times the processor time, so that each holds
// about as many frames and its row resolves as well.
static const char* const SLOW_PROGRAM = "teapot_scene";
static const double SLOW_WINDOW_SCALE = 3;

std::string benchFormat(const char* text, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, text);
    vsnprintf(buffer, sizeof buffer, text, args);
    va_end(args);
    return buffer;
}

static bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Appends one row.
static void add(std::vector<BenchRow>* rows, BenchKind kind, const std::string& what,
                BenchSide tarn, BenchSide against, BenchGoal goal, double bound,
                const std::string& note = "") {
    rows->push_back({kind, what, tarn, against, {goal, bound}, note, 1, BenchMeasure(), ""});
}

std::vector<BenchRow> benchRows(const BenchPlan& plan) {
    std::vector<BenchRow> rows;
    // Frame rates: every program against its bare loop.
    for (const std::string& name : plan.programs) {
        add(&rows, KIND_FRAME_RATE, "frame rate", {name, name}, {"bare_" + name, "bare_" + name},
            GOAL_AT_LEAST, 0.98);
        rows.back().windowCpuScale = name == SLOW_PROGRAM ? SLOW_WINDOW_SCALE : 1;
    }
    if (contains(plan.programs, REFERENCE_FRAME)) {
        BenchSide program = {REFERENCE_FRAME, REFERENCE_FRAME};
        add(&rows, KIND_FRAME_LIMIT, "frame rate, limit of presenting", program,
            {"clear_swap", "clear_swap"}, GOAL_NONE, 0,
            "Information: the loop that only clears and swaps is the most that any frame can "
            "reach; the bare loop with the same GL calls reaches the same fraction of it, so the "
            "difference is the renderer filling the rectangle, work that the program asks for, "
            "not tarn.");
        for (const char* library : {"glfw", "sdl2"}) {
            std::string loop = std::string(REFERENCE_FRAME) + "_" + library;
            add(&rows, KIND_OTHER_LIBRARY, "frame rate, other library", program, {loop, loop},
                GOAL_AT_LEAST, 0.98,
                "A difference there lies in SDL 1.2's event gathering and buffer swap, which "
                "tarn calls once a frame just as the bare loop does.");
        }
    }

    // Picture decoding: tarnLoadImage against the floor of its design, IMG_Load and one copy of
    // the pixels into a new block, and against IMG_Load alone for what the copy costs.
    for (const char* kind : {"jpeg", "png"}) {
        std::string name = kind[0] == 'j' ? "JPEG" : "PNG";
        BenchSide tarn = {
            benchFormat("tarnLoadImage, %d x %d %s", plan.imageSize, plan.imageSize, name.c_str()),
            std::string("tarnLoadImage/") + kind};
        add(&rows, KIND_PICTURE_TIME, "picture decoding time, " + name, tarn,
            {"IMG_Load + one copy into a new block", std::string("floor/") + kind}, GOAL_AT_MOST,
            1.05,
            "tarnLoadImage is IMG_Load plus one copy of the decoded pixels into a block of the "
            "record's own (the record never shares memory with the surface, which is released "
            "before it returns): the other side does that work and nothing more.");
        add(&rows, KIND_PICTURE_TIME, "picture decoding time, " + name, tarn,
            {"IMG_Load alone", std::string("IMG_Load/") + kind}, GOAL_NONE, 0,
            "Information: the cost of the copy into new memory, most of it the kernel mapping "
            "and clearing fresh pages.");
        add(&rows, KIND_PICTURE_MEMORY, "picture peak memory, " + name, tarn,
            {"IMG_Load's peak + block", std::string("IMG_Load/") + kind}, GOAL_AT_MOST, 1.00);
        rows.back().measured.exact = true;
    }

    // The same PNG with the ancillary chunks ImageMagick writes before its image data, which
    // tarn drops from its copy of the file before the decoder sees it.
    add(&rows, KIND_PICTURE_TIME, "picture decoding time, PNG with ancillary chunks",
        {benchFormat("tarnLoadImage, %d x %d PNG, gAMA, cHRM, bKGD, tIME, tEXt before its data",
                     plan.imageSize, plan.imageSize),
         "tarnLoadImage/png-chunks"},
        {"IMG_Load + one copy into a new block", "floor/png-chunks"}, GOAL_AT_MOST, 1.05,
        "The chunks are dropped from tarn's copy of the file before the decoder sees it; "
        "IMG_Load hands them to libpng, which reads and checks them.");

    // The read of the file into memory that tarnLoadImage makes before it decodes.
    for (int side : plan.readSizes) {
        for (const char* kind : {"jpeg", "png"}) {
            std::string name = kind[0] == 'j' ? "JPEG" : "PNG";
            std::string key = benchFormat("%s@%d", kind, side);
            add(&rows, KIND_PICTURE_READ,
                benchFormat("picture file read into memory, %s, %d x %d", name.c_str(), side, side),
                {"the read", "read/" + key}, {"the whole tarnLoadImage", "tarnLoadImage/" + key},
                GOAL_NONE, 0,
                "Information: the share of a load spent reading the file into the one copy that "
                "the header check and the decoder both read.");
        }
    }

    // The pages of the block a large file is read into: tarn's read on 4 KiB pages against the
    // same read into a block that asks for 2 MiB pages, by the median and by the tail.
    for (const char* measure : {"median", "99th percentile"}) {
        add(&rows, KIND_PICTURE_PAGES, std::string("picture file read, 100 MB, ") + measure,
            {"tarn's read, 4 KiB pages", "read/pages"},
            {"the same on 2 MiB pages (MADV_HUGEPAGE)", "huge/pages"}, GOAL_NONE, 0,
            "Information: 2 MiB pages save the kernel a page fault every 4 KiB, but where it has "
            "to compact memory to find them the read waits for it.");
        rows.back().measured.exact = measure[0] == '9';
    }

    // Start-up: every program against its bare loop, which initialises GLEW as tarnCreateWindow
    // must, the floor of the design; the reference frame also against its bare loop without
    // GLEW, for what glewInit costs.
    for (const std::string& name : plan.programs) {
        add(&rows, KIND_START_UP, "start to first frame", {name, name},
            {"bare_" + name, "bare_" + name}, GOAL_AT_MOST, 1.05);
        if (name == REFERENCE_FRAME) {
            add(&rows, KIND_START_UP, "start to first frame", {name, name},
                {"bare_" + name + " without GLEW", "bare_" + name + "_noglew"}, GOAL_NONE, 0,
                "Information: the bare loop without glewInit, which tarnCreateWindow must call; "
                "the difference from the row above is what GLEW's start costs.");
        }
    }

    // Dispatch cost per event: flat in the number of events, and as cheap as a bare loop.
    add(&rows, KIND_DISPATCH, "dispatch cost per event, 1,000 vs 100 events",
        {"tarnSwapBuffer, 1000 events", "tarn 1000"}, {"tarnSwapBuffer, 100 events", "tarn 100"},
        GOAL_AT_MOST, 1.10);
    add(&rows, KIND_DISPATCH, "dispatch cost per event, 10,000 vs 100 events",
        {"tarnSwapBuffer, 10000 events", "tarn 10000"}, {"tarnSwapBuffer, 100 events", "tarn 100"},
        GOAL_AT_MOST, 1.10);
    add(&rows, KIND_DISPATCH, "dispatch cost per event, 10,000 events",
        {"tarnSwapBuffer, 10000 events", "tarn 10000"}, {"bare SDL_PollEvent loop", "bare 10000"},
        GOAL_AT_MOST, 1.05);

    // Resident memory: every program of the program table.
    for (const std::string& name : plan.programs) {
        add(&rows, KIND_MEMORY, "resident memory",
            {benchFormat("%s after %g s", name.c_str(), plan.memorySecond), name},
            {benchFormat("after %g s", plan.memoryFirst), name}, GOAL_AT_MOST, 1.01);
        rows.back().measured.exact = true;
    }

    // The OpenGL debug mode's frame: the reference program against itself with the mode on.
    if (contains(plan.programs, REFERENCE_FRAME)) {
        std::string program = REFERENCE_FRAME;
        add(&rows, KIND_DEBUG_MODE, "frame rate, OpenGL debug mode", {program, program},
            {program + " with TARN_GL_DEBUG=1", program + " TARN_GL_DEBUG=1"}, GOAL_NONE, 0,
            "Information: the same program with the debug mode on, which has the driver check "
            "and report every call synchronously; an erring call costs a read of the stack "
            "besides. Without the variable the mode's code does not run: the frame-rate rows "
            "above are the program without it.");
    }
    return rows;
}

std::vector<size_t> rowsOf(const std::vector<BenchRow>& rows,
                           std::initializer_list<BenchKind> kinds, const std::string& tarnKey) {
    std::vector<size_t> places;
    for (size_t i = 0; i < rows.size(); i++) {
        bool kindMatches = std::find(kinds.begin(), kinds.end(), rows[i].kind) != kinds.end();
        if (kindMatches && (tarnKey.empty() || rows[i].tarn.key == tarnKey)) {
            places.push_back(i);
        }
    }
    return places;
}
