// shaded_quad: per-vertex colours blended across a quad.
// Uses tarnCreateWindow, tarnIsKeyDown, tarnSwapBuffer and tarnQuit.
#include "tarn.h"

int main(int, char**) {
    //--------------------------------------------------------------------------------------
    // Initialization
    //--------------------------------------------------------------------------------------
    tarnCreateWindow("Colorful Example", 640, 480, false);

    // OpenGL reads client arrays at every draw, so both live as long as main.
    GLfloat vertexdata[12] = {
        -0.8f, -0.8f, 0.5f, // 0
        0.8f,  -0.8f, 0.5f, // 1
        0.8f,  0.8f,  0.5f, // 2
        -0.8f, 0.8f,  0.5f, // 3
    };
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertexdata);

    GLfloat colordata[12] = {
        1.0f, 1.0f, 1.0f, // 0
        0.8f, 0.2f, 0.3f, // 1
        0.1f, 0.8f, 0.5f, // 2
        0.8f, 0.2f, 0.3f, // 3
    };
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, colordata);

    //--------------------------------------------------------------------------------------
    // Main loop
    //--------------------------------------------------------------------------------------
    for (;;) {
        if (tarnIsKeyDown(SDLK_ESCAPE)) {
            break;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_QUADS, 0, 4);
        tarnSwapBuffer();
    }

    //--------------------------------------------------------------------------------------
    // De-Initialization
    //--------------------------------------------------------------------------------------
    tarnQuit();
    return 0;
}
