// Event dispatch cost on tarn: a program with all three input callbacks registered queues N
// keyboard and mouse events for one frame and times their dispatch inside tarnSwapBuffer, for
// N = 100, 1,000 and 10,000, against the same events drained by a bare SDL_PollEvent loop that
// calls the same callbacks.
//
// The events are queued with SDL_PushEvent, not made as real X events: SDL 1.2's queue holds
// 127 events and SDL drops every further window-system event when it drains the X connection,
// so 1,000 real events in one frame would mostly be lost, and their cost would be the X
// server's and SDL's translation rather than the dispatch. To put N events through one frame,
// the queue starts with PREFILL events and each of the first N callbacks queues one more, so
// every timed event costs the same whatever N is. Only the first N callbacks are timed, so
// neither the swap nor the last PREFILL events are counted. A frame's cost per event is the
// median over its runs of CHUNK events, so that the scheduler taking the processor away once
// in a long frame (this machine is shared) does not count against the longer frames alone.
//
// Prints "renderer TEXT", then "per_event SIDE N NANOSECONDS" (medians over the repetitions,
// sides tarn and bare), "delivered SIDE N COUNT" (timed callbacks of the last repetition) and
// "repetition R SIDE N NANOSECONDS" for each repetition, so that its sides can be paired.
// Argument: the number of repetitions (default 7).
#include "tarn.h"

#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <vector>

static const long PREFILL = 64; // events queued before the frame, well inside SDL's 127

static long queuedTotal = 0;               // events queued for this frame so far
static long wanted = 0;                    // events to time in this frame
static long delivered = 0;                 // callbacks run this frame
static const long CHUNK = 99;              // callbacks per timed run (100 events: 99 gaps)
static std::vector<long long> chunkStarts; // the time of callbacks 1, 1 + CHUNK, 1 + 2 CHUNK ...
static volatile long sink = 0;             // keeps the callbacks' work from being optimised away

static long long nowNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Queues the next event of the mix: key down and up, motion, button down and up.
static void queueNext() {
    SDL_Event event = {};
    switch (queuedTotal % 5) {
    case 0:
    case 1:
        event.type = queuedTotal % 5 == 0 ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = SDLK_a;
        event.key.keysym.unicode = 'a';
        break;
    case 2:
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = 1;
        event.motion.yrel = -1;
        break;
    default:
        event.type = queuedTotal % 5 == 3 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = 10;
        event.button.y = 20;
        break;
    }
    if (SDL_PushEvent(&event) == 0) {
        queuedTotal++;
    }
}

// Counts a callback, times it and keeps the queue topped up.
static void delivery() {
    long long now = nowNanoseconds();
    delivered++;
    if (delivered <= wanted && (delivered - 1) % CHUNK == 0) {
        chunkStarts.push_back(now);
    }
    if (queuedTotal < wanted + PREFILL) {
        queueNext();
    }
}

static void onKey(SDLKey key, Uint16 unicode, const char* name) {
    sink = sink + key + unicode + name[0];
    delivery();
}
static void onButton(Uint8 button, Uint8 state, Uint16 x, Uint16 y) {
    sink = sink + button + state + x + y;
    delivery();
}
static void onMotion(Sint16 dx, Sint16 dy) {
    sink = sink + dx + dy;
    delivery();
}

// Drains the queue the way a program on SDL alone would, with the same callbacks.
static void bareDrain() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            onKey(event.key.keysym.sym, event.key.keysym.unicode,
                  SDL_GetKeyName(event.key.keysym.sym));
            break;
        case SDL_MOUSEMOTION:
            onMotion(event.motion.xrel, event.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            onButton(event.button.button, event.button.state, event.button.x, event.button.y);
            break;
        }
    }
    SDL_GL_SwapBuffers();
}

static double medianOf(std::vector<double> values) {
    if (values.empty()) {
        return -1;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Puts count events through one frame on one side; returns nanoseconds per event.
static double frame(bool onTarn, long count) {
    queuedTotal = 0;
    wanted = count;
    delivered = 0;
    chunkStarts.clear();
    while (queuedTotal < PREFILL) {
        queueNext();
    }
    glClear(GL_COLOR_BUFFER_BIT);
    if (onTarn) {
        tarnSwapBuffer();
    } else {
        bareDrain();
    }
    if (delivered < count) {
        return -1;
    }
    std::vector<double> chunks;
    for (size_t i = 1; i < chunkStarts.size(); i++) {
        chunks.push_back((double)(chunkStarts[i] - chunkStarts[i - 1]) / CHUNK);
    }
    return medianOf(chunks);
}

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? atoi(argv[1]) : 7;
    if (repetitions < 1) {
        repetitions = 1;
    }
    tarnCreateWindow("dispatch cost", 640, 480, false);
    tarnSetKeyCallback(onKey);
    tarnSetMouseButtonCallback(onButton);
    tarnSetMouseMotionCallback(onMotion);
    chunkStarts.reserve(200);
    printf("renderer %s\n", (const char*)glGetString(GL_RENDERER));

    const long counts[3] = {100, 1000, 10000};
    std::vector<double> costs[2][3];
    long seen[2][3] = {};
    // A frame with nothing queued first, so the window system's own start-up events are gone.
    tarnSwapBuffer();
    for (int r = 0; r < repetitions; r++) {
        for (int c = 0; c < 3; c++) {
            for (int side = 0; side < 2; side++) {
                // Alternate which side goes first, so that neither always follows the other.
                bool onTarn = (side + r + c) % 2 == 0;
                costs[onTarn ? 0 : 1][c].push_back(frame(onTarn, counts[c]));
                seen[onTarn ? 0 : 1][c] = delivered - PREFILL;
            }
        }
    }
    const char* names[2] = {"tarn", "bare"};
    for (int side = 0; side < 2; side++) {
        for (int c = 0; c < 3; c++) {
            printf("per_event %s %ld %.2f\n", names[side], counts[c], medianOf(costs[side][c]));
            printf("delivered %s %ld %ld\n", names[side], counts[c], seen[side][c]);
            for (int r = 0; r < repetitions; r++) {
                printf("repetition %d %s %ld %.2f\n", r, names[side], counts[c], costs[side][c][r]);
            }
        }
    }
    tarnQuit();
    return 0;
}
