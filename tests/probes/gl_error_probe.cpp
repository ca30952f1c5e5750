// Test program on tarn: draws a quad every frame until Escape is held (or for as many frames as
// its second argument says, where no frame probe presses Escape) and makes, in every frame, the
// erring OpenGL call of the scenario its first argument names; the line of each call ends in a
// comment "// error: SCENARIO" that the tests find it by.
//   mag-mipmap: a mipmap filter for magnification (GL_INVALID_ENUM in glTexParameter)
//   inside-begin: a matrix call between glBegin and glEnd (GL_INVALID_OPERATION)
//   stack-overflow: one glPushMatrix too many (GL_STACK_OVERFLOW)
//   matrix-enum: glMatrixMode with a value that names no matrix (GL_INVALID_ENUM)
//   negative-count: glDrawArrays with a negative count (GL_INVALID_VALUE)
//   first-frame: a mipmap filter as a wrap mode, in the first frame only (GL_INVALID_ENUM)
//   two-places: the same for the other wrap mode, and glMatrixMode with another value that names
//               no matrix, each on its own line (every call differs from the others, so that an
//               optimising compiler cannot merge two of them into one)
//   none: no erring call
#include "tarn.h"

#include <stdlib.h>
#include <string.h>

// Makes the scenario's erring calls of one frame.
static void makeErrors(const char* scenario, long frame) {
    const GLint mipmapFilter = GL_LINEAR_MIPMAP_LINEAR;
    if (strcmp(scenario, "mag-mipmap") == 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mipmapFilter); // error: mag-mipmap
    } else if (strcmp(scenario, "inside-begin") == 0) {
        glBegin(GL_TRIANGLES);
        glLoadIdentity(); // error: inside-begin
        glEnd();
    } else if (strcmp(scenario, "stack-overflow") == 0) {
        GLint depth = 0;
        glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &depth);
        for (GLint i = 0; i < depth; i++) {
            glPushMatrix(); // error: stack-overflow
        }
        for (GLint i = 1; i < depth; i++) {
            glPopMatrix();
        }
    } else if (strcmp(scenario, "matrix-enum") == 0) {
        glMatrixMode(GL_PROJECTION_MATRIX); // error: matrix-enum
    } else if (strcmp(scenario, "negative-count") == 0) {
        glDrawArrays(GL_TRIANGLES, 0, -1); // error: negative-count
    } else if (strcmp(scenario, "first-frame") == 0 && frame == 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mipmapFilter); // error: first-frame
    } else if (strcmp(scenario, "two-places") == 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mipmapFilter); // error: two-places
        glMatrixMode(GL_MODELVIEW_MATRIX);                               // error: two-places
        glMatrixMode(GL_MODELVIEW);
    }
}

int main(int argc, char** argv) {
    const char* scenario = argc > 1 ? argv[1] : "none";
    long frames = argc > 2 ? atol(argv[2]) : -1;
    tarnCreateWindow("gl error probe", 64, 64, false);
    glClearColor(0.0f, 0.0f, 0.5f, 1.0f);
    for (long frame = 0; !tarnIsKeyDown(SDLK_ESCAPE) && frame != frames; frame++) {
        glClear(GL_COLOR_BUFFER_BIT);
        makeErrors(scenario, frame);
        glBegin(GL_QUADS);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
        tarnSwapBuffer();
    }
    tarnQuit();
    return 0;
}
