// Test program on tarn for the web and Windows groups, where no X client runs beside it: prints
// every key event ("event press|release|repeat SYM MODIFIERS UNICODE") and ends with status 0
// at the first frame that drained a press of q ("pressed q after N frames, down 0|1"). Its
// loop is the one a program ported from an event loop writes: while (!tarnWasKeyPressed(...)).
#include "tarn.h"

#include <stdio.h>

// Prints one key event and hands it on at once (a Windows console buffers a pipe fully).
static void onKeyEvent(SDLKey key, TarnKeyAction action, SDLMod modifiers, Uint16 unicode) {
    const char* names[] = {"release", "press", "repeat"};
    printf("event %s %d %d %d\n", names[action], (int)key, (int)modifiers, (int)unicode);
    fflush(stdout);
}

int main(int, char**) {
    tarnCreateWindow("key_probe", 640, 480, false);
    tarnSetKeyEventCallback(onKeyEvent);
    long frames = 0;
    while (!tarnWasKeyPressed(SDLK_q)) {
        glClear(GL_COLOR_BUFFER_BIT);
        tarnSwapBuffer();
        frames++;
    }
    printf("pressed q after %ld frames, down %d\n", frames, tarnIsKeyDown(SDLK_q) ? 1 : 0);
    fflush(stdout);
    tarnQuit();
    return 0;
}
