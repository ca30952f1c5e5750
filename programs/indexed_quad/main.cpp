// indexed_quad: a white rectangle drawn as two indexed triangles from client-side arrays.
// Uses tarnCreateWindow, tarnIsKeyDown, tarnSwapBuffer and tarnQuit.
#include "tarn.h"

int main(int, char**) {
    //--------------------------------------------------------------------------------------
    // Initialization
    //--------------------------------------------------------------------------------------
    tarnCreateWindow("indexed_quad example", 640, 480, false);

    //--------------------------------------------------------------------------------------
    // Main loop
    //--------------------------------------------------------------------------------------
    for (;;) {
        if (tarnIsKeyDown(SDLK_ESCAPE)) {
            break;
        }
        glClear(GL_COLOR_BUFFER_BIT);

        GLfloat vertexdata[12] = {
            -0.8f, -0.8f, 0.5f, // 0
            0.8f,  -0.8f, 0.5f, // 1
            0.8f,  0.8f,  0.5f, // 2
            -0.8f, 0.8f,  0.5f, // 3
        };
        GLubyte indices[6] = {0, 1, 2, 0, 2, 3};

        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, vertexdata);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);

        tarnSwapBuffer();
    }

    //--------------------------------------------------------------------------------------
    // De-Initialization
    //--------------------------------------------------------------------------------------
    tarnQuit();
    return 0;
}
