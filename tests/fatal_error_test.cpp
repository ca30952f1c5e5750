// The fatal path: no GLX on the server, and no display at all.
#include "critical_error_box.h"
#include "xvfb_test.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

// How the user dismisses the box.
enum class Dismiss { Return, KeypadEnter, Space, Escape, ClickOk, WindowManagerClose };

// One way of dismissing the box, as a test parameter. The name becomes the last part of the test's
// name, so it must be unique and hold only letters, digits and underscores, as GoogleTest
// requires.
struct DismissCase {
    const char* name;
    Dismiss how;
};

// Names the case in test listings.
static void PrintTo(const DismissCase& c, std::ostream* out) {
    *out << c.name;
}

// Runs its test once for each DismissCase, on a server where creating a GL window has to fail.
class FatalWithoutGlx : public XvfbTest, public ::testing::WithParamInterface<DismissCase> {
  protected:
    std::vector<std::string> serverArgs() override {
        // The X server's own option for switching an extension off, here GLX.
        return {"-extension", "GLX"};
    }
};

// Clicks button 1 at (x, y) on the screen.
static void click(Display* display, int x, int y) {
    // Screen -1 means the screen the pointer is already on. The position is absolute on that
    // screen, not relative to a window, so callers add the window's origin.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    // Xlib buffers requests. This sends them and waits until the server has processed them, so a
    // sleep or check that follows doesn't run before the click.
    XSync(display, False);
}

// Press and release go to whichever window has the keyboard focus, so a test with several windows
// open focuses the box first.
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
    // Format 32 selects the data.l view of the message, whose first element carries the protocol
    // atom.
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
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
    // x and y are relative to the parent window. They serve as screen coordinates for the clicks
    // below only while the box is a direct child of the root window.
    XGetWindowAttributes(display, box.window, &at);
    // The box holds the process, and neither a stray click nor another key dismisses it.
    click(display, at.x + 5, at.y + 5);
    tapKey(display, XK_a);
    // Gives the process time to react to the stray input. Without the pause the two checks below
    // could pass before a wrong dismissal took effect.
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
    // A box of 400 x 200 at (100, 50) is clicked at (100 + 200, 50 + 200 - 29) = (300, 221).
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
    // The comparison is exact, so an additional line on standard error fails the test too.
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
                             // Replaces GoogleTest's default numeric suffix, so a failure reads as
                             // .../ClickOk rather than .../4.
                             return std::string(info.param.name);
                         });

TEST(FatalWithoutDisplay, EndsWithStatusOneAndTheMessageOnStandardError) {
    ProgramOptions options = programOptions("indexed_quad");
    // SDL_VIDEODRIVER goes too, because a value inherited from the caller's environment could
    // select a driver that needs no X display.
    options.unsetEnv = {"DISPLAY", "SDL_VIDEODRIVER"};
    options.env.push_back({"TERM", "xterm"});
    ProgramRun run = runProgram(options, "", 30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // Only the framework's prefix is required here; the SDL text after it is left open.
    EXPECT_NE(run.err.find("Window creation failed: "), std::string::npos) << run.err;
}

// A context that reports OpenGL 1.0 makes glewInit fail after the window exists.
class FatalGlewInit : public XvfbTest {};

TEST_F(FatalGlewInit, ShowsGlewsErrorWhileTheWindowStaysOpen) {
    ProgramOptions options = programOptions("indexed_quad");
    // Mesa reads this variable, so the case depends on the program running on Mesa's GL.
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
    // One second is enough: the box is already up, and the program's window must have been created
    // before it.
    EXPECT_TRUE(waitForWindow(x.display, "indexed_quad example", 1, &window))
        << "the program's window was closed before the box";
    focusWindow(x.display, box.window);
    tapKey(x.display, XK_Return);
    waitProgram(&run, 30);

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // This is GLEW's message alone, without the "Window creation failed: " prefix, since the
    // window was created.
    EXPECT_EQ(run.err, "GL 1.1 and up are not supported\n");
}

// A window size that the display cannot make: X11 sizes are 16-bit, so Xlib would end the
// process itself on a larger one; every size ends through the fatal path, with the box.
struct SizeCase {
    // Suffix of the test's name, under the same rules as DismissCase's name.
    const char* name;
    // Width and height stay text because they are passed unchanged as the probe's command-line
    // arguments.
    const char* width;
    const char* height;
    const char* reason; // what follows "Window creation failed: ", or null for SDL's own text
};

static void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class FatalWindowSize : public XvfbTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FatalWindowSize, EndsThroughTheBoxWithStatusOne) {
    const SizeCase& c = GetParam();
    ProgramOptions options = testProgramOptions("window_probe");
    options.args = {c.width, c.height};
    ScopedProgram program;
    ProgramRun& run = program.run;
    ASSERT_TRUE(startProgram(options, server.display, &run));
    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);

    XWindowFacts box;
    if (!waitForWindow(x.display, boxCaption, 30, &box)) {
        stopProgram(&run);
        FAIL() << "no message box appeared; stderr: " << run.err;
    }
    focusWindow(x.display, box.window);
    tapKey(x.display, XK_Return);
    waitProgram(&run, 30);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal;
    EXPECT_EQ(run.out, "");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(run.err.rfind("Window creation failed: ", 0), 0u) << run.err;
    if (c.reason != nullptr) {
        EXPECT_EQ(run.err, std::string("Window creation failed: ") + c.reason + "\n");
    }
    // The first newline must also be the last character, which means exactly one line. On empty
    // text both sides come to the same huge value and agree, so the prefix check above is what
    // rules that out.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "more than one line: " << run.err;
}

// 32768 is one past the limit, in width alone. 65536 would wrap to 0 in 16 bits and 100000 to
// 34464, so a check made after narrowing would miss them. The negative case leaves the reason
// null, so only the prefix and the single line are checked.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FatalWindowSize,
    ::testing::Values(SizeCase{"both_65536", "65536", "65536",
                               "65536 x 65536 is larger than an X11 window can be (32767 x 32767)"},
                      SizeCase{"width_32768", "32768", "480",
                               "32768 x 480 is larger than an X11 window can be (32767 x 32767)"},
                      SizeCase{"height_100000", "640", "100000",
                               "640 x 100000 is larger than an X11 window can be (32767 x 32767)"},
                      SizeCase{"negative", "-1", "-1", nullptr}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });
