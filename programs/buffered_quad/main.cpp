// buffered_quad: indexed_quad's white rectangle drawn from buffer objects filled once at start-up.
// Uses tarnCreateWindow, tarnIsKeyDown, tarnSwapBuffer and tarnQuit.
#include "tarn.h"

#include <stdio.h>

int main(int, char**) {
    //--------------------------------------------------------------------------------------
    // Initialization
    //--------------------------------------------------------------------------------------
    tarnCreateWindow("indexed_quad example", 640, 480, false);

    // Buffer objects are core from OpenGL 1.5. An older context may offer them as the
    // GL_ARB_vertex_buffer_object extension, whose entry points take the same arguments; GLEW's
    // entry points are plain function pointers, so the extension's stand in for the core ones.
    // With neither, GLEW leaves the entry points unset and nothing can be drawn.
    if ((glGenBuffers == NULL || glBindBuffer == NULL || glBufferData == NULL) &&
        glGenBuffersARB != NULL && glBindBufferARB != NULL && glBufferDataARB != NULL) {
        glGenBuffers = glGenBuffersARB;
        glBindBuffer = glBindBufferARB;
        glBufferData = glBufferDataARB;
    }
    if (glGenBuffers == NULL || glBindBuffer == NULL || glBufferData == NULL) {
        printf("buffered_quad needs buffer objects (OpenGL 1.5 or GL_ARB_vertex_buffer_object), "
               "which this OpenGL context does not offer\n");
        tarnQuit();
        return 1;
    }

    GLfloat vertexdata[12] = {
        -0.8f, -0.8f, 0.5f, // 0
        0.8f,  -0.8f, 0.5f, // 1
        0.8f,  0.8f,  0.5f, // 2
        -0.8f, 0.8f,  0.5f, // 3
    };
    GLubyte indices[6] = {0, 1, 2, 0, 2, 3};

    GLuint vbo;
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, 48, vertexdata, GL_STATIC_DRAW);

    GLuint indexbuffer;
    glGenBuffers(1, &indexbuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexbuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, 6, indices, GL_STATIC_DRAW);

    //--------------------------------------------------------------------------------------
    // Main loop
    //--------------------------------------------------------------------------------------
    for (;;) {
        if (tarnIsKeyDown(SDLK_ESCAPE)) {
            break;
        }
        glClear(GL_COLOR_BUFFER_BIT);

        // With the buffers bound, the pointer and the indices are byte offsets into them.
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, 0);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, 0);

        tarnSwapBuffer();
    }

    //--------------------------------------------------------------------------------------
    // De-Initialization
    //--------------------------------------------------------------------------------------
    tarnQuit();
    return 0;
}
