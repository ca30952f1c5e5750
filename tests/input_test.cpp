// Input dispatch through tarnSwapBuffer, with real X events: each scenario of input_probe runs
// in its own X server and its report is compared line by line.
#include "xvfb_test.h"

#include <sstream>

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        result.push_back(line);
    }
    return result;
}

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
        std::vector<std::string> all = lines(run.out);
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

TEST_F(Input, HeldKeyIsDownInEveryFrameAndRepeats) {
    std::vector<std::string> got = report("keyhold");
    ASSERT_GE(got.size(), 40u);
    int downFrames = 0, keyDowns = 0;
    size_t lastDown = 0;
    for (size_t i = 0; i < got.size(); i++) {
        if (got[i] == "down b 1") {
            downFrames++;
            lastDown = i;
        }
        if (got[i] == "key 98 98 b") {
            keyDowns++;
            EXPECT_LT(downFrames, 40) << "key event after the key was released";
        }
    }
    EXPECT_EQ(downFrames, 40);
    // The press and, after 500 ms and then every 30 ms, the repeats: about ten in 0.8 s.
    EXPECT_GE(keyDowns, 3);
    // After the release: the release reached the callback, and the key is up.
    ASSERT_LT(lastDown + 1, got.size());
    EXPECT_EQ(got.back(), "down b 0");
    EXPECT_NE(std::find(got.begin() + (long)lastDown, got.end(), "key 98 0 b"), got.end());
}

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
