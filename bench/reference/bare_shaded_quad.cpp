// shaded_quad's frame on SDL 1.2 directly: a quad with per-vertex colours from client arrays.
#include "bare_sdl.h"

#include <GL/gl.h>

// The GL keeps the enabled arrays and their pointers, so set-up runs once and a frame is only
// clear, draw and present.
int main(int, char**) {
    bareOpenWindow("Colorful Example");
    GLfloat vertexdata[12] = {-0.8f, -0.8f, 0.5f, 0.8f,  -0.8f, 0.5f,
                              0.8f,  0.8f,  0.5f, -0.8f, 0.8f,  0.5f};
    glEnableClientState(GL_VERTEX_ARRAY);
    // Only the address is kept: vertexdata must stay alive until the last glDrawArrays has read
    // it.
    glVertexPointer(3, GL_FLOAT, 0, vertexdata);
    GLfloat colordata[12] = {1.0f, 1.0f, 1.0f, 0.8f, 0.2f, 0.3f,
                             0.1f, 0.8f, 0.5f, 0.8f, 0.2f, 0.3f};
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, colordata);
    while (!bareEscapeHeld()) {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_QUADS, 0, 4);
        bareEndFrame();
    }
    SDL_Quit();
    return 0;
}
