// What every program does: ends with 0 on Escape and prints nothing, draws no frame when
// Escape is already held, and ignores the window system's close request.
#include "xvfb_test.h"

#include <X11/keysym.h>

class ProgramLifecycle : public XvfbTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProgramLifecycle, EscapeEndsWithStatusZeroAndNothingOnStandardOutput) {
    ProgramRun run = runWithProbe(GetParam(), "", 3);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Escape is pressed after frame 3 and is seen at a later swap; at least 4 frames were shown.
    EXPECT_GE(probeSwaps(run), 4);
}

TEST_P(ProgramLifecycle, EscapeHeldAtStartDrawsNoFrame) {
    Display* display = openXClient(server.display);
    ASSERT_NE(display, nullptr);
    fakeKey(display, XK_Escape, true);
    ProgramOptions options;
    options.path = programPath(GetParam());
    ProgramRun run = runProgram(options, server.display, 60);
    fakeKey(display, XK_Escape, false);
    XCloseDisplay(display);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(probeSwaps(run), 0);
}

TEST_P(ProgramLifecycle, CloseRequestChangesNothing) {
    ProgramOptions options;
    options.path = programPath(GetParam());
    options.env.push_back({"TARN_PROBE_CLOSE_AFTER", "1"});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "40"});
    ProgramRun run = runProgram(options, server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Still drawing long after the request: it ended on the Escape after frame 40.
    EXPECT_GE(probeSwaps(run), 41);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramLifecycle,
                         ::testing::Values("indexed_quad", "picture_quad", "teapot_scene",
                                           "buffered_quad", "shaded_quad", "spinning_quad",
                                           "turning_quad", "ground_flyby"));
