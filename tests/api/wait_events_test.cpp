// tarnWaitEvents: a still scene that waits between frames shows the state after a key at once,
// with no further event; it uses next to no processor time while nothing happens; and a signal
// ends a program waiting there, or in SDL's own SDL_WaitEvent, at the frame that follows.
#include "text_file.h"
#include "xvfb_test.h"

#include "window_grab.h"

#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace {

const Rgb red = {255, 0, 0};
const Rgb blue = {0, 0, 255};

// Grabs the window until its middle pixel is within 8 of colour, up to timeoutSeconds (a guard:
// a frame that never comes fails); the last grab in frame.
bool waitForColour(Display* display, Window window, Rgb colour, double timeoutSeconds,
                   Frame* frame) {
    for (double waited = 0; waited < timeoutSeconds; waited += 0.02) {
        if (grabWindow(display, window, frame) && frame->width > 0 &&
            pixelNear(*frame, frame->width / 2, frame->height / 2, colour, 8)) {
            return true;
        }
        usleep(20000);
    }
    return false;
}

// The processor time after each presented frame, in nanoseconds, from the probe's file.
std::vector<long long> probeCpuTimes(const ProgramRun& run) {
    std::ifstream in(run.dir + "/probe.txt");
    std::vector<long long> times;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 2, "c ") == 0) {
            times.push_back(std::stoll(line.substr(2)));
        }
    }
    return times;
}

class WaitEvents : public XvfbTest {
  protected:
    // Starts wait_probe with the arguments, finds its window and waits until it first waits.
    void start(const std::vector<std::string>& args, const std::vector<std::string>& env,
               ProgramRun* run, Display* display, XWindowFacts* window) {
        ProgramOptions options;
        options.path = testProgramPath("wait_probe");
        options.args = args;
        for (const std::string& name : env) {
            options.env.push_back({name, "1"});
        }
        ASSERT_TRUE(startProgram(options, server.display, run));
        ASSERT_TRUE(waitForWindow(display, "wait_probe", 30, window));
        ASSERT_TRUE(waitForText(run->dir + "/stdout.txt", "waiting\n", 60));
    }

    // Taps Escape, which ends the probe with 0.
    void endWithEscape(Display* display, const XWindowFacts& window, ProgramRun* run) {
        focusWindow(display, window.window);
        fakeKey(display, XK_Escape, true);
        fakeKey(display, XK_Escape, false);
        waitProgram(run, 30);
        EXPECT_FALSE(run->timedOut);
        EXPECT_EQ(run->exitCode, 0) << run->err;
    }
};

// Space held down, and no other event after it: the frame that follows shows the new colour.
// With the wait before the frame (SDL_WaitEvent(NULL) and then drawing), the press is dispatched
// only after that frame was drawn, and the window stays red until the next event.
TEST_F(WaitEvents, TheFrameAfterAKeyShowsItsStateWithNoFurtherEvent) {
    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);
    ScopedProgram program;
    XWindowFacts window;
    start({"tarn"}, {}, &program.run, x.display, &window);
    focusWindow(x.display, window.window);
    Frame frame;
    ASSERT_TRUE(waitForColour(x.display, window.window, red, 30, &frame));
    usleep(300000); // the focus's own events are taken: the program waits

    fakeKey(x.display, XK_space, true);
    EXPECT_TRUE(waitForColour(x.display, window.window, blue, 30, &frame))
        << "the window still shows the state before the key";
    fakeKey(x.display, XK_space, false);
    endWithEscape(x.display, window, &program.run);
}

// While it waits the program uses less processor time than 5 of its own frames cost (and one
// tick of the system's count, the resolution of /proc), over a stretch in which a loop drawing
// at full speed draws hundreds.
TEST_F(WaitEvents, UsesNextToNoProcessorTimeWhileNothingHappens) {
    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);
    ScopedProgram program;
    XWindowFacts window;
    const long busyFrames = 200;
    start({"tarn", std::to_string(busyFrames)}, {"TARN_PROBE_TIMES"}, &program.run, x.display,
          &window);
    usleep(200000); // the window system's own events after the busy frames are taken
    double before = programCpuSeconds(program.run);
    usleep(3000000);
    double idle = programCpuSeconds(program.run) - before;
    endWithEscape(x.display, window, &program.run);

    std::vector<long long> cpu = probeCpuTimes(program.run);
    ASSERT_GE((long)cpu.size(), busyFrames);
    double frameCost = (double)(cpu[busyFrames - 1] - cpu[0]) / (busyFrames - 1) / 1e9;
    const double tick = 1.0 / (double)sysconf(_SC_CLK_TCK);
    EXPECT_LE(idle, 5 * frameCost + tick)
        << "idle for 3 s used " << idle << " s; one frame costs " << frameCost << " s";
    std::printf("idle 3 s: %.3f s of processor time; one frame: %.5f s\n", idle, frameCost);
}

// A signal while the program waits, in tarnWaitEvents or in SDL_WaitEvent(NULL) after its first
// frame: it ends by that signal at the frame that follows, after SDL_Quit (the watchdog, which
// ends a blocked program without it, does not have to).
struct WaitCase {
    const char* mode;
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.mode;
}

class WaitingSignal : public WaitEvents, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitingSignal, EndsTheWaitingProgramAfterSdlQuit) {
    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);
    ScopedProgram program;
    XWindowFacts window;
    start({GetParam().mode}, {}, &program.run, x.display, &window);
    usleep(300000); // the window system's own events at start are taken: it waits
    kill(program.run.pid, SIGTERM);
    waitProgram(&program.run, 60);

    EXPECT_FALSE(program.run.timedOut);
    EXPECT_EQ(program.run.signal, SIGTERM) << "exit status " << program.run.exitCode;
    EXPECT_TRUE(probeSawQuit(program.run)) << "ended without SDL_Quit";
    EXPECT_EQ(program.run.out, "waiting\n");
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitingSignal, ::testing::Values(WaitCase{"tarn"}, WaitCase{"sdl"}),
                         [](const ::testing::TestParamInfo<WaitCase>& info) {
                             return std::string(info.param.mode);
                         });

} // namespace
