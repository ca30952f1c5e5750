// turning_quad: each frame shows the quad turned by Rz(angle) before the viewport stretches it
// to the 4:3 window, so at 45 degrees it is a rhombus wider than tall, cut by the window's edges,
// and at each quarter turn the same rectangle with its corner colours moved round (its frames
// against that turn are in coloured_quad_turns_test.cpp, with spinning_quad's).
#include "coloured_quad.h"
#include "outline_probe.h"
#include "xvfb_test.h"

#include <math.h>

class TurningQuad : public XvfbTest {};

TEST_F(TurningQuad, AtFortyFiveDegreesARhombusWiderThanTallWithItsCornersCut) {
    ProbedFrames shown;
    ASSERT_TRUE(framesOf("turning_quad", {150}, &shown));
    const Frame& frame = shown.frames[150];

    // The turned corners lie on the axes, 0.8 * sqrt(2) from the centre: beyond the window's
    // edges, and stretched by the viewport to 362 pixels across but 272 up.
    std::vector<Point2> rhombus =
        projectPolygon(turningQuadModel(angleOfFrame(150)), colouredQuadCorners(), windowViewport);
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (Point2 p : rhombus) {
        left = fmin(left, p.x), right = fmax(right, p.x);
        bottom = fmin(bottom, p.y), top = fmax(top, p.y);
    }
    EXPECT_GT(right - left, (top - bottom) * 1.3);
    EXPECT_LT(left, 0.0);
    EXPECT_GT(right, 640.0);
    EXPECT_LT(bottom, 0.0);
    EXPECT_GT(top, 480.0);

    // In the picture: lit where each corner leaves the window, black in the window's corners.
    const int cut[4][2] = {{0, 240}, {639, 240}, {320, 0}, {320, 479}};
    for (const auto& p : cut) {
        EXPECT_GT(brightness(pixelAt(frame, p[0], p[1])), 40) << "(" << p[0] << ", " << p[1] << ")";
    }
    const int windowCorners[4][2] = {{0, 0}, {639, 0}, {639, 479}, {0, 479}};
    for (const auto& p : windowCorners) {
        EXPECT_TRUE(pixelNear(frame, p[0], p[1], Rgb{0, 0, 0}, 0));
    }
    // And everywhere else the picture follows the stretched rhombus.
    EXPECT_TRUE(matchesOutline(frame, rhombus, 1.5, 2));
}

// At each quarter turn the quad covers the 512 x 384 rectangle again, its corner colours moved
// one corner on, counter-clockwise, per turn.
struct QuarterTurn {
    long frame;
    int turns;
};

void PrintTo(const QuarterTurn& turn, std::ostream* os) {
    *os << "frame " << turn.frame;
}

class TurningQuadQuarterTurns : public XvfbTest,
                                public ::testing::WithParamInterface<QuarterTurn> {};

TEST_P(TurningQuadQuarterTurns, SameRectangleWithTheCornerColoursMovedRound) {
    const QuarterTurn& turn = GetParam();
    ProbedFrames shown;
    ASSERT_TRUE(framesOf("turning_quad", {turn.frame}, &shown));
    const Frame& frame = shown.frames[turn.frame];

    // The rectangle's pixel corners, counter-clockwise from the lower left, two pixels inside.
    const int corners[4][2] = {{66, 50}, {573, 50}, {573, 429}, {66, 429}};
    std::vector<Vec3> colours = colouredQuadColours();
    for (int k = 0; k < 4; k++) {
        Vec3 c = colours[(k - turn.turns + 4) % 4];
        EXPECT_TRUE(pixelNear(frame, corners[k][0], corners[k][1], rgbFrom(c.x, c.y, c.z), 3));
    }
    // Exactly the rectangle from (64, 48) to (576, 432), lit inside and black outside.
    std::vector<Point2> rectangle =
        projectPolygon(identityMatrix(), colouredQuadCorners(), windowViewport);
    OutlineProbes probes;
    EXPECT_TRUE(matchesOutline(frame, rectangle, 1.0, 1, nullptr, 0, &probes));
    EXPECT_GT(probes.inside, 190000);
    EXPECT_GT(probes.outside, 100000);
}

INSTANTIATE_TEST_SUITE_P(Turns, TurningQuadQuarterTurns,
                         ::testing::Values(QuarterTurn{0, 0}, QuarterTurn{300, 1},
                                           QuarterTurn{600, 2}, QuarterTurn{900, 3}),
                         [](const ::testing::TestParamInfo<QuarterTurn>& info) {
                             return "Frame" + std::to_string(info.param.frame);
                         });
