// The fatal path: no GLX on the server, and no display at all.
#include "xvfb_test.h"

#include <X11/keysym.h>

static const char* const boxCaption = "TARN encountered a critical_error:";

class FatalWithoutGlx : public XvfbTest {
  protected:
    std::vector<std::string> serverArgs() override {
        return {"-extension", "GLX"};
    }
};

TEST_F(FatalWithoutGlx, ShowsTheBoxWaitsAndEndsWithStatusOneAfterReturn) {
    ProgramOptions options;
    options.path = programPath("indexed_quad");
    ProgramRun run;
    ASSERT_TRUE(startProgram(options, server.display, &run));
    Display* display = openXClient(server.display);
    ASSERT_NE(display, nullptr);

    XWindowFacts box;
    bool shown = waitForWindow(display, boxCaption, 30, &box);
    if (shown) {
        // The box holds the process until it is dismissed.
        usleep(300000);
        EXPECT_TRUE(programRunning(&run));
        EXPECT_TRUE(windowExists(display, boxCaption));
        fakeKey(display, XK_Return, true);
        fakeKey(display, XK_Return, false);
    }
    waitProgram(&run, 30);
    bool gone = !windowExists(display, boxCaption);
    XCloseDisplay(display);

    ASSERT_TRUE(shown) << "no message box appeared; stderr: " << run.err;
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("Window creation failed: ", 0), 0u) << run.err;
    EXPECT_TRUE(gone);
    EXPECT_EQ(probeSwaps(run), 0);
}

TEST(FatalWithoutDisplay, EndsWithStatusOneAndTheMessageOnStandardError) {
    ProgramOptions options;
    options.path = programPath("indexed_quad");
    options.unsetEnv = {"DISPLAY", "SDL_VIDEODRIVER"};
    options.env.push_back({"TERM", "xterm"});
    ProgramRun run = runProgram(options, "", 30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Window creation failed: "), std::string::npos) << run.err;
}
