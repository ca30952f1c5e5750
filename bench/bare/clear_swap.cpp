// The least a frame can be: clear the colour buffer and present it, on the bare implementation
// of tarn's calls without GLEW.
#include "tarn.h"

int main(int, char**) {
    tarnCreateWindow("indexed_quad example", 640, 480, false);
    while (!tarnIsKeyDown(SDLK_ESCAPE)) {
        glClear(GL_COLOR_BUFFER_BIT);
        tarnSwapBuffer();
    }
    tarnQuit();
    return 0;
}
