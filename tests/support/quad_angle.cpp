// Finding the angle of a turned coloured quad by fitting its outline and colours to a frame.
#include "quad_angle.h"

#include "coloured_quad.h"
#include "outline_probe.h"

#include <algorithm>

// How many probes on a grid of every step-th pixel agree with the quad drawn through mvp: lit
// inside, black outside; with colours, inside in one of the colours the quad shows there,
// within 12 levels.
static long agreement(const Frame& frame, const Mat4& mvp, int step, bool colours) {
    std::vector<Point2> outline = projectPolygon(mvp, colouredQuadCorners(), windowViewport);
    ExpectedColour expected =
        colours ? quadColours(mvp, colouredQuadCorners(), colouredQuadColours()) : nullptr;
    return outlineAgreement(frame, outline, 1.5, step, expected, 12);
}

// First the outlines in tenths of a degree, then, among the angles whose outline fits about as
// well (a quad turned by a quarter or a half turn has the same outline), the one whose colours
// fit, then that angle to a hundredth of a degree.
double likeliestAngle(const Frame& frame, QuadModel model) {
    std::vector<long> scores(3600);
    long best = 0;
    for (int tenth = 0; tenth < 3600; ++tenth) {
        scores[tenth] = agreement(frame, model(tenth / 10.0), 16, false);
        best = std::max(best, scores[tenth]);
    }
    double angle = 0.0;
    long bestColours = -1;
    for (int tenth = 0; tenth < 3600; ++tenth) {
        if (scores[tenth] >= best - 2) {
            long colours = agreement(frame, model(tenth / 10.0), 16, true);
            if (colours > bestColours) {
                bestColours = colours;
                angle = tenth / 10.0;
            }
        }
    }
    double refined = angle;
    long bestFine = -1;
    for (int hundredth = -10; hundredth <= 10; ++hundredth) {
        long fine = agreement(frame, model(angle + hundredth / 100.0), 4, false);
        if (fine > bestFine) {
            bestFine = fine;
            refined = angle + hundredth / 100.0;
        }
    }
    return refined;
}
