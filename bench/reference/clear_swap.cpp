// The least a frame can be on SDL 1.2: clear the colour buffer and present it.
#include "bare_sdl.h"

#include <GL/gl.h>

int main(int, char**) {
    bareOpenWindow("indexed_quad example");
    while (!bareEscapeHeld()) {
        glClear(GL_COLOR_BUFFER_BIT);
        bareEndFrame();
    }
    SDL_Quit();
    return 0;
}
