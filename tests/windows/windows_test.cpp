// The Windows build (scripts/windows.sh) under wine, on the test's own X server: windows and
// captions, frames read back through the server and compared with the Linux build's, the
// fatal-error box, the console output of a missing picture, and hostile picture files of kinds
// tarn does not decode, which SDL_image.dll has no reader for. Every program of the program
// table, with the frame, outline and angle helpers of the Linux tests.
#include "coloured_quad.h"
#include "critical_error_box.h"
#include "frame_compare.h"
#include "hostile_pictures.h"
#include "outline_probe.h"
#include "picture_fixtures.h"
#include "picture_write.h"
#include "program_table.h"
#include "programs/test_text.h"
#include "quad_angle.h"
#include "window_grab.h"
#include "xvfb_test.h"

#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <sstream>
#include <unistd.h>

static const std::string windowsDir = TARN_WINDOWS_DIR;
static const std::string folder = windowsDir + "/tarn";
// The folder of each shipped program: its exe, its pictures and its DLLs.
static std::string programFolder(const std::string& name) {
    return folder + "/" + name;
}
// Every shipped program's folder, for WINEPATH: the DLLs that the test programs load.
static std::string shippedDlls() {
    std::string path;
    for (const TarnProgramInfo& program : allPrograms()) {
        path += (path.empty() ? "Z:" : ";Z:") + programFolder(program.name);
    }
    return path;
}
static const std::string testProgramsDir = windowsDir + "/cmake/tests/windows/programs";

// Copies the wine prefix $1 into the empty folder $2, as the fixture below explains.
static const char* const copyPrefixScript =
    "base=$1 copy=$2; "
    "cp -al \"$base/drive_c\" \"$copy/\" 2>/dev/null || "
    "{ rm -rf \"$copy/drive_c\" && cp -a \"$base/drive_c\" \"$copy/\"; } || exit 1; "
    "cp -a \"$base/dosdevices\" \"$base\"/*.reg \"$base/.update-timestamp\" \"$copy/\"";

// A test on its own X server and its own wine prefix, so that tests run side by side: wine's
// server and desktop process belong to one prefix, and the desktop process to the X server it
// started on. The prefix is a copy of the one scripts/windows.sh made: its registry copied,
// drive_c linked file by file (the programs write nothing there), so it takes no time; copied
// when the temporary folder is on another file system.
class Wine : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        ASSERT_TRUE(access((folder + "/README.txt").c_str(), F_OK) == 0)
            << "no Windows build in " << folder << ": run scripts/windows.sh first";
        prefix = makeTempFolder("tarn-wineprefix");
        ASSERT_FALSE(prefix.empty());
        ProgramOptions copy;
        copy.path = "/bin/sh";
        copy.workdir = "/";
        copy.probe = false;
        copy.args = {"-c", copyPrefixScript, "sh", windowsDir + "/wineprefix", prefix};
        ProgramRun copied = runProgram(copy, "", 60);
        ASSERT_EQ(copied.exitCode, 0) << copied.err;
        display = openXClient(server.display);
        ASSERT_NE(display, nullptr);
    }
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        if (!prefix.empty()) {
            ProgramOptions stop;
            stop.path = TARN_WINESERVER;
            stop.workdir = "/";
            stop.args = {"--kill"};
            addWineEnvironment(&stop);
            runProgram(stop, "", 30);
        }
        XvfbTest::TearDown();
    }

    void addWineEnvironment(ProgramOptions* options) {
        options->probe = false;
        options->env.push_back({"WINEPREFIX", prefix});
        options->env.push_back({"WINEDEBUG", "-all"});
        options->env.push_back({"LC_ALL", "C.UTF-8"});
    }

    // A Windows program under wine: exe in folder dir, run from there, its DLLs also from the
    // folders of winePath (WINEPATH's Windows paths, ";" between them) when that is not empty.
    ProgramOptions windowsProgram(const std::string& dir, const std::string& exe,
                                  const std::string& winePath = "") {
        ProgramOptions options;
        options.path = TARN_WINE;
        options.args = {dir + "/" + exe};
        options.workdir = dir;
        addWineEnvironment(&options);
        if (!winePath.empty()) {
            options.env.push_back({"WINEPATH", winePath});
        }
        return options;
    }

    // The shipped NAME\NAME.exe, run from its folder.
    ProgramOptions shippedProgram(const std::string& name) {
        return windowsProgram(programFolder(name), name + ".exe");
    }

    // Starts the shipped NAME.exe and waits for its window, named by its caption.
    bool startShownProgram(const std::string& name, ProgramRun* run, XWindowFacts* facts) {
        return startProgram(shippedProgram(name), server.display, run) &&
               waitForWindow(display, programCaption(name), 30, facts);
    }

    // Holds Escape on the window until the program ends (or timeoutSeconds pass), then lets go.
    void holdEscapeUntilEnd(Window window, ProgramRun* run, double timeoutSeconds) {
        focusWindow(display, window);
        fakeKey(display, XK_Escape, true);
        waitProgram(run, timeoutSeconds);
        fakeKey(display, XK_Escape, false);
    }

    Display* display = nullptr;
    std::string prefix;
};

// True when the program does not move.
static bool isStill(const TarnProgramInfo& program) {
    return !programMoves(program);
}

class WineProgram : public Wine, public ::testing::WithParamInterface<TarnProgramInfo> {};

// One window of the program's size named by the caption, and status 0 on a held Escape, with
// nothing on standard output from a program marked SILENT.
TEST_P(WineProgram, OpensItsWindowAndEndsWithZeroOnEscape) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    XWindowFacts facts;
    ASSERT_TRUE(startShownProgram(GetParam().name, &run, &facts)) << GetParam().caption;
    if (GetParam().width > 0) {
        EXPECT_EQ(facts.width, GetParam().width);
        EXPECT_EQ(facts.height, GetParam().height);
    }
    holdEscapeUntilEnd(facts.window, &run, 20);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(printsAsTheTableSays(GetParam(), run.out));
}

INSTANTIATE_TEST_SUITE_P(Programs, WineProgram, ::testing::ValuesIn(allPrograms()),
                         programCaseName);

class WineSameFrame : public Wine, public ::testing::WithParamInterface<TarnProgramInfo> {
  protected:
    // The steady frame of a program started with options, which is then ended with Escape.
    void steadyFrame(const ProgramOptions& options, Frame* frame) {
        ScopedProgram program;
        ProgramRun& run = program.run;
        ASSERT_TRUE(startProgram(options, server.display, &run));
        XWindowFacts facts;
        ASSERT_TRUE(waitForWindow(display, GetParam().caption, 30, &facts));
        ASSERT_TRUE(grabSteadyFrame(display, facts.window, 15, frame));
        holdEscapeUntilEnd(facts.window, &run, 20);
        EXPECT_EQ(run.exitCode, 0);
    }
};

// The still programs show the very frame of their Linux builds: both draw through Mesa's
// llvmpipe (wine's opengl32 goes through GLX), so a channel may differ by 1 at most, from
// rounding, and no pixel by more.
TEST_P(WineSameFrame, ShowsTheFrameOfTheLinuxBuild) {
    ProgramOptions linux = programOptions(GetParam().name);
    linux.probe = false;
    Frame expected, shown;
    ASSERT_NO_FATAL_FAILURE(steadyFrame(linux, &expected));
    ASSERT_NO_FATAL_FAILURE(steadyFrame(shippedProgram(GetParam().name), &shown));
    ::testing::AssertionResult same = framesAgree(shown, expected, FrameCompare::Channels, 1);
    if (!same) {
        saveFrame(::testing::TempDir() + GetParam().name + "-windows.ppm", shown);
        saveFrame(::testing::TempDir() + GetParam().name + "-linux.ppm", expected);
    }
    EXPECT_TRUE(same) << "frames saved in " << ::testing::TempDir();
    EXPECT_GT(litPixels(shown), shown.width * shown.height / 10);
}

// The programs that do not move.
INSTANTIATE_TEST_SUITE_P(Still, WineSameFrame, ::testing::ValuesIn(programsWhere(isStill)),
                         programCaseName);

// The animated programs: no frame can be told from outside, so what is shown is that they
// draw (lit pixels in some grab) and move (grabs that differ), over 20 grabs in 2 seconds.
class WineAnimated : public Wine, public ::testing::WithParamInterface<TarnProgramInfo> {};

TEST_P(WineAnimated, DrawsAndMoves) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    XWindowFacts facts;
    ASSERT_TRUE(startShownProgram(GetParam().name, &run, &facts)) << GetParam().caption;
    std::vector<Frame> frames;
    long mostLit = 0;
    for (int i = 0; i < 20; ++i) {
        Frame frame;
        if (grabWindow(display, facts.window, &frame)) {
            mostLit = std::max(mostLit, litPixels(frame));
            frames.push_back(frame);
        }
        usleep(100000);
    }
    holdEscapeUntilEnd(facts.window, &run, 20);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_GT(mostLit, 100) << "no grab shows more than black";
    long moved = 0;
    for (size_t i = 1; i < frames.size(); ++i) {
        moved = std::max(moved, differentPixels(frames[i - 1], frames[i], 8));
    }
    EXPECT_GT(moved, 0) << "every grab shows the same frame";
}

// The turning quads, with the turn each program makes.
struct TurnCase {
    const char* name;
    QuadModel model;
};

static void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << c.name;
}

class WineTurn : public Wine, public ::testing::WithParamInterface<TurnCase> {};

// The turning quads: no frame number can be read from outside, so a grab is identified by the
// angle that fits it best (likeliestAngle) and must then show the quad the Linux tests expect at
// that angle: its outline, black outside, its corner colours blended inside within 6 levels.
// The angle is found to a hundredth of a degree only, which near an edge-on view of
// spinning_quad still moves colours by more than that, so one of up to ten grabs must match.
// (A wrong turn, Rz alone for spinning_quad, fails at every grab by thousands of probes.)
TEST_P(WineTurn, ShowsTheQuadAtAnAngleFoundFromTheFrame) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    XWindowFacts facts;
    ASSERT_TRUE(startShownProgram(GetParam().name, &run, &facts))
        << programCaption(GetParam().name);
    int matched = 0;
    std::string failures;
    for (int i = 0; i < 10 && matched == 0; ++i) {
        Frame frame;
        if (!grabWindow(display, facts.window, &frame) || litPixels(frame) == 0) {
            usleep(100000); // not shown yet
            continue;
        }
        double angle = likeliestAngle(frame, GetParam().model);
        Mat4 mvp = GetParam().model(angle);
        std::vector<Point2> outline = projectPolygon(mvp, colouredQuadCorners(), windowViewport);
        OutlineProbes probes;
        ::testing::AssertionResult match = matchesOutline(
            frame, outline, 2.5, 3, quadColours(mvp, colouredQuadCorners(), colouredQuadColours()),
            6, &probes);
        if (match && probes.inside > 3000) {
            ++matched;
        } else {
            failures += "at " + std::to_string(angle) + " degrees: " + match.message() + "\n";
        }
    }
    holdEscapeUntilEnd(facts.window, &run, 20);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(matched, 1) << failures;
}

INSTANTIATE_TEST_SUITE_P(Turns, WineTurn,
                         ::testing::Values(TurnCase{"turning_quad", turningQuadModel},
                                           TurnCase{"spinning_quad", spinningQuadModel}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                             return std::string(info.param.name);
                         });

// The programs that move.
INSTANTIATE_TEST_SUITE_P(Animated, WineAnimated, ::testing::ValuesIn(programsWhere(programMoves)),
                         programCaseName);

// One control of a dialog as box_text_reader prints it.
struct Control {
    std::string className;
    unsigned long style = 0;
    std::string text; // a newline written as \n
};

// The controls of the box with the fatal-error caption, read by a Windows program through
// user32 (wine draws the text, so the X server holds no text of it).
static std::vector<Control> boxControls(const ProgramOptions& reader) {
    ProgramRun run = runProgram(reader, "", 30);
    std::vector<Control> controls;
    size_t start = 0;
    while (start < run.out.size()) {
        size_t end = run.out.find('\n', start);
        if (end == std::string::npos) {
            end = run.out.size();
        }
        std::string line = run.out.substr(start, end - start);
        size_t bar1 = line.find('|'), bar2 = line.find('|', bar1 + 1);
        if (bar1 != std::string::npos && bar2 != std::string::npos) {
            Control c;
            c.className = line.substr(0, bar1);
            c.style = std::stoul(line.substr(bar1 + 1, bar2 - bar1 - 1), nullptr, 16);
            c.text = line.substr(bar2 + 1);
            controls.push_back(c);
        }
        start = end + 1;
    }
    return controls;
}

class WineFatal : public Wine {
  protected:
    ProgramOptions reader(const std::string& mode = "") {
        ProgramOptions options =
            windowsProgram(testProgramsDir, "box_text_reader.exe", shippedDlls());
        options.args.push_back(boxCaption);
        if (!mode.empty()) {
            options.args.push_back(mode);
        }
        return options;
    }

    // The box's text control, after checking that it has an information icon and one button.
    std::string boxText() {
        std::vector<Control> controls = boxControls(reader());
        std::string text;
        int icons = 0, buttons = 0;
        for (const Control& c : controls) {
            if (c.className == "Static" && (c.style & 0x1f) == 0x3) { // SS_ICON
                ++icons;
            } else if (c.className == "Static") {
                text = c.text;
            } else if (c.className == "Button") {
                ++buttons;
                EXPECT_EQ(c.text, "OK");
            }
        }
        EXPECT_EQ(icons, 1);
        EXPECT_EQ(buttons, 1);
        return text;
    }

    // Waits for the box, checks that the program waits under it, dismisses it with Return and
    // expects status 1.
    void dismissWithReturn(ProgramRun* run, const std::string& expectedText) {
        XWindowFacts box;
        ASSERT_TRUE(waitForWindow(display, boxCaption, 30, &box)) << run->err;
        EXPECT_EQ(boxText(), expectedText);
        usleep(500000);
        ASSERT_TRUE(programRunning(run)) << "the program did not wait for the box";
        EXPECT_TRUE(windowExists(display, boxCaption));
        focusWindow(display, box.window);
        fakeKey(display, XK_Return, true);
        fakeKey(display, XK_Return, false);
        waitProgram(run, 20);
        EXPECT_FALSE(run->timedOut) << "Return did not dismiss the box";
        EXPECT_EQ(run->exitCode, 1);
        EXPECT_EQ(run->out, "");
    }
};

// Window creation fails under SDL's dummy video driver, which has no OpenGL.
TEST_F(WineFatal, WindowCreationFailureShowsTheBoxUntilReturnThenStatusOne) {
    ProgramOptions options = shippedProgram("indexed_quad");
    options.env.push_back({"SDL_VIDEODRIVER", "dummy"});
    ScopedProgram program;
    ProgramRun& run = program.run;
    ASSERT_TRUE(startProgram(options, server.display, &run));
    XWindowFacts box;
    ASSERT_TRUE(waitForWindow(display, boxCaption, 30, &box)) << run.err;
    std::string text = boxText();
    const std::string prefix = "Window creation failed: ";
    EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    EXPECT_GT(text.size(), prefix.size() + 2) << "no reason after the prefix: " << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\\n") << text;
    ASSERT_NO_FATAL_FAILURE(dismissWithReturn(&run, text));
}

// A UTF-8 message reaches the box as the same characters: the text that wine's box holds
// equals the UTF-16 of the message character for character, and reads back as the UTF-8.
TEST_F(WineFatal, NonAsciiMessageIsShownAsWritten) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    ASSERT_TRUE(
        startProgram(windowsProgram(testProgramsDir, "critical_error_text.exe", shippedDlls()),
                     server.display, &run));
    XWindowFacts box;
    ASSERT_TRUE(waitForWindow(display, boxCaption, 30, &box)) << run.err;
    EXPECT_EQ(runProgram(reader("compare"), "", 30).out, "same\n");
    ASSERT_NO_FATAL_FAILURE(dismissWithReturn(&run, std::string(TARN_TEST_TEXT) + "\\n"));
}

class WineMissingPicture : public Wine, public ::testing::WithParamInterface<TarnProgramInfo> {};

// Without its picture in the folder it starts in, the program prints the decoder's one line
// on standard output (a console program's, which reaches the console), the last of what it
// printed (the only one for a SILENT program), and ends with 1. It runs from a folder of its
// own, its DLLs from its shipped folder.
TEST_P(WineMissingPicture, OneLineOnStandardOutputAndStatusOne) {
    std::string dir = makeTempFolder("tarn-windows");
    ASSERT_FALSE(dir.empty());
    std::string exe = std::string(GetParam().name) + ".exe";
    {
        std::ifstream in(programFolder(GetParam().name) + "/" + exe, std::ios::binary);
        std::ofstream out(dir + "/" + exe, std::ios::binary);
        out << in.rdbuf();
    }
    ProgramRun run = runProgram(windowsProgram(dir, exe, "Z:" + programFolder(GetParam().name)),
                                server.display, 30);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    ASSERT_GE(run.out.size(), 2u);
    ASSERT_EQ(run.out.back(), '\n') << run.out;
    size_t last = run.out.rfind('\n', run.out.size() - 2);
    last = last == std::string::npos ? 0 : last + 1;
    if (GetParam().silent) {
        EXPECT_EQ(last, 0u) << "more than one line: " << run.out;
    }
    EXPECT_NE(run.out.find(firstPicture(GetParam()), last), std::string::npos) << run.out;
}

// Every program that opens pictures.
INSTANTIATE_TEST_SUITE_P(Pictures, WineMissingPicture,
                         ::testing::ValuesIn(programsWhere(programHasPictures)), programCaseName);

class WineKeys : public Wine {};

// Key events under wine, through the test program key_probe: a tap of Space gives a press with
// its character and a release without one, and a tap of q ends the program's loop on
// tarnWasKeyPressed, with status 0.
TEST_F(WineKeys, TapGivesPressAndReleaseAndTheLoopEndsOnTarnWasKeyPressed) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    ASSERT_TRUE(startProgram(windowsProgram(testProgramsDir, "key_probe.exe", shippedDlls()),
                             server.display, &run));
    XWindowFacts facts;
    ASSERT_TRUE(waitForWindow(display, "key_probe", 30, &facts)) << run.err;
    focusWindow(display, facts.window);
    // Taps that come before wine has given the window the focus are lost: tap again, a second
    // apart, until the program ends.
    for (int round = 0; round < 10 && programRunning(&run); round++) {
        fakeKey(display, XK_space, true);
        fakeKey(display, XK_space, false);
        fakeKey(display, XK_q, true);
        fakeKey(display, XK_q, false);
        for (int wait = 0; wait < 100 && programRunning(&run); wait++) {
            usleep(10000);
        }
    }
    waitProgram(&run, 10);
    EXPECT_FALSE(run.timedOut) << "q did not end the loop";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // SDLK_SPACE is 32, SDLK_q 113; the modifiers (Num Lock among them) are not looked at.
    int presses = 0, releases = 0;
    std::istringstream in(run.out);
    std::string line;
    while (std::getline(in, line)) {
        char action[16] = "";
        int key = 0, modifiers = 0, unicode = -1;
        if (sscanf(line.c_str(), "event %15s %d %d %d", action, &key, &modifiers, &unicode) != 4) {
            continue;
        }
        if (std::string(action) == "press" && key == 32) {
            presses++;
            EXPECT_EQ(unicode, ' ') << line;
        } else if (std::string(action) == "release") {
            releases += key == 32 ? 1 : 0;
            EXPECT_EQ(unicode, 0) << line;
        }
    }
    EXPECT_GE(presses, 1) << run.out;
    EXPECT_EQ(releases, presses) << run.out;
    EXPECT_NE(run.out.find("event press 113 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("pressed q after "), std::string::npos) << run.out;
}

// The number of pixels whose channels lie within tolerance of the colour.
static long pixelsNear(const Frame& frame, Rgb colour, int tolerance) {
    long n = 0;
    for (size_t i = 0; i + 2 < frame.rgb.size(); i += 3) {
        if (std::abs(frame.rgb[i] - colour.r) <= tolerance &&
            std::abs(frame.rgb[i + 1] - colour.g) <= tolerance &&
            std::abs(frame.rgb[i + 2] - colour.b) <= tolerance) {
            n++;
        }
    }
    return n;
}

// Two programs whose pictures have the same name, each in a folder of its own as the Windows
// folder holds them (the exe, its pictures, its DLLs): each shows its own picture. They are the
// shipped picture_quad's folder twice, each with a tulip.png of one colour of its own.
TEST_F(Wine, ProgramsWhosePicturesShareANameEachShowTheirOwn) {
    std::string base = makeTempFolder("tarn-windows-pictures");
    ASSERT_FALSE(base.empty());
    const std::vector<std::pair<std::string, Rgb>> programs = {{"red", {255, 0, 0}},
                                                               {"blue", {0, 0, 255}}};
    for (const auto& program : programs) {
        std::string dir = base + "/" + program.first;
        ProgramRun copy =
            runShell("cp -R '" + programFolder("picture_quad") + "' '" + dir + "'", base);
        ASSERT_EQ(copy.exitCode, 0) << copy.err;
        const unsigned char pixel[3] = {(unsigned char)program.second.r,
                                        (unsigned char)program.second.g,
                                        (unsigned char)program.second.b};
        ASSERT_TRUE(writePng(dir + "/tulip.png", 1, 1, 3, 8, pixel));
    }
    for (const auto& program : programs) {
        SCOPED_TRACE(program.first);
        ScopedProgram started;
        ProgramRun& run = started.run;
        ASSERT_TRUE(startProgram(windowsProgram(base + "/" + program.first, "picture_quad.exe"),
                                 server.display, &run));
        XWindowFacts facts;
        ASSERT_TRUE(waitForWindow(display, programCaption("picture_quad"), 30, &facts)) << run.err;
        Frame frame;
        ASSERT_TRUE(grabSteadyFrame(display, facts.window, 15, &frame));
        holdEscapeUntilEnd(facts.window, &run, 20);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        // The quad shows the program's own picture, and nothing of the other's.
        for (const auto& other : programs) {
            long shown = pixelsNear(frame, other.second, 8);
            if (other.first == program.first) {
                EXPECT_GT(shown, frame.width * frame.height / 10) << other.first;
            } else {
                EXPECT_EQ(shown, 0) << other.first;
            }
        }
    }
    removeFolder(base);
}

class WineFuzzedPicture : public Wine, public ::testing::WithParamInterface<HostilePicture> {
  protected:
    // Runs picture_quad.exe, copied into dir, from dir; returns the run and its time in seconds.
    ProgramRun timedRun(const std::string& dir, double limit, double* seconds) {
        auto start = std::chrono::steady_clock::now();
        ProgramRun run = runProgram(
            windowsProgram(dir, "picture_quad.exe", "Z:" + programFolder("picture_quad")),
            server.display, limit);
        *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return run;
    }
};

// A file whose reader crashed or looped in SDL_image 1.2.12's DLL, saved as tulip.png: one line
// naming its kind and status 1. The limit is 10 s over ten times what the same start with no
// picture takes under wine (the same line-and-exit path), so that a hang is caught by the kill
// and a slow wine is not taken for one.
TEST_P(WineFuzzedPicture, NamesTheKindAndEndsWithOne) {
    const HostilePicture& picture = GetParam();
    std::string dir = makeTempFolder("tarn-windows");
    ASSERT_FALSE(dir.empty());
    {
        std::ifstream in(programFolder("picture_quad") + "/picture_quad.exe", std::ios::binary);
        std::ofstream out(dir + "/picture_quad.exe", std::ios::binary);
        out << in.rdbuf();
    }
    double missingSeconds = 0;
    ProgramRun missing = timedRun(dir, 60, &missingSeconds);
    ASSERT_EQ(missing.exitCode, 1) << missing.out << missing.err;

    ASSERT_TRUE(copyHostilePicture(picture, dir + "/tulip.png"));
    double limit = 10 + 10 * missingSeconds, seconds = 0;
    ProgramRun run = timedRun(dir, limit, &seconds);
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("missing_picture_seconds", std::to_string(missingSeconds));
    EXPECT_FALSE(run.timedOut) << "still running after " << limit << " s";
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::string prefix = refusalPrefix("tulip.png", picture);
    EXPECT_EQ(run.out.compare(0, prefix.size(), prefix), 0)
        << "standard output: " << run.out << "\nstandard error: " << run.err;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Fuzzed, WineFuzzedPicture, ::testing::ValuesIn(hostilePictures()),
                         [](const ::testing::TestParamInfo<HostilePicture>& info) {
                             return hostilePictureName(info.param);
                         });

// A PNG whose image data's checksum is wrong, saved as tulip.png: the line names the file,
// SDL_image's text and libpng's reason, which libpng writes only to standard error.
TEST_F(Wine, ADamagedPictureIsNamedWithTheDecodersReason) {
    std::string dir = makeTempFolder("tarn-windows");
    ASSERT_FALSE(dir.empty());
    {
        std::ifstream in(programFolder("picture_quad") + "/picture_quad.exe", std::ios::binary);
        std::ofstream out(dir + "/picture_quad.exe", std::ios::binary);
        out << in.rdbuf();
    }
    ASSERT_TRUE(writeTroublePicture(TroublePicture::BadCrcPng, dir + "/tulip.png"));
    ProgramRun run =
        runProgram(windowsProgram(dir, "picture_quad.exe", "Z:" + programFolder("picture_quad")),
                   server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::string out = run.out;
    while (!out.empty() && (out.back() == '\r' || out.back() == '\n')) {
        out.pop_back();
    }
    EXPECT_EQ(out, "tulip.png could not be decoded: Error reading the PNG file. (libpng: IDAT: "
                   "CRC error)");
}

// Writes a 1 x 1 icon (type 1) or cursor (type 2) of 32 bits a pixel, as SDL_image's reader of
// them takes it: the directory of one picture, then its bitmap header (twice the height: the
// colours and the transparency mask), one pixel and one row of the mask.
static bool writeIcon(const std::string& path, int type) {
    std::vector<unsigned char> bytes = {0, 0, (unsigned char)type, 0, 1, 0};
    const unsigned char entry[16] = {1, 1, 0, 0, 1, 0, 32, 0, 48, 0, 0, 0, 22, 0, 0, 0};
    bytes.insert(bytes.end(), entry, entry + 16);
    const unsigned char header[40] = {40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0};
    bytes.insert(bytes.end(), header, header + 40);
    const unsigned char pixelAndMask[8] = {0x20, 0x40, 0x80, 0xFF, 0, 0, 0, 0};
    bytes.insert(bytes.end(), pixelAndMask, pixelAndMask + 8);
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    return out.good();
}

// SDL_image.dll holds the readers of PNG, JPEG, BMP and TGA only. Every signature check that
// SDL_image has is asked (IMG_isICO, IMG_isCUR, IMG_isBMP, IMG_isGIF, ...) and every reader but
// TGA's, which takes nearly anything, is called on each file directly: the folder's PNG and
// JPEG pictures and a BMP are taken by their own check and reader and decoded by IMG_Load; an
// icon and a cursor (whose reader comes with BMP's in SDL_image's source) and the hostile
// files (each begins as its kind does) by none.
TEST_F(Wine, SdlImageDllHasOnlyTheReadersTarnDecodes) {
    std::string dir = makeTempFolder("tarn-windows");
    ASSERT_FALSE(dir.empty());
    ProgramOptions options = windowsProgram(testProgramsDir, "reader_check.exe", shippedDlls());
    options.workdir = dir;
    std::vector<std::string> expected;
    for (const char* picture : {"tulip.png", "brick.jpeg"}) {
        std::string owner = picture[0] == 't' ? "picture_quad" : "teapot_scene";
        std::ifstream in(programFolder(owner) + "/" + picture, std::ios::binary);
        std::ofstream out(dir + "/" + picture, std::ios::binary);
        out << in.rdbuf();
        ASSERT_TRUE(out.good()) << picture;
        options.args.push_back(picture);
        std::string kind = picture[0] == 't' ? "PNG" : "JPG";
        expected.push_back(std::string(picture) + ": " + kind + " | " + kind + " | decoded");
    }
    const unsigned char rgb[3 * 4] = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    ASSERT_TRUE(writeBmp(dir + "/four.bmp", 2, 2, rgb));
    options.args.push_back("four.bmp");
    expected.push_back("four.bmp: BMP | BMP | decoded");
    for (int type : {1, 2}) {
        std::string name = type == 1 ? "one.ico" : "one.cur";
        ASSERT_TRUE(writeIcon(dir + "/" + name, type));
        options.args.push_back(name);
        expected.push_back(name + ": | | none");
    }
    for (const HostilePicture& picture : hostilePictures()) {
        ASSERT_TRUE(copyHostilePicture(picture, dir + "/" + picture.file));
        options.args.push_back(picture.file);
        expected.push_back(std::string(picture.file) + ": | | none");
    }
    ProgramRun run = runProgram(options, "", 60);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    for (const std::string& want : expected) {
        ASSERT_TRUE(std::getline(lines, line)) << run.out;
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        EXPECT_EQ(line, want);
    }
}

// The lines of a program's output, without the carriage returns of a Windows console.
static std::vector<std::string> consoleLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

struct WineGlErrorCase {
    const char* scenario; // gl_error_probe's argument
    const char* call;     // the call as the driver's text names it
    const char* name;
    int code;
};

void PrintTo(const WineGlErrorCase& c, std::ostream* os) {
    *os << c.scenario;
}

const WineGlErrorCase wineGlErrorCases[] = {
    {"mag-mipmap", "glTexParameter", "GL_INVALID_ENUM", 1280},
    {"stack-overflow", "glPushMatrix", "GL_STACK_OVERFLOW", 1283},
};

class WineGlDebug : public Wine, public ::testing::WithParamInterface<WineGlErrorCase> {};

// The debug mode under wine, whose GL is Mesa's: the call and the driver's text, once, then the
// count; the place is "?" (the report comes through wine's Unix side, whose frames end the
// unwinding), or the module and address where the stack reaches the program. Standard output
// keeps the frame's line; without the mode the hint comes once.
TEST_P(WineGlDebug, NamesTheCallAndTheDriversTextThenCounts) {
    const WineGlErrorCase& c = GetParam();
    const long frames = 5;
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug mode" : "no debug mode");
        ProgramOptions options =
            windowsProgram(testProgramsDir, "gl_error_probe.exe", shippedDlls());
        options.args.push_back(c.scenario);
        options.args.push_back(std::to_string(frames));
        if (debug) {
            options.env.push_back({"TARN_GL_DEBUG", "1"});
        }
        ProgramRun run = runProgram(options, server.display, 60);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> out = consoleLines(run.out);
        EXPECT_EQ(out,
                  std::vector<std::string>(frames, "tarnSwapBuffer reported an OpenGL Error: " +
                                                       std::to_string(c.code)));
        std::vector<std::string> err = consoleLines(run.err);
        if (!debug) {
            EXPECT_EQ(err, std::vector<std::string>{"tarn: OpenGL error " + std::to_string(c.code) +
                                                    " is " + c.name +
                                                    "; run with TARN_GL_DEBUG=1 (scripts/run.sh "
                                                    "--debug NAME) to see the call and its line"});
            continue;
        }
        ASSERT_EQ(err.size(), 3u) << run.err;
        EXPECT_EQ(err[0].rfind("tarn: OpenGL debug mode: each error is named", 0), 0u) << err[0];
        std::string tail = std::string(c.call) + ": " + c.name + ": ";
        size_t at = err[1].find(":?: ");
        ASSERT_NE(at, std::string::npos) << err[1];
        std::string place = err[1].substr(0, at);
        EXPECT_TRUE(place == "?" || place.rfind("gl_error_probe.exe@0x", 0) == 0) << err[1];
        EXPECT_EQ(err[1].substr(at + 4, tail.size()), tail) << err[1];
        EXPECT_EQ(err[1].substr(at + 4 + tail.size(), std::strlen(c.name)), c.name) << err[1];
        EXPECT_EQ(err[2], place + ":?: " + tail + std::to_string(frames - 1) + " more times");
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, WineGlDebug, ::testing::ValuesIn(wineGlErrorCases),
                         [](const ::testing::TestParamInfo<WineGlErrorCase>& info) {
                             std::string name = info.param.scenario;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
