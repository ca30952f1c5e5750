// spinning_quad's frame on SDL 1.2 directly: the coloured quad turned about z and y.
#include "bare_sdl.h"

#include <GL/gl.h>

// Only the modelview matrix changes from frame to frame, built from angle; the arrays are set once
// before the loop.
int main(int, char**) {
    bareOpenWindow("Transform Example");
    GLfloat vertexdata[12] = {-0.8f, -0.8f, 0.5f, 0.8f,  -0.8f, 0.5f,
                              0.8f,  0.8f,  0.5f, -0.8f, 0.8f,  0.5f};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertexdata);
    GLfloat colordata[12] = {1.0f, 1.0f, 1.0f, 0.8f, 0.2f, 0.3f,
                             0.1f, 0.8f, 0.5f, 0.8f, 0.2f, 0.3f};
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, colordata);
    float angle = 0.0f;
    while (!bareEscapeHeld()) {
        // glRotatef multiplies the current matrix, so without this reset each frame's turn would
        // add to the last.
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
        // The later call acts on the vertices first: they turn about y, then about z.
        glRotatef(angle, 0.0f, 0.0f, 1.0f);
        glRotatef(angle, 0.0f, 1.0f, 0.0f);
        glDrawArrays(GL_QUADS, 0, 4);
        bareEndFrame();
        angle += 0.3f;
    }
    SDL_Quit();
    return 0;
}
