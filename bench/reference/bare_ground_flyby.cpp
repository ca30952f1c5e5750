// ground_flyby's frame on SDL 1.2 directly: the ground quad through a moving GLU camera.
#include "bare_sdl.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <math.h>

// Array set-up is done once, and the GL reads both arrays again at each draw. Each pass rebuilds
// the projection and the camera from t alone, so nothing accumulates in the matrices.
int main(int, char**) {
    bareOpenWindow("Glutransform Example");
    GLfloat vertexdata[12] = {-8.0f, 0.0f, 30.0f, 8.0f,  0.0f, 30.0f,
                              8.0f,  0.0f, 0.0f,  -8.0f, 0.0f, 0.0f};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertexdata);
    GLfloat colordata[12] = {0.1f, 0.9f, 0.1f, 0.8f, 0.2f, 0.3f,
                             0.3f, 0.8f, 0.5f, 0.9f, 0.9f, 0.5f};
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(3, GL_FLOAT, 0, colordata);
    float t = 0.0f;
    while (!bareEscapeHeld()) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 640.0f / 480.0f, 1.0, 500.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The eye drifts along -x while its z swings between -5 and 5: at t = 3 it is at about
        // (-3, 2, 4.2), still facing (0, 0, 10).
        gluLookAt(-t, 2.0, sin(t / 3.0) / 0.2, 0.0, 0.0, 10.0, 0.0, 1.0, 0.0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_QUADS, 0, 4);
        bareEndFrame();
        t += 0.03f;
    }
    SDL_Quit();
    return 0;
}
