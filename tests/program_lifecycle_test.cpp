// What every program does: ends with 0 on Escape and prints nothing, draws no frame when
// Escape is already held, ignores the window system's close request, and ends as SIGINT or
// SIGTERM would end it, at its next frame and after shutting SDL down. Every program of the
// program table.
#include "program_table.h"
#include "xvfb_test.h"

#include <X11/keysym.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

class ProgramLifecycle : public XvfbTest, public ::testing::WithParamInterface<const char*> {
  protected:
    const char* program() {
        return GetParam();
    }
};

TEST_P(ProgramLifecycle, EscapeEndsWithStatusZeroAndNothingOnStandardOutput) {
    ProgramRun run = runWithProbe(program(), "", 3);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Escape is pressed after frame 3 and is seen at a later swap; at least 4 frames were shown.
    EXPECT_GE(probeSwaps(run), 4);
}

// A few hundred frames, then Escape: nothing on either output. In the sanitizer build
// (scripts/sanitize.sh) this is each program's long run under the sanitizers, whose reports
// go to standard error and change the exit status.
TEST_P(ProgramLifecycle, ThreeHundredFramesEndCleanly) {
    ProgramRun run = runWithProbe(program(), "", 300, 120);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_GE(probeSwaps(run), 301);
}

TEST_P(ProgramLifecycle, EscapeHeldAtStartDrawsNoFrame) {
    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);
    fakeKey(x.display, XK_Escape, true);
    ProgramRun run = runProgram(programOptions(program()), server.display, 60);
    fakeKey(x.display, XK_Escape, false);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    if (sdl12CompatDir() != nullptr) {
        // The layer over SDL2 learns of a key held before its window existed only from the
        // window's first focus events, which may come some frames in: the program still ends on
        // the held Escape through tarnQuit, with the probe's count of frames written. The
        // classic library reads the keyboard's state as the window is mapped, inside
        // tarnCreateWindow.
        EXPECT_NE(probeSwaps(run), -1) << "the probe recorded nothing";
        EXPECT_TRUE(probeSawQuit(run));
    } else {
        EXPECT_EQ(probeSwaps(run), 0);
    }
}

TEST_P(ProgramLifecycle, CloseRequestChangesNothing) {
    ProgramOptions options = programOptions(program());
    options.env.push_back({"TARN_PROBE_CLOSE_AFTER", "1"});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "40"});
    ProgramRun run = runProgram(options, server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // Still drawing long after the request: it ended on the Escape after frame 40.
    EXPECT_GE(probeSwaps(run), 41);
}

// The signal arrives while frame 5 is presented: frame 6 is drawn, its tarnSwapBuffer shuts SDL
// down and ends the process by the signal before presenting it.
TEST_P(ProgramLifecycle, SignalEndsAtTheNextFrameAfterSdlShutsDown) {
    for (int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(number));
        ProgramOptions options = programOptions(program());
        options.env.push_back({"TARN_PROBE_SIGNAL_AFTER", "5"});
        options.env.push_back({"TARN_PROBE_SIGNAL", std::to_string(number)});
        ProgramRun run = runProgram(options, server.display, 20);
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.signal, number) << "exit status " << run.exitCode << "; " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(probeSawQuit(run));
        EXPECT_EQ(probeSwaps(run), 6);
    }
}

// Named by index, which the test listing replaces by the name in quotes.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramLifecycle, ::testing::ValuesIn(programNames()));

class ProgramInterrupt : public XvfbTest {};

// Ctrl-C in a terminal: SIGINT to the program's whole process group, from outside, at a time
// the program does not choose (under load it may still be setting up: the signal then waits for
// the first tarnSwapBuffer). Promptly is counted in the program's own frames, however slowly a
// loaded machine runs them: at most the frame being presented as the signal came.
TEST_F(ProgramInterrupt, CtrlCEndsARunningProgramPromptly) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    ProgramOptions options = programOptions("teapot_scene");
    options.env.push_back({"TARN_PROBE_TIMES", "1"});
    ASSERT_TRUE(startProgram(options, server.display, &run));
    XWindowFacts window;
    ASSERT_TRUE(waitForWindowOn(server.display, programCaption("teapot_scene"), 30, &window));
    usleep(200000);
    EXPECT_TRUE(programRunning(&run));
    timespec sent;
    clock_gettime(CLOCK_MONOTONIC, &sent);
    kill(-run.pid, SIGINT);
    waitProgram(&run, 120); // a guard against a hang, not a limit

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, SIGINT) << "exit status " << run.exitCode << "; " << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(probeSawQuit(run));
    long long sentAt = (long long)sent.tv_sec * 1000000000LL + sent.tv_nsec;
    long after = 0;
    for (long long presented : probeTimes(run)) {
        after += presented > sentAt ? 1 : 0;
    }
    EXPECT_LE(after, 1) << "frames presented after the signal";
}
