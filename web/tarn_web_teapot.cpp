// Web build: glutSolidTeapot, which emscripten's GLUT lacks. It draws the arrays captured from
// the desktop GLUT's teapot (tarn_teapot_arrays.h, made at build time by tarn_capture_teapot),
// in the same way: vertices, normals and texture coordinates from client arrays, one call.
#define TARN_WEB_LAYER
#include "tarn_web.h"

#include "tarn_teapot_arrays.h"

void tarn_webSolidTeapot(GLdouble size) {
    // The arrays are those of size 1; the desktop scales its vertices by the size.
    static GLfloat scaled[TARN_TEAPOT_VERTEX_COUNT * 3];
    static GLdouble scaledSize = 0.0;
    if (size != scaledSize) {
        for (int i = 0; i < TARN_TEAPOT_VERTEX_COUNT * 3; i++) {
            scaled[i] = (GLfloat)(tarn_teapotVertices[i] * size);
        }
        scaledSize = size;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, scaled);
    glNormalPointer(GL_FLOAT, 0, tarn_teapotNormals);
    glTexCoordPointer(2, GL_FLOAT, 0, tarn_teapotTexcoords);
    glDrawElements(GL_TRIANGLES, TARN_TEAPOT_INDEX_COUNT, GL_UNSIGNED_SHORT, tarn_teapotIndices);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void tarn_webGlutInit(int* argc, char** argv) {
    (void)argc;
    (void)argv;
}
