// Finding the angle of a turned coloured quad by fitting its outline and colours to a frame.
#include "quad_angle.h"

#include "coloured_quad.h"
#include "outline_probe.h"

#include <algorithm>

// How many probes on a grid of every step-th pixel agree with the quad drawn through mvp, with
// the probes within margin of its outline left out: lit inside, black outside; with colours,
// inside in one of the colours the quad shows there, within 12 levels.
static long agreement(const Frame& frame, const Mat4& mvp, double margin, int step, bool colours) {
    std::vector<Point2> outline = projectPolygon(mvp, colouredQuadCorners(), windowViewport);
    ExpectedColour expected =
        colours ? quadColours(mvp, colouredQuadCorners(), colouredQuadColours()) : nullptr;
    return outlineAgreement(frame, outline, margin, step, expected, 12);
}

// The angle within halfWidth of around, in steps of stepDegrees, whose outline fits best on a
// grid of every gridStep-th pixel; the middle of the best angles when several fit as well.
static double refinedAngle(const Frame& frame, QuadModel model, double around, double halfWidth,
                           double stepDegrees, int gridStep) {
    int steps = (int)(halfWidth / stepDegrees + 0.5);
    long best = -1;
    int first = 0, last = 0;
    for (int k = -steps; k <= steps; ++k) {
        long score = agreement(frame, model(around + k * stepDegrees), 0.0, gridStep, false);
        if (score > best) {
            best = score;
            first = last = k;
        } else if (score == best) {
            last = k;
        }
    }
    return around + (first + last) / 2.0 * stepDegrees;
}

// First the outlines in tenths of a degree on a coarse grid, then, among the angles whose
// outline fits about as well (a quad turned by a quarter or a half turn has the same outline),
// the one whose colours fit; then the outline on finer grids, with only the pixels on it left
// out, within a degree of that angle to a twentieth and then to a hundredth of a degree.
double likeliestAngle(const Frame& frame, QuadModel model) {
    std::vector<long> scores(3600);
    long best = 0;
    for (int tenth = 0; tenth < 3600; ++tenth) {
        scores[tenth] = agreement(frame, model(tenth / 10.0), 1.5, 16, false);
        best = std::max(best, scores[tenth]);
    }
    double angle = 0.0;
    long bestColours = -1;
    for (int tenth = 0; tenth < 3600; ++tenth) {
        if (scores[tenth] >= best - 2) {
            long colours = agreement(frame, model(tenth / 10.0), 1.5, 16, true);
            if (colours > bestColours) {
                bestColours = colours;
                angle = tenth / 10.0;
            }
        }
    }
    angle = refinedAngle(frame, model, angle, 1.0, 0.05, 2);
    return refinedAngle(frame, model, angle, 0.05, 0.01, 1);
}
