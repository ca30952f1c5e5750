// colour: a C99 program on tarn that prints the header's version and draws an orange square on
// dark blue until Escape is held.
#include "tarn.h"

#include <stdio.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    printf("tarn %d.%d.%d\n", TARN_VERSION_MAJOR, TARN_VERSION_MINOR, TARN_VERSION_PATCH);
    fflush(stdout);
    tarnCreateWindow("colour", 640, 480, false);
    glClearColor(0.0f, 0.25f, 0.5f, 1.0f);
    while (!tarnIsKeyDown(SDLK_ESCAPE)) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1.0f, 0.5f, 0.0f);
        glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
        tarnSwapBuffer();
        tarnWaitEvents(0); /* only what is queued: the square is drawn again at once */
    }
    tarnQuit();
    return 0;
}
