// What every program does: ends with 0 on Escape, draws no frame when Escape is already held,
// ignores the window system's close request, and ends as SIGINT or SIGTERM would end it, at its
// next frame and after shutting SDL down; and its window has the caption and the size of its
// main. Every program of the program table. What a program prints is its own, except that one
// marked SILENT in the table (the eight are) prints nothing.
#include "program_table.h"
#include "window_grab.h"
#include "xvfb_test.h"

#include <X11/keysym.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

class ProgramLifecycle : public XvfbTest, public ::testing::WithParamInterface<const char*> {
  protected:
    const char* program() {
        return GetParam();
    }
    // What the table allows the program to print.
    ::testing::AssertionResult printsAsItsLineSays(const std::string& output) {
        return printsAsTheTableSays(programNamed(program()), output);
    }
};

TEST_P(ProgramLifecycle, EscapeEndsWithStatusZero) {
    ProgramRun run = runWithProbe(program(), "", 3);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(printsAsItsLineSays(run.out));
    // Escape is pressed after frame 3 and is seen at a later swap; at least 4 frames were shown.
    EXPECT_GE(probeSwaps(run), 4);
}

// A few hundred frames, then Escape: nothing on either output from a SILENT program. In the
// sanitizer build (scripts/sanitize.sh) this is each program's long run under the sanitizers, whose
// reports go to standard error and change the exit status.
TEST_P(ProgramLifecycle, ThreeHundredFramesEndCleanly) {
    ProgramRun run = runWithProbe(program(), "", 300, 120);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(printsAsItsLineSays(run.out));
    EXPECT_TRUE(printsAsItsLineSays(run.err));
    EXPECT_GE(probeSwaps(run), 301);
}

TEST_P(ProgramLifecycle, EscapeHeldAtStartDrawsNoFrame) {
    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);
    // The window, of whatever size, opens under the pointer and so takes the held key.
    pointAtTopLeft(x.display);
    fakeKey(x.display, XK_Escape, true);
    ProgramRun run = runProgram(programOptions(program()), server.display, 60);
    fakeKey(x.display, XK_Escape, false);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(printsAsItsLineSays(run.out));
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
    EXPECT_TRUE(printsAsItsLineSays(run.out));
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
        EXPECT_TRUE(printsAsItsLineSays(run.out));
        EXPECT_TRUE(probeSawQuit(run));
        EXPECT_EQ(probeSwaps(run), 6);
    }
}

// Named by index, which the test listing replaces by the name in quotes.
INSTANTIATE_TEST_SUITE_P(Programs, ProgramLifecycle, ::testing::ValuesIn(programNames()));

// The window's title as the X server reports it, in WM_NAME and in _NET_WM_NAME, is the caption
// that the program table read from the program's own tarnCreateWindow call, and its size the
// table's; Escape pressed through the server ends the program with 0. The window is found
// without its name, as the only one on the test's server, once it shows a frame.
class ProgramWindow : public XvfbTest, public ::testing::WithParamInterface<TarnProgramInfo> {};

// True when the window shows something other than black.
static bool showsAFrame(Display* display, Window window) {
    Frame frame;
    if (!grabWindow(display, window, &frame)) {
        return false;
    }
    for (unsigned char channel : frame.rgb) {
        if (channel > 16) {
            return true;
        }
    }
    return false;
}

TEST_P(ProgramWindow, TitleIsTheCaptionOfItsMainAndEscapeFromOutsideEndsIt) {
    const TarnProgramInfo& info = GetParam();
    ScopedProgram program;
    ProgramRun& run = program.run;
    ASSERT_TRUE(startProgram(programOptions(info.name), server.display, &run));

    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);
    XWindowFacts facts;
    ASSERT_TRUE(waitForOnlyWindow(x.display, 30, &facts)) << "not one window on the server";
    // A frame shown: tarnCreateWindow has returned, its caption given.
    bool shown = showsAFrame(x.display, facts.window);
    for (int tries = 0; tries < 3000 && !shown; tries++) {
        usleep(10000);
        shown = showsAFrame(x.display, facts.window);
    }
    ASSERT_TRUE(shown) << "the window shows no frame";
    ASSERT_TRUE(waitForOnlyWindow(x.display, 0, &facts)) << "not one window on the server";
    EXPECT_EQ(facts.name, info.caption) << "WM_NAME";
    EXPECT_EQ(windowNetName(x.display, facts.window), info.caption) << "_NET_WM_NAME";
    EXPECT_EQ(facts.width, info.width);
    EXPECT_EQ(facts.height, info.height);
    EXPECT_TRUE(programRunning(&run));

    focusWindow(x.display, facts.window);
    fakeKey(x.display, XK_Escape, true);
    waitProgram(&run, 30);
    fakeKey(x.display, XK_Escape, false);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(printsAsTheTableSays(info, run.out));
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramWindow, ::testing::ValuesIn(allPrograms()),
                         programCaseName);

class ProgramInterrupt : public XvfbTest {};

// Ctrl-C in a terminal: SIGINT to the program's whole process group, from outside, at a time
// the program does not choose (under load it may still be setting up: the signal then waits for
// the first tarnSwapBuffer). Promptly is counted in frames: at most the one being presented as
// the signal came is presented after it. The time limit is only there for a program that never
// ends.
TEST_F(ProgramInterrupt, CtrlCEndsARunningProgramPromptly) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    ProgramOptions options = programOptions("teapot_scene");
    options.env.push_back({"TARN_PROBE_TIMES", "1"});
    ASSERT_TRUE(startProgram(options, server.display, &run));
    XWindowFacts window;
    ASSERT_TRUE(waitForWindowOn(server.display, programCaption("teapot_scene"), 60, &window));
    usleep(200000);
    EXPECT_TRUE(programRunning(&run));
    // Once kill returns the program runs no more of its own code before its handler has seen
    // the signal.
    kill(-run.pid, SIGINT);
    timespec sent;
    clock_gettime(CLOCK_MONOTONIC, &sent);
    waitProgram(&run, 60);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, SIGINT) << "exit status " << run.exitCode << "; " << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(probeSawQuit(run));
    long long sentAt = sent.tv_sec * 1000000000LL + sent.tv_nsec;
    std::vector<long long> times = probeTimes(run);
    long after = std::count_if(times.begin(), times.end(), [&](long long t) { return t > sentAt; });
    EXPECT_LE(after, 1) << "frames presented after the signal, of " << times.size();
}
