// colour: a C++ program on tarn that prints the header's version and draws a green square on
// dark red until Escape is held; the key callback shows that C++ functions can be handed over.
#include "tarn.h"

#include <cstdio>

static void onKey(SDLKey, Uint16, const char*) {}

int main(int, char**) {
    std::printf("tarn %d.%d.%d\n", TARN_VERSION_MAJOR, TARN_VERSION_MINOR, TARN_VERSION_PATCH);
    std::fflush(stdout);
    tarnCreateWindow("colour", 640, 480, false);
    tarnSetKeyCallback(onKey);
    glClearColor(0.5f, 0.0f, 0.0f, 1.0f);
    while (!tarnIsKeyDown(SDLK_ESCAPE)) {
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(0.0f, 1.0f, 0.25f);
        glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
        tarnSwapBuffer();
    }
    tarnQuit();
    return 0;
}
