// The angle helper that the Windows group reads its grabbed frames with (support/quad_angle.h),
// on probe frames whose angle is known from their number: it finds that angle.
#include "coloured_quad.h"
#include "quad_angle.h"
#include "xvfb_test.h"

#include <math.h>

namespace {

struct AngleCase {
    const char* program;
    QuadModel model;
    long frame;
};

void PrintTo(const AngleCase& c, std::ostream* os) {
    *os << c.program << " frame " << c.frame;
}

// The difference of two angles in degrees, from 0 to 180.
double angleBetween(double a, double b) {
    double d = fmod(fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

class QuadAngle : public XvfbTest, public ::testing::WithParamInterface<AngleCase> {};

} // namespace

// Found to a hundredth of a degree, so within 0.02 of the frame's own angle; a quarter or half
// turn off (the same outline, the corner colours moved round) would be 90 or 180 degrees off.
TEST_P(QuadAngle, FindsTheAngleOfAProbeFrame) {
    const AngleCase& c = GetParam();
    ProgramRun run = runWithProbe(c.program, std::to_string(c.frame), c.frame);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Frame frame;
    ASSERT_TRUE(loadProbeFrame(run.dir, c.frame, &frame));
    double found = likeliestAngle(frame, c.model);
    EXPECT_LE(angleBetween(found, angleOfFrame(c.frame)), 0.02)
        << "found " << found << " degrees, frame " << c.frame << " is at " << angleOfFrame(c.frame);
}

INSTANTIATE_TEST_SUITE_P(Frames, QuadAngle,
                         ::testing::Values(AngleCase{"turning_quad", turningQuadModel, 217},
                                           AngleCase{"turning_quad", turningQuadModel, 700},
                                           AngleCase{"spinning_quad", spinningQuadModel, 100},
                                           AngleCase{"spinning_quad", spinningQuadModel, 1000}),
                         [](const ::testing::TestParamInfo<AngleCase>& info) {
                             return std::string(info.param.program) + "_" +
                                    std::to_string(info.param.frame);
                         });
