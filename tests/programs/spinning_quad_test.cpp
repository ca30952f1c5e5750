// spinning_quad: each frame shows the quad turned by Rz(angle) * Ry(angle), with angle the
// single-precision sum of the steps so far, never wrapped (its frames against that turn are in
// coloured_quad_turns_test.cpp, with turning_quad's).
#include "call_trace.h"
#include "coloured_quad.h"
#include "outline_probe.h"
#include "xvfb_test.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

class SpinningQuad : public XvfbTest {};

TEST_F(SpinningQuad, NearAQuarterTurnTheQuadIsSeenEdgeOn) {
    ProbedFrames shown;
    ASSERT_TRUE(framesOf("spinning_quad", {280, 300}, &shown));
    const Frame& nearly = shown.frames[280];
    const Frame& edgeOn = shown.frames[300];

    // Frame 300 turns by 90.0001 degrees: the quad projects to a line, and almost nothing is lit.
    std::vector<Point2> line =
        projectPolygon(spinningQuadModel(angleOfFrame(300)), colouredQuadCorners(), windowViewport);
    EXPECT_LT(polygonArea(line), 1.0);
    EXPECT_LT(litPixels(edgeOn), 700);

    // Frame 280, at 84 degrees, still covers its projected area, up to the pixels on its outline.
    std::vector<Point2> narrow =
        projectPolygon(spinningQuadModel(angleOfFrame(280)), colouredQuadCorners(), windowViewport);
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
