// The quad that shaded_quad, spinning_quad and turning_quad draw: its corners in drawing order
// and their colours, as single-precision values widened to double; the turns of turning_quad
// and spinning_quad, and their angle at each frame.
#ifndef TARN_TEST_COLOURED_QUAD_H
#define TARN_TEST_COLOURED_QUAD_H

#include "projection.h"

#include <vector>

inline std::vector<Vec3> colouredQuadCorners() {
    return {{-0.8f, -0.8f, 0.5f}, {0.8f, -0.8f, 0.5f}, {0.8f, 0.8f, 0.5f}, {-0.8f, 0.8f, 0.5f}};
}

inline std::vector<Vec3> colouredQuadColours() {
    return {{1.0f, 1.0f, 1.0f}, {0.8f, 0.2f, 0.3f}, {0.1f, 0.8f, 0.5f}, {0.8f, 0.2f, 0.3f}};
}

// The angle of frame n: n steps of 0.3 degrees added in single precision, as the programs do.
inline float angleOfFrame(long n) {
    float angle = 0.0f;
    for (long i = 0; i < n; i++) {
        angle += 0.3f;
    }
    return angle;
}

// The model-view matrix of turning_quad at angle degrees: Rz(angle).
inline Mat4 turningQuadModel(double angle) {
    return rotationMatrix(angle, 0.0, 0.0, 1.0);
}

// The model-view matrix of spinning_quad at angle degrees: Rz(angle) * Ry(angle).
inline Mat4 spinningQuadModel(double angle) {
    return multiplyMatrices(rotationMatrix(angle, 0.0, 0.0, 1.0),
                            rotationMatrix(angle, 0.0, 1.0, 0.0));
}

#endif
