// turning_quad: a coloured quad turned in the plane of the screen.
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

    // Degrees about the z axis; never wrapped.
    float angle = 0.0f;

    //--------------------------------------------------------------------------------------
    // Main loop
    //--------------------------------------------------------------------------------------
    for (;;) {
        if (tarnIsKeyDown(SDLK_ESCAPE)) {
            break;
        }
        // The matrix mode stays GL_MODELVIEW throughout.
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT);
        glRotatef(angle, 0.0f, 0.0f, 1.0f);
        glDrawArrays(GL_QUADS, 0, 4);
        tarnSwapBuffer();

        // One step per frame, so the speed follows the frame rate.
        angle += 0.3f;
    }

    //--------------------------------------------------------------------------------------
    // De-Initialization
    //--------------------------------------------------------------------------------------
    tarnQuit();
    return 0;
}
