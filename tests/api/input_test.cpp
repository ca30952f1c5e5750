// Input dispatch through tarnSwapBuffer, with real X events: each scenario of input_probe runs
// in its own X server and its report is compared line by line.
#include "text_file.h"
#include "xvfb_test.h"

namespace {

// The report between "mark begin" and "mark end".
std::vector<std::string> between(const std::vector<std::string>& all) {
    std::vector<std::string> result;
    bool inside = false;
    for (const std::string& line : all) {
        if (line == "mark end") {
            break;
        }
        if (inside) {
            result.push_back(line);
        }
        if (line == "mark begin") {
            inside = true;
        }
    }
    return result;
}

} // namespace

class Input : public XvfbTest {
  protected:
    std::vector<std::string> report(const std::string& scenario) {
        ProgramOptions options = testProgramOptions("input_probe");
        options.args = {scenario};
        ProgramRun run = runProgram(options, server.display, 60);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        std::vector<std::string> all = splitLines(run.out);
        EXPECT_NE(std::find(all.begin(), all.end(), "mark end"), all.end()) << run.out;
        return between(all);
    }
};

// The SDL 1.2 that the programs load is the one this run is for: the classic library (1.2.15)
// or the layer over SDL2 (1.2.50 and later).
TEST_F(Input, TheLoadedSdlIsTheOneThisRunIsFor) {
    std::vector<std::string> got = report("version");
    ASSERT_EQ(got.size(), 1u);
    int major = 0, minor = 0, patch = 0;
    ASSERT_EQ(sscanf(got[0].c_str(), "sdl %d.%d.%d", &major, &minor, &patch), 3) << got[0];
    EXPECT_EQ(major, 1);
    EXPECT_EQ(minor, 2);
    if (sdl12CompatDir() != nullptr) {
        EXPECT_GE(patch, 50) << "sdl12-compat is not the library loaded";
    } else {
        EXPECT_LT(patch, 50) << "the classic SDL 1.2 is not the library loaded";
    }
}

TEST_F(Input, KeyTappedBetweenSwapsReachesTheCallbackTwiceAndIsNotDownAfter) {
    std::vector<std::string> expected = {"key 97 97 a", "key 97 0 a", "present", "down a 0"};
    EXPECT_EQ(report("keytap"), expected);
}

// What a hold reported by the probe's "held MS frames N gap MS pressed N" line.
struct Hold {
    long ms = -1, frames = -1, gap = -1, pressed = -1;
};

Hold holdOf(const std::vector<std::string>& got) {
    Hold h;
    for (const std::string& line : got) {
        sscanf(line.c_str(), "held %ld frames %ld gap %ld pressed %ld", &h.ms, &h.frames, &h.gap,
               &h.pressed);
    }
    return h;
}

// How many repeats SDL's key repeat (500 ms, then every 30 ms) gives in a hold that lasted ms
// with frames at most gap ms apart. It sends one from a frame's drain of the queue once the
// delay, and after that each interval, has passed since the last: at most one per interval
// after the delay; at the least the first within the delay, an interval and three frames (the
// press, the delay and the interval are each seen at a frame), then one each interval and frame.
struct RepeatRange {
    long least, most;
};

RepeatRange repeatRange(const Hold& h) {
    const long delay = 500, interval = 30;
    long most = h.ms > delay ? (h.ms - delay) / interval + 1 : 0;
    long span = h.ms - delay - interval - 3 * h.gap;
    long least = span >= 0 ? span / (interval + h.gap) + 1 : 0;
    return {least, most};
}

TEST_F(Input, HeldKeyIsDownInEveryFrameAndRepeats) {
    std::vector<std::string> got = report("keyhold");
    Hold h = holdOf(got);
    ASSERT_GE(h.frames, 40) << "no hold reported";
    int downFrames = 0, keyDowns = 0;
    size_t lastDown = 0;
    for (size_t i = 0; i < got.size(); i++) {
        if (got[i] == "down b 1") {
            downFrames++;
            lastDown = i;
        }
        if (got[i] == "key 98 98 b") {
            keyDowns++;
            EXPECT_LT(downFrames, h.frames) << "key event after the key was released";
        }
    }
    // Down in every frame of the hold, as many as the probe drew.
    EXPECT_EQ(downFrames, h.frames);
    // The press, and the repeats that the hold's length gives.
    RepeatRange range = repeatRange(h);
    EXPECT_GE(keyDowns - 1, range.least) << "held " << h.ms << " ms, frames up to " << h.gap;
    EXPECT_LE(keyDowns - 1, range.most) << "held " << h.ms << " ms";
    // After the release: the release reached the callback, and the key is up.
    ASSERT_LT(lastDown + 1, got.size());
    EXPECT_NE(std::find(got.begin() + (long)lastDown, got.end(), "key 98 0 b"), got.end());
    EXPECT_NE(std::find(got.begin() + (long)lastDown, got.end(), "down b 0"), got.end());
}

// SDL's SDLK_SPACE, and KMOD_LSHIFT | KMOD_RSHIFT.
const int spaceKey = 32, shiftModifiers = 0x0003;

// One "event ACTION SYM MODIFIERS UNICODE" line of the key event callback.
struct KeyEventLine {
    std::string action;
    int key = 0, modifiers = 0, unicode = 0;
    bool afterHoldBegan = false;
};

// Space tapped three times (the second with Shift), then held for 1.2 s: the key event callback
// tells 4 presses, 4 releases and the repeats the hold gives, a release with no character and
// the Shift of the shifted press; the key callback beside it is called for each of them alike;
// tarnWasKeyPressed sees each tap in its frame and the hold in its first frame only.
TEST_F(Input, KeyEventCallbackTellsPressReleaseAndRepeat) {
    std::vector<std::string> got = report("keyevents");
    std::vector<KeyEventLine> events;
    bool holding = false;
    int keyCalls = 0, tapsSeen = 0;
    for (const std::string& line : got) {
        KeyEventLine e;
        char action[16] = "";
        if (sscanf(line.c_str(), "event %15s %d %d %d", action, &e.key, &e.modifiers, &e.unicode) ==
                4 &&
            e.key == spaceKey) {
            e.action = action;
            e.afterHoldBegan = holding;
            events.push_back(e);
        }
        holding |= line == "mark hold";
        keyCalls += line.rfind("key 32 ", 0) == 0 ? 1 : 0;
        tapsSeen += line == "pressed space 1 down 0" ? 1 : 0;
    }
    int presses = 0, releases = 0, repeats = 0;
    std::string order;
    for (const KeyEventLine& e : events) {
        if (e.action == "press") {
            presses++;
            order += "P";
            EXPECT_EQ(e.unicode, ' ');
            // Only the second press comes with Shift.
            EXPECT_EQ((e.modifiers & shiftModifiers) != 0, presses == 2) << "press " << presses;
        } else if (e.action == "release") {
            releases++;
            order += "R";
            EXPECT_EQ(e.unicode, 0) << "release " << releases;
        } else if (e.action == "repeat") {
            repeats++;
            EXPECT_TRUE(e.afterHoldBegan) << "a repeat of a tap";
            EXPECT_EQ(e.unicode, ' ');
        } else {
            ADD_FAILURE() << "action " << e.action;
        }
    }
    EXPECT_EQ(presses, 4);
    EXPECT_EQ(releases, 4);
    EXPECT_EQ(order, "PRPRPRPR") << "repeats left out";
    Hold h = holdOf(got);
    ASSERT_GT(h.ms, 1199) << "no hold reported";
    RepeatRange range = repeatRange(h);
    EXPECT_GE(repeats, range.least) << "held " << h.ms << " ms, frames up to " << h.gap;
    EXPECT_LE(repeats, range.most) << "held " << h.ms << " ms";
    EXPECT_GE(repeats, 1);
    // The key callback: once per event, as before.
    EXPECT_EQ(keyCalls, (int)events.size());
    EXPECT_EQ(tapsSeen, 3);
    EXPECT_EQ(h.pressed, 1) << "a repeat counted as a press";
}

// One tap of q between two frames ends a loop "while (!tarnWasKeyPressed(SDLK_q))" at the frame
// that drained it, with q up again; the next frame no longer reports it.
TEST_F(Input, TapBetweenFramesEndsALoopOnTarnWasKeyPressed) {
    std::vector<std::string> expected(6, "present");
    expected.insert(expected.end(), {"ended after 6 frames down q 0", "present", "pressed q 0"});
    EXPECT_EQ(report("waspressed"), expected);
}

// A release that SDL's full queue dropped (a press, 200 moves and the release in one frame; both
// SDL 1.2 libraries keep 127 events): SDL's key state has the key up, and so has tarn, so the
// next tap of the key is a press and tarnWasKeyPressed sees it, not a repeat.
TEST_F(Input, KeyWhoseReleaseWasDroppedIsPressedAgainByTheNextTap) {
    std::vector<std::string> got;
    for (const std::string& line : report("lostrelease")) {
        if (line != "present") {
            got.push_back(line);
        }
    }
    std::vector<std::string> expected = {"event press 97 0 97",  "down a 0",
                                         "mark again",           "event press 97 0 97",
                                         "event release 97 0 0", "pressed a 1 down 0"};
    EXPECT_EQ(got, expected);
}

// 40 keys held, then 200 moves and the 40 releases in one frame, all of which SDL's full queue
// drops: every key is up after that frame, as SDL's key state says, however many were held, and
// the next tap of each is a press that tarnWasKeyPressed sees, never a repeat.
TEST_F(Input, ManyKeysWhoseReleasesWereDroppedArePressedAgainByTheirNextTaps) {
    std::vector<std::string> got = report("heldflood");
    std::vector<std::string> phase[3]; // before the flood, the flood's frame, the taps
    int at = 0;
    for (const std::string& line : got) {
        if (line == "mark flood" || line == "mark taps") {
            at++;
        } else if (line != "present") {
            phase[at].push_back(line);
        }
    }
    ASSERT_EQ(at, 2) << "the probe did not come to its taps";
    EXPECT_EQ(phase[0].back(), "held 40");
    EXPECT_EQ(phase[0].size(), 41u) << "not one press for each of the 40 keys";
    // The releases were dropped: none reached the callback, and the keys are up all the same.
    EXPECT_EQ(phase[1], std::vector<std::string>{"held 0"});
    int presses = 0, seen = 0;
    for (const std::string& line : phase[2]) {
        EXPECT_EQ(line.find("event repeat"), std::string::npos) << line;
        presses += line.rfind("event press ", 0) == 0 ? 1 : 0;
        if (line.rfind("pressed ", 0) == 0) {
            seen++;
            EXPECT_NE(line.find(" 1 down 0"), std::string::npos) << "tap " << seen << ": " << line;
        }
    }
    EXPECT_EQ(presses, 40);
    EXPECT_EQ(seen, 40);
}

// A second tarnCreateWindow, after tarnQuit (with a key held at it) or with the window still
// open, ends the program through the fatal path with its one line and status 1.
class SecondWindow : public XvfbTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SecondWindow, EndsWithItsLineAndStatusOne) {
    ProgramOptions options = testProgramOptions("input_probe");
    options.args = {GetParam()};
    ProgramRun run = runProgram(options, server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    std::vector<std::string> got = between(splitLines(run.out + "mark end\n"));
    std::vector<std::string> expected = {"present", "down a 1", "mark second"};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(run.err, "tarnCreateWindow was called before: a program opens its one window once, "
                       "and after tarnQuit it only returns from main\n");
}

INSTANTIATE_TEST_SUITE_P(Calls, SecondWindow, ::testing::Values("again", "twice"));

// SDL's array holds SDLK_LAST entries; any other int passed as a key answers false.
TEST_F(Input, KeyOutsideSdlsArrayIsNeverDown) {
    std::vector<std::string> expected = {"present",     "down escape 1 a 1", "down 323 0",
                                         "down 326 0",  "down 579 0",        "down -1 0",
                                         "down -100 0", "down 2147483647 0"};
    EXPECT_EQ(report("keybounds"), expected);
}

TEST_F(Input, ButtonEventsCarryButtonStateAndPosition) {
    std::vector<std::string> expected = {"button 1 1 100 50", "button 1 0 100 50",
                                         "button 3 1 321 234", "present"};
    EXPECT_EQ(report("button"), expected);
}

TEST_F(Input, EachMotionGivesOneCallbackWithSignedDeltaBeforeTheSwap) {
    std::vector<std::string> expected = {"present",     "mark moves",     "motion 5 -3",
                                         "motion -7 2", "motion 12 9",    "motion -1 -1",
                                         "motion 0 4",  "motion -20 -15", "present"};
    EXPECT_EQ(report("motion"), expected);
}

TEST_F(Input, MotionCallbackHidesTheCursorAndNullShowsIt) {
    // SDL's own answer, and the cursor image the X server shows over the window.
    std::vector<std::string> expected = {"cursor 1",      "xcursor shown", "cursor 0",
                                         "xcursor blank", "cursor 0",      "cursor 1",
                                         "xcursor shown", "cursor 1",      "present"};
    EXPECT_EQ(report("cursor"), expected);
}

TEST_F(Input, FrameWithAnErrorPrintsItOnceAndACleanFramePrintsNothing) {
    std::vector<std::string> expected = {"present", "tarnSwapBuffer reported an OpenGL Error: 1280",
                                         "mark clean", "present"};
    EXPECT_EQ(report("glerror"), expected);
}

// The window and context that tarnCreateWindow leaves, for both values of fullscreen.
TEST_F(Input, WindowIsAnOpenGlSurfaceWithTheRequestedAttributes) {
    std::vector<std::string> expected = {"surface 640 480 opengl 1 fullscreen 0 doublebuffer 1",
                                         "sizes 8 8 8 8 depth 24 stencil 8",
                                         "repeat 500 30 unicode 1"};
    EXPECT_EQ(report("window"), expected);
}

TEST_F(Input, FullscreenAddsTheFullscreenFlag) {
    std::vector<std::string> got = report("fullscreen");
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "surface 640 480 opengl 1 fullscreen 1 doublebuffer 1");
}
