// indexed_quad's frame on SDL 1.2 directly: the rectangle from client arrays through indices.
#include "bare_sdl.h"

#include <GL/gl.h>

// The arrays are filled and handed to the GL anew in each pass, not once before the loop.
int main(int, char**) {
    bareOpenWindow("indexed_quad example");
    while (!bareEscapeHeld()) {
        glClear(GL_COLOR_BUFFER_BIT);
        GLfloat vertexdata[12] = {-0.8f, -0.8f, 0.5f, 0.8f,  -0.8f, 0.5f,
                                  0.8f,  0.8f,  0.5f, -0.8f, 0.8f,  0.5f};
        // Two triangles share corners 0 and 2, so four vertices serve six indices.
        GLubyte indices[6] = {0, 1, 2, 0, 2, 3};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, vertexdata);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
        bareEndFrame();
    }
    SDL_Quit();
    return 0;
}
