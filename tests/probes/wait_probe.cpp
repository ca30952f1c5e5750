// Test program on tarn: a still scene that redraws only on input. The window is cleared red, and
// each press of Space turns it blue and back again (key repeat off); it ends on a press of
// Escape. The first argument says how it waits between frames:
//   tarn: draw, tarnSwapBuffer, tarnWaitEvents(-1)
//   sdl:  SDL_WaitEvent(NULL), then draw and tarnSwapBuffer
// A second argument N draws the first N frames without waiting (the cost of a frame, for the
// test of the processor time). It prints "waiting" once it first waits, and "space" at each
// press of Space.
#include "tarn.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static bool blue = false;

// Turns the colour over at each press of Space.
static void onKey(SDLKey key, TarnKeyAction action, SDLMod, Uint16) {
    if (key == SDLK_SPACE && action == TARN_KEY_PRESS) {
        blue = !blue;
        printf("space\n");
    }
}

// Waits in SDL's own SDL_WaitEvent, which the browser's SDL lacks (the web build defines
// TARN_PROBE_NO_SDL_WAIT, and its page runs the tarn mode alone).
static void waitInSdl() {
#ifndef TARN_PROBE_NO_SDL_WAIT
    SDL_WaitEvent(NULL);
#endif
}

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    bool sdl = strcmp(mode, "sdl") == 0;
    if (!sdl && strcmp(mode, "tarn") != 0) {
        return 2;
    }
    long busyFrames = argc > 2 ? strtol(argv[2], NULL, 10) : 0;
    tarnCreateWindow("wait_probe", 320, 240, false);
    SDL_EnableKeyRepeat(0, 0);
    tarnSetKeyEventCallback(onKey);
    bool told = false;
    for (long frame = 0; !tarnWasKeyPressed(SDLK_ESCAPE); frame++) {
        bool wait = frame >= busyFrames;
        if (wait && !told) {
            printf("waiting\n");
            fflush(stdout);
            told = true;
        }
        if (wait && sdl) {
            waitInSdl();
        }
        glClearColor(blue ? 0.0f : 1.0f, 0.0f, blue ? 1.0f : 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        tarnSwapBuffer();
        if (wait && !sdl) {
            tarnWaitEvents(-1);
        }
    }
    tarnQuit();
    return 0;
}
