// The fatal path: no GLX on the server, and no display at all.
#include "critical_error_box.h"
#include "xvfb_test.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

// How the user dismisses the box.
enum class Dismiss { Return, KeypadEnter, Space, Escape, ClickOk, WindowManagerClose };

struct DismissCase {
    const char* name;
    Dismiss how;
};

// Names the case in test listings.
static void PrintTo(const DismissCase& c, std::ostream* out) {
    *out << c.name;
}

class FatalWithoutGlx : public XvfbTest, public ::testing::WithParamInterface<DismissCase> {
  protected:
    std::vector<std::string> serverArgs() override {
        return {"-extension", "GLX"};
    }
};

// Clicks button 1 at (x, y) on the screen.
static void click(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

static void tapKey(Display* display, unsigned long keysym) {
    fakeKey(display, keysym, true);
    fakeKey(display, keysym, false);
}

// Sends the close request a window manager sends when the user closes the box.
static void requestClose(Display* display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

TEST_P(FatalWithoutGlx, ShowsTheBoxUntilDismissedThenEndsWithStatusOne) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    ASSERT_TRUE(startProgram(programOptions("indexed_quad"), server.display, &run));
    ScopedXConnection x(server.display);
    Display* display = x.display;
    ASSERT_NE(display, nullptr);

    XWindowFacts box;
    if (!waitForWindow(display, boxCaption, 30, &box)) {
        stopProgram(&run);
        FAIL() << "no message box appeared; stderr: " << run.err;
    }
    XWindowAttributes at;
    XGetWindowAttributes(display, box.window, &at);
    // The box holds the process, and neither a stray click nor another key dismisses it.
    click(display, at.x + 5, at.y + 5);
    tapKey(display, XK_a);
    usleep(300000);
    EXPECT_TRUE(programRunning(&run));
    EXPECT_TRUE(windowExists(display, boxCaption));

    switch (GetParam().how) {
    case Dismiss::Return:
        tapKey(display, XK_Return);
        break;
    case Dismiss::KeypadEnter:
        tapKey(display, XK_KP_Enter);
        break;
    case Dismiss::Space:
        tapKey(display, XK_space);
        break;
    case Dismiss::Escape:
        tapKey(display, XK_Escape);
        break;
    case Dismiss::ClickOk:
        // The OK button sits at the bottom centre of the box.
        click(display, at.x + at.width / 2, at.y + at.height - 16 - 13);
        break;
    case Dismiss::WindowManagerClose:
        requestClose(display, box.window);
        break;
    }
    waitProgram(&run, 30);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The framework's text, then SDL's own words as the loaded SDL gives them.
    const char* sdlText =
        sdl12CompatDir() != nullptr ? "GLX is not supported" : "Couldn't find matching GLX visual";
    EXPECT_EQ(run.err, std::string("Window creation failed: ") + sdlText + "\n");
    EXPECT_FALSE(windowExists(display, boxCaption));
    EXPECT_EQ(probeSwaps(run), 0);
}

INSTANTIATE_TEST_SUITE_P(Dismissals, FatalWithoutGlx,
                         ::testing::Values(DismissCase{"Return", Dismiss::Return},
                                           DismissCase{"KeypadEnter", Dismiss::KeypadEnter},
                                           DismissCase{"Space", Dismiss::Space},
                                           DismissCase{"Escape", Dismiss::Escape},
                                           DismissCase{"ClickOk", Dismiss::ClickOk},
                                           DismissCase{"Close", Dismiss::WindowManagerClose}),
                         [](const ::testing::TestParamInfo<DismissCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(FatalWithoutDisplay, EndsWithStatusOneAndTheMessageOnStandardError) {
    ProgramOptions options = programOptions("indexed_quad");
    options.unsetEnv = {"DISPLAY", "SDL_VIDEODRIVER"};
    options.env.push_back({"TERM", "xterm"});
    ProgramRun run = runProgram(options, "", 30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Window creation failed: "), std::string::npos) << run.err;
}

// A context that reports OpenGL 1.0 makes glewInit fail after the window exists.
class FatalGlewInit : public XvfbTest {};

TEST_F(FatalGlewInit, ShowsGlewsErrorWhileTheWindowStaysOpen) {
    ProgramOptions options = programOptions("indexed_quad");
    options.env.push_back({"MESA_GL_VERSION_OVERRIDE", "1.0"});
    ScopedProgram program;
    ProgramRun& run = program.run;
    ASSERT_TRUE(startProgram(options, server.display, &run));
    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);

    XWindowFacts box, window;
    if (!waitForWindow(x.display, boxCaption, 30, &box)) {
        stopProgram(&run);
        FAIL() << "no message box appeared; stderr: " << run.err;
    }
    EXPECT_TRUE(waitForWindow(x.display, "indexed_quad example", 1, &window))
        << "the program's window was closed before the box";
    focusWindow(x.display, box.window);
    tapKey(x.display, XK_Return);
    waitProgram(&run, 30);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "GL 1.1 and up are not supported\n");
}

// Window sizes at each SDL's limits. X11 sizes are 16-bit, so Xlib would end the process itself
// on a larger one; the classic SDL 1.2 keeps a row's bytes (padded to 4) in 16 bits, and
// sdl12-compat's SDL 2 makes no window over 16384 either way. A size one of them cannot make
// ends through the fatal path, with the box and tarn's sentence; one it can make opens (0 is the
// screen's size on both).
struct SizeOutcome {
    const char* reason; // what follows "Window creation failed: "; null: the window opens
    int width, height;  // the surface it opens with
};

struct SizeCase {
    const char* name;
    const char* screen; // Xvfb's screen
    const char* width;
    const char* height;
    SizeOutcome classic, compat;
};

static void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class WindowSize : public XvfbTest, public ::testing::WithParamInterface<SizeCase> {
  protected:
    std::vector<std::string> serverArgs() override {
        return {"-screen", "0", GetParam().screen};
    }
};

TEST_P(WindowSize, EachSdlOpensItOrEndsWithTarnsSentence) {
    const SizeCase& c = GetParam();
    const SizeOutcome& want = sdl12CompatDir() != nullptr ? c.compat : c.classic;
    ProgramOptions options = testProgramOptions("window_probe");
    options.args = {c.width, c.height};
    if (want.reason == nullptr) {
        ProgramRun run = runProgram(options, server.display, 60);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, "surface " + std::to_string(want.width) + " " +
                               std::to_string(want.height) + "\nsurvived\n");
        return;
    }
    ScopedProgram program;
    ProgramRun& run = program.run;
    ASSERT_TRUE(startProgram(options, server.display, &run));
    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);

    XWindowFacts box;
    if (!waitForWindow(x.display, boxCaption, 30, &box)) {
        stopProgram(&run);
        FAIL() << "no message box appeared; stdout: " << run.out << "; stderr: " << run.err;
    }
    focusWindow(x.display, box.window);
    tapKey(x.display, XK_Return);
    waitProgram(&run, 30);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string("Window creation failed: ") + want.reason + "\n");
}

// The sentences, as tarn words them.
#define TARN_X11_LIMIT(size) size " is larger than an X11 window can be (32767 x 32767)"
#define TARN_ROW_LIMIT(size, bits, bytes, widest)                                                  \
    size " is wider than SDL 1.2 makes a window at the display's " bits " bits per pixel: a row "  \
         "of " bytes " bytes, over the 65535 bytes a row holds (" widest " pixels wide at most)"
#define TARN_COMPAT_LIMIT(size)                                                                    \
    size " is larger than sdl12-compat makes a window (16384 x 16384 at most)"

static const char* const screen24 = "1024x768x24";

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowSize,
    ::testing::Values(
        SizeCase{"both_65536",
                 screen24,
                 "65536",
                 "65536",
                 {TARN_X11_LIMIT("65536 x 65536"), 0, 0},
                 {TARN_X11_LIMIT("65536 x 65536"), 0, 0}},
        SizeCase{"width_32768",
                 screen24,
                 "32768",
                 "480",
                 {TARN_X11_LIMIT("32768 x 480"), 0, 0},
                 {TARN_X11_LIMIT("32768 x 480"), 0, 0}},
        SizeCase{"height_100000",
                 screen24,
                 "640",
                 "100000",
                 {TARN_X11_LIMIT("640 x 100000"), 0, 0},
                 {TARN_X11_LIMIT("640 x 100000"), 0, 0}},
        // The widest window at 32 bits per pixel on the classic SDL, and one pixel past it.
        SizeCase{"width_16383", screen24, "16383", "2", {nullptr, 16383, 2}, {nullptr, 16383, 2}},
        SizeCase{"width_16384",
                 screen24,
                 "16384",
                 "2",
                 {TARN_ROW_LIMIT("16384 x 2", "32", "65536", "16383"), 0, 0},
                 {nullptr, 16384, 2}},
        SizeCase{"width_16385",
                 screen24,
                 "16385",
                 "2",
                 {TARN_ROW_LIMIT("16385 x 2", "32", "65540", "16383"), 0, 0},
                 {TARN_COMPAT_LIMIT("16385 x 2"), 0, 0}},
        SizeCase{"width_32767",
                 screen24,
                 "32767",
                 "2",
                 {TARN_ROW_LIMIT("32767 x 2", "32", "131068", "16383"), 0, 0},
                 {TARN_COMPAT_LIMIT("32767 x 2"), 0, 0}},
        // At 16 bits per pixel the row rule gives 32766 pixels (32767 pads to 65536 bytes).
        SizeCase{"depth_16_width_32767",
                 "1024x768x16",
                 "32767",
                 "2",
                 {TARN_ROW_LIMIT("32767 x 2", "16", "65536", "32766"), 0, 0},
                 {TARN_COMPAT_LIMIT("32767 x 2"), 0, 0}},
        // Heights: the classic SDL keeps no row count in 16 bits, SDL 2 stops at 16384.
        SizeCase{"height_16384", screen24, "2", "16384", {nullptr, 2, 16384}, {nullptr, 2, 16384}},
        SizeCase{"height_16385",
                 screen24,
                 "2",
                 "16385",
                 {nullptr, 2, 16385},
                 {TARN_COMPAT_LIMIT("2 x 16385"), 0, 0}},
        // 0 is the screen's size, either way, on both.
        SizeCase{"zero_both", screen24, "0", "0", {nullptr, 1024, 768}, {nullptr, 1024, 768}},
        SizeCase{"zero_width", screen24, "0", "100", {nullptr, 1024, 100}, {nullptr, 1024, 100}},
        SizeCase{"zero_height", screen24, "100", "0", {nullptr, 100, 768}, {nullptr, 100, 768}},
        // A negative size keeps SDL's own text.
        SizeCase{"negative",
                 screen24,
                 "-1",
                 "-1",
                 {"Invalid width or height", 0, 0},
                 {"Invalid width or height", 0, 0}},
        SizeCase{"negative_width",
                 screen24,
                 "-1",
                 "100",
                 {"Invalid width or height", 0, 0},
                 {"Invalid width or height", 0, 0}}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });
