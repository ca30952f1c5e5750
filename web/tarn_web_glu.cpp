// Web build: gluLookAt and gluPerspective as the desktop GLU computes them, and glMateriali.
// Emscripten's gluLookAt leaves the current matrix unchanged (it writes its result into the
// eye position), and its gluPerspective replaces the current matrix instead of multiplying
// onto it; glMateriali is missing from its emulation.
#define TARN_WEB_LAYER
#include "tarn_web.h"

#include <math.h>

// Normalises v in place, leaving a zero vector as it is.
static void tarn_webNormalise(float v[3]) {
    float length = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length != 0.0f) {
        v[0] /= length;
        v[1] /= length;
        v[2] /= length;
    }
}

// Stores a x b in out.
static void tarn_webCross(const float a[3], const float b[3], float out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void tarn_webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
                    GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
    // In single precision, then the eye's translation in double, as the desktop GLU does, so
    // that both give the same matrix to the last bit where they can.
    float forward[3] = {(float)(centerX - eyeX), (float)(centerY - eyeY), (float)(centerZ - eyeZ)};
    float up[3] = {(float)upX, (float)upY, (float)upZ};
    float side[3];
    tarn_webNormalise(forward);
    tarn_webCross(forward, up, side);
    tarn_webNormalise(side);
    tarn_webCross(side, forward, up);

    GLfloat m[16] = {
        side[0], up[0], -forward[0], 0.0f, // column 0
        side[1], up[1], -forward[1], 0.0f, // column 1
        side[2], up[2], -forward[2], 0.0f, // column 2
        0.0f,    0.0f,  0.0f,        1.0f, // column 3
    };
    glMultMatrixf(m);
    glTranslated(-eyeX, -eyeY, -eyeZ);
}

void tarn_webPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    double radians = fovy / 2.0 * M_PI / 180.0;
    double deltaZ = zFar - zNear;
    double sine = sin(radians);
    if (deltaZ == 0.0 || sine == 0.0 || aspect == 0.0) {
        return; // as the desktop GLU: a degenerate frustum leaves the matrix alone
    }
    double f = cos(radians) / sine;
    double a = -(zFar + zNear) / deltaZ;
    double b = -2.0 * zNear * zFar / deltaZ;
    GLdouble m[16] = {
        f / aspect, 0.0, 0.0, 0.0,  // column 0
        0.0,        f,   0.0, 0.0,  // column 1
        0.0,        0.0, a,   -1.0, // column 2
        0.0,        0.0, b,   0.0,  // column 3
    };
    glMultMatrixd(m);
}

void tarn_webMateriali(GLenum face, GLenum pname, GLint param) {
    GLfloat value = (GLfloat)param;
    glMaterialfv(face, pname, &value);
}
