// Test program on tarn: writes to both standard streams at every frame, until Escape is held.
// Each frame leaves a GL error, which tarnSwapBuffer prints on standard output, and the
// program writes a line of its own to standard error.
#include "tarn.h"

#include <stdio.h>

int main() {
    tarnCreateWindow("stream_probe", 640, 480, false);
    long frame = 0;
    while (!tarnIsKeyDown(SDLK_ESCAPE)) {
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(0x1234); // not a capability: GL_INVALID_ENUM
        fprintf(stderr, "frame %ld\n", frame++);
        tarnSwapBuffer();
    }
    tarnQuit();
    return 0;
}
