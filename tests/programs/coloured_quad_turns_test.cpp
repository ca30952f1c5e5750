// The two programs that turn the coloured quad, spinning_quad about the z and the y axis and
// turning_quad about the viewing axis alone: each frame shows the quad as that program's model
// matrix turns it at the frame's angle, the single-precision sum of the steps so far. What only
// one of them shows is in its own test file.
#include "coloured_quad.h"
#include "outline_probe.h"
#include "quad_angle.h"
#include "xvfb_test.h"

namespace {

struct TurnedQuad {
    const char* program;
    QuadModel model;
    std::vector<long> frames; // from the start to well past half a turn
    long inside;              // probes inside the outline, at least, in the narrowest frame
};

void PrintTo(const TurnedQuad& quad, std::ostream* os) {
    *os << quad.program;
}

// spinning_quad: unrotated, near 30, 45 and 60 degrees, its back face at 135, and near 300;
// seen aslant, it covers less of the window. turning_quad: unrotated, on the way to and past
// the rhombus at 45 degrees, at 65.1, past half a turn and near 210.
const TurnedQuad turnedQuads[] = {
    {"spinning_quad", spinningQuadModel, {0, 100, 150, 200, 450, 1000}, 3000},
    {"turning_quad", turningQuadModel, {0, 50, 150, 217, 450, 700}, 15000},
};

class TurnedQuadFrames : public XvfbTest, public ::testing::WithParamInterface<TurnedQuad> {};

} // namespace

TEST_P(TurnedQuadFrames, ShowTheQuadAsItsModelTurnsItAtTheFramesAngle) {
    const TurnedQuad& quad = GetParam();
    ProbedFrames shown;
    ASSERT_TRUE(framesOf(quad.program, quad.frames, &shown));
    for (const auto& [n, frame] : shown.frames) {
        SCOPED_TRACE("frame " + std::to_string(n) + ", " + std::to_string(angleOfFrame(n)) +
                     " degrees");
        Mat4 mvp = quad.model(angleOfFrame(n));
        std::vector<Point2> outline = projectPolygon(mvp, colouredQuadCorners(), windowViewport);
        ASSERT_EQ(outline.size(), 4u); // nothing reaches the near or far plane
        OutlineProbes probes;
        EXPECT_TRUE(matchesOutline(frame, outline, 1.5, 3,
                                   quadColours(mvp, colouredQuadCorners(), colouredQuadColours()),
                                   4, &probes));
        EXPECT_GT(probes.inside, quad.inside);
        EXPECT_GT(probes.outside, 3000);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, TurnedQuadFrames, ::testing::ValuesIn(turnedQuads),
                         [](const ::testing::TestParamInfo<TurnedQuad>& info) {
                             return std::string(info.param.program);
                         });
