// buffered_quad's frame on SDL 1.2 directly: the rectangle from buffer objects filled once.
// GLEW supplies the buffer entry points, as it would for any program on SDL.
#include "bare_sdl.h"

#include <GL/glew.h>

int main(int, char**) {
    bareOpenWindow("indexed_quad example");
    if (glewInit() != GLEW_OK) {
        return 1;
    }
    GLfloat vertexdata[12] = {-0.8f, -0.8f, 0.5f, 0.8f,  -0.8f, 0.5f,
                              0.8f,  0.8f,  0.5f, -0.8f, 0.8f,  0.5f};
    GLubyte indices[6] = {0, 1, 2, 0, 2, 3};
    GLuint vbo = 0, indexbuffer = 0;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertexdata, vertexdata, GL_STATIC_DRAW);
    glGenBuffers(1, &indexbuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexbuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof indices, indices, GL_STATIC_DRAW);
    while (!bareEscapeHeld()) {
        glClear(GL_COLOR_BUFFER_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, 0);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, 0);
        bareEndFrame();
    }
    SDL_Quit();
    return 0;
}
