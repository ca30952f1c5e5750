// ground_flyby: a perspective camera moving over a coloured ground quad.
// Uses tarnCreateWindow, tarnIsKeyDown, tarnSwapBuffer and tarnQuit, with GLU for the camera.
#include "tarn.h"

#include <GL/glu.h>
#include <math.h>

int main(int, char**) {
    //--------------------------------------------------------------------------------------
    // Initialization
    //--------------------------------------------------------------------------------------
    tarnCreateWindow("Glutransform Example", 640, 480, false);

    // The ground quad in the plane y = 0; OpenGL reads client arrays at every draw, so both
    // live as long as main.
    GLfloat vertexdata[12] = {
        -8.0f, 0.0f, 30.0f, // 0
        8.0f,  0.0f, 30.0f, // 1
        8.0f,  0.0f, 0.0f,  // 2
        -8.0f, 0.0f, 0.0f,  // 3
    };
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertexdata);

    GLfloat colordata[12] = {
        0.1f, 0.9f, 0.1f, // 0
        0.8f, 0.2f, 0.3f, // 1
        0.3f, 0.8f, 0.5f, // 2
        0.9f, 0.9f, 0.5f, // 3
    };
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, colordata);

    // The camera's animation parameter; never reset.
    float t = 0.0f;

    //--------------------------------------------------------------------------------------
    // Main loop
    //--------------------------------------------------------------------------------------
    for (;;) {
        if (tarnIsKeyDown(SDLK_ESCAPE)) {
            break;
        }
        // The aspect is 4/3 in single precision (640/480 computed in floats), widened to double.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 1.3333333730697632, 1.0, 500.0);

        // The eye drifts towards -x and swings in z, always aiming at (0, 0, 10).
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(-(double)t, 2.0, sin((double)t / 3.0) / 0.2, 0.0, 0.0, 10.0, 0.0, 1.0, 0.0);

        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_QUADS, 0, 4);
        tarnSwapBuffer();

        // One step per frame, so the camera's speed follows the frame rate.
        t += 0.03f;
    }

    //--------------------------------------------------------------------------------------
    // De-Initialization
    //--------------------------------------------------------------------------------------
    tarnQuit();
    return 0;
}
