// spinning_quad: each frame shows the quad turned by Rz(angle) * Ry(angle), with angle the
// single-precision sum of the steps so far, never wrapped.
#include "call_trace.h"
#include "coloured_quad.h"
#include "outline_probe.h"
#include "program_table.h"
#include "xvfb_test.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

namespace {

// The model-view matrix of frame n.
Mat4 spinOfFrame(long n) {
    return spinningQuadModel(angleOfFrame(n));
}

} // namespace

class SpinningQuad : public XvfbTest {};

TEST_F(SpinningQuad, FramesShowTheQuadTurnedAboutBothAxes) {
    struct Case {
        long frame;
        const char* what;
    };
    const Case cases[] = {{0, "unrotated"},         {100, "near 30 degrees"},
                          {150, "near 45 degrees"}, {200, "near 60 degrees"},
                          {450, "back face, 135"},  {1000, "near 300 degrees"}};
    ProgramRun run = runWithProbe("spinning_quad", "0,100,150,200,450,1000", 1000);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame) + ", " + c.what);
        Frame frame;
        ASSERT_TRUE(loadProbeFrame(run.dir, c.frame, &frame));
        Mat4 mvp = spinOfFrame(c.frame);
        std::vector<Point2> outline = projectPolygon(mvp, colouredQuadCorners(), windowViewport);
        ASSERT_EQ(outline.size(), 4u); // nothing reaches the near or far plane
        OutlineProbes probes;
        EXPECT_TRUE(matchesOutline(frame, outline, 1.5, 3,
                                   quadColours(mvp, colouredQuadCorners(), colouredQuadColours()),
                                   4, &probes));
        EXPECT_GT(probes.inside, 3000);
        EXPECT_GT(probes.outside, 3000);
    }
}

TEST_F(SpinningQuad, NearAQuarterTurnTheQuadIsSeenEdgeOn) {
    ProgramRun run = runWithProbe("spinning_quad", "280,300", 300);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Frame nearly, edgeOn;
    ASSERT_TRUE(loadProbeFrame(run.dir, 280, &nearly));
    ASSERT_TRUE(loadProbeFrame(run.dir, 300, &edgeOn));

    // Frame 300 turns by 90.0001 degrees: the quad projects to a line, and almost nothing is lit.
    std::vector<Point2> line =
        projectPolygon(spinOfFrame(300), colouredQuadCorners(), windowViewport);
    EXPECT_LT(polygonArea(line), 1.0);
    EXPECT_LT(litPixels(edgeOn), 700);

    // Frame 280, at 84 degrees, still covers its projected area, up to the pixels on its outline.
    std::vector<Point2> narrow =
        projectPolygon(spinOfFrame(280), colouredQuadCorners(), windowViewport);
    double area = polygonArea(narrow), perimeter = 0.0;
    for (size_t i = 0; i < narrow.size(); i++) {
        Point2 a = narrow[i], b = narrow[(i + 1) % narrow.size()];
        perimeter += hypot(b.x - a.x, b.y - a.y);
    }
    EXPECT_GT(area, 15000.0);
    EXPECT_NEAR((double)litPixels(nearly), area, perimeter);
}

TEST_F(SpinningQuad, AngleIsTheSingleSumOfItsStepsAndIsNeverWrapped) {
    CallTrace trace;
    std::string error;
    ASSERT_TRUE(traceProgram("spinning_quad", server.display, 1205, "", {}, false, &trace, &error))
        << error;
    EXPECT_EQ(trace.run.exitCode, 0) << trace.run.err;

    // Every frame turns about z, then about y, by the angle of that frame, as the tracer prints
    // a float: 7 significant digits.
    std::vector<std::string> angles;
    for (const TracedCall& call : trace.calls) {
        if (call.name != "glRotatef") {
            continue;
        }
        bool aboutZ = angles.size() % 2 == 0;
        EXPECT_EQ(callArgument(call, "x"), "0");
        EXPECT_EQ(callArgument(call, "y"), aboutZ ? "0" : "1");
        EXPECT_EQ(callArgument(call, "z"), aboutZ ? "1" : "0");
        angles.push_back(callArgument(call, "angle"));
    }
    ASSERT_GE(angles.size(), 2u * 1206);
    for (long n = 0; n < 1206; n++) {
        char expected[32];
        snprintf(expected, sizeof expected, "%.7g", (double)angleOfFrame(n));
        ASSERT_EQ(angles[n * 2], expected) << "frame " << n;
        ASSERT_EQ(angles[n * 2 + 1], expected) << "frame " << n;
    }
    // After 1200 steps: close to 360 but not 360, and the next frame goes on past it.
    EXPECT_EQ(angles[1200 * 2], "359.9976");
    EXPECT_NE(angles[1200 * 2], "360");
    EXPECT_GT(atof(angles[1201 * 2].c_str()), 360.0);
}

// The window's caption, as the program's main gives it to tarnCreateWindow (the other tests
// find the window by it).
TEST(SpinningQuadCaption, IsTheProgramsOwn) {
    EXPECT_EQ(programCaption("spinning_quad"), "Transform Example");
}
