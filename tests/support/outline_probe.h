// Probes a frame against a projected outline: pixels well outside it must be black, pixels well
// inside it lit, and, when an expected colour is given, within a tolerance of it.
#ifndef TARN_TEST_OUTLINE_PROBE_H
#define TARN_TEST_OUTLINE_PROBE_H

#include "frame_image.h"
#include "projection.h"

#include <functional>

struct OutlineProbes {
    long inside = 0, outside = 0; // the probes made on either side
};

// The colours that a pixel inside the outline may show at window point p: at most two, one for
// each way of splitting a quad into triangles. None when the test cannot tell; the pixel is then
// only checked to be lit.
typedef std::function<int(Point2 window, Rgb candidates[2])> ExpectedColour;

// The colours of a planar quad drawn through mvp with corner colours interpolated over it,
// found by tracing each pixel back to the quad's plane.
ExpectedColour quadColours(const Mat4& mvp, const std::vector<Vec3>& corners,
                           const std::vector<Vec3>& colours);

// Probes the pixel centres of every step-th column and row. Pixels within margin of the outline
// are skipped. A lit pixel has a channel above 40.
::testing::AssertionResult matchesOutline(const Frame& frame, const std::vector<Point2>& outline,
                                          double margin, int step,
                                          const ExpectedColour& expected = nullptr,
                                          int tolerance = 0, OutlineProbes* probes = nullptr);
// How well the outline fits the frame: the number of probes that pass the checks of
// matchesOutline, on a grid of every step-th pixel centred in its cells.
long outlineAgreement(const Frame& frame, const std::vector<Point2>& outline, double margin,
                      int step, const ExpectedColour& expected = nullptr, int tolerance = 0);
// The number of pixels of the frame with a channel above 40.
long litPixels(const Frame& frame);

#endif
