// The angle of a turned coloured quad read from a frame alone, for frames whose number cannot
// be known (those grabbed from a window rather than saved by the frame probe).
#ifndef TARN_TEST_QUAD_ANGLE_H
#define TARN_TEST_QUAD_ANGLE_H

#include "frame_image.h"
#include "projection.h"

// The model-view matrix of a quad turned by angle degrees (turningQuadModel, spinningQuadModel).
typedef Mat4 (*QuadModel)(double angle);

// The angle in degrees, from 0 to 360, at which the coloured quad drawn through model fits the
// frame best, to a hundredth of a degree.
double likeliestAngle(const Frame& frame, QuadModel model);

#endif
