// The programs on a Wayland compositor: weston, with its X11 backend on the test's private X
// server (which gives it a seat: the server's keyboard reaches weston's window), and the
// programs on sdl12-compat with SDL2's Wayland driver. The probe reads each frame from the
// program's own context and presses Escape through the X server, from where weston hands it to
// the focused Wayland window. DISPLAY stays set: teapot_scene's GLUT needs an X display for
// its own initialisation.
#include "frame_compare.h"
#include "xvfb_test.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const socketName = "tarn-wayland";

// A private Xvfb and a weston on it, with a runtime folder of the test's own.
class Wayland : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_NE(sdl12CompatDir(), nullptr) << "the wayland tests run on sdl12-compat";
        runtime = makeTempFolder("tarn-wayland");
        ASSERT_FALSE(runtime.empty());
        chmod(runtime.c_str(), 0700);
        weston = fork();
        ASSERT_GE(weston, 0);
        if (weston == 0) {
            setenv("DISPLAY", server.display.c_str(), 1);
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            std::string log = runtime + "/weston.log";
            execlp("weston", "weston", "--backend=x11-backend.so", "--no-config", "--idle-time=0",
                   "--width=800", "--height=600", ("--socket=" + std::string(socketName)).c_str(),
                   ("--log=" + log).c_str(), (char*)nullptr);
            _exit(127);
        }
        // The socket appears once weston listens; its shell is up soon after.
        std::string socketPath = runtime + "/" + socketName;
        for (int i = 0; i < 200 && access(socketPath.c_str(), F_OK) != 0; i++) {
            usleep(50000);
        }
        ASSERT_EQ(access(socketPath.c_str(), F_OK), 0)
            << "weston did not start (is the weston package installed?)";
        usleep(500000);
    }
    void TearDown() override {
        if (weston > 0) {
            kill(weston, SIGTERM);
            waitpid(weston, nullptr, 0);
        }
        XvfbTest::TearDown();
    }

    // Options that run a program on weston through SDL2's Wayland driver.
    ProgramOptions onWayland(const std::string& program) {
        ProgramOptions options;
        options.path = programPath(program);
        options.env = {{"SDL_VIDEODRIVER", "wayland"},
                       {"WAYLAND_DISPLAY", socketName},
                       {"XDG_RUNTIME_DIR", runtime}};
        return options;
    }

    std::string runtime;
    pid_t weston = -1;
};

class WaylandFrames : public Wayland, public ::testing::WithParamInterface<const char*> {};

} // namespace

// A static program's frame on weston is the frame it draws on the X server, and Escape ends it
// with status 0.
TEST_P(WaylandFrames, AreTheFramesOfX11AndEscapeEndsTheProgram) {
    ProgramOptions options = onWayland(GetParam());
    options.env.push_back({"TARN_PROBE_FRAMES", "3"});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "4"});
    ProgramRun wayland = runProgram(options, server.display, 60);
    ProgramRun x11 = runWithProbe(GetParam(), "3", 4);

    EXPECT_FALSE(wayland.timedOut);
    EXPECT_EQ(wayland.exitCode, 0) << wayland.out << wayland.err;
    EXPECT_EQ(wayland.out, "");
    EXPECT_GE(probeSwaps(wayland), 5);
    ASSERT_EQ(x11.exitCode, 0) << x11.err;
    Frame onWeston, onX;
    ASSERT_TRUE(loadProbeFrame(wayland.dir, 3, &onWeston));
    ASSERT_TRUE(loadProbeFrame(x11.dir, 3, &onX));
    ASSERT_EQ(onWeston.width, onX.width);
    ASSERT_EQ(onWeston.height, onX.height);
    EXPECT_EQ(onWeston.width, 640);
    EXPECT_EQ(differentPixels(onWeston, onX, 2), 0);
    // Something is drawn: the frame is not all black.
    long lit = 0;
    for (unsigned char byte : onWeston.rgb) {
        lit += byte > 40;
    }
    EXPECT_GT(lit, 1000);
}

// The static programs (the animated ones draw another frame each time).
INSTANTIATE_TEST_SUITE_P(Programs, WaylandFrames,
                         ::testing::Values("indexed_quad", "buffered_quad", "shaded_quad",
                                           "picture_quad"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// SIGTERM on weston ends the program at its next frame, after SDL's shut-down, by the signal.
TEST_F(Wayland, SigtermEndsTheProgramByTheSignal) {
    ProgramOptions options = onWayland("indexed_quad");
    options.env.push_back({"TARN_PROBE_SIGNAL_AFTER", "3"});
    options.env.push_back({"TARN_PROBE_SIGNAL", std::to_string(SIGTERM)});
    ProgramRun run = runProgram(options, server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, -1) << run.out << run.err;
    EXPECT_EQ(run.signal, SIGTERM);
    EXPECT_TRUE(probeSawQuit(run));
    EXPECT_GE(probeSwaps(run), 4);
}

// teapot_scene draws through SDL on weston too; GLUT's initialisation still opens the X
// display, which it needs.
TEST_F(Wayland, TeapotSceneRunsWhileGlutHasAnXDisplay) {
    ProgramOptions options = onWayland("teapot_scene");
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "3"});
    ProgramRun run = runProgram(options, server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_GE(probeSwaps(run), 4);
}
