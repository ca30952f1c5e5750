// Key events in the browser, through the test page key_probe (tests/probes/key_probe.cpp,
// built by scripts/web.sh into the pages' tests/ folder): Space tapped, then with Shift, then the
// right arrow, then q, which ends the page's loop on tarnWasKeyPressed.
#include "web_run.h"

#include <sstream>

namespace {

// One "event ACTION SYM MODIFIERS UNICODE" line of the page's output.
struct KeyEventLine {
    std::string action;
    int key = 0, modifiers = 0, unicode = 0;
};

std::vector<KeyEventLine> keyEvents(const std::string& output) {
    std::vector<KeyEventLine> events;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        KeyEventLine e;
        char action[16] = "";
        if (sscanf(line.c_str(), "event %15s %d %d %d", action, &e.key, &e.modifiers, &e.unicode) ==
            4) {
            e.action = action;
            events.push_back(e);
        }
    }
    return events;
}

// The press and release of each tap, the release and the arrow without a character (the
// browser's SDL gives them the key's), Shift with the shifted press only, and the loop ended by
// the tap of q with q
// seen pressed in its frame; emscripten's notices of its GL emulation stay on the console, out
// of the page's output.
TEST(WebKeys, TapsGivePressAndReleaseAndTheLoopEndsOnTarnWasKeyPressed) {
    WebRun web =
        runPage("tests/key_probe.html", {"--tap-after", "3", "Space,Shift+Space,ArrowRight,q"});
    ASSERT_TRUE(web.ran) << web.log;
    EXPECT_EQ(web.values["exit"], "0") << web.values["output"];
    const std::string& output = web.values["output"];
    EXPECT_NE(output.find("pressed q after "), std::string::npos) << output;
    // SDLK_SPACE, SDLK_q, SDLK_RIGHT (emscripten's: the scancode 79 with the mask 1 << 10),
    // KMOD_SHIFT
    const int space = 32, q = 113, right = 79 | 1024, shift = 0x0003;
    int spacePresses = 0, spaceReleases = 0, qPresses = 0, rightPresses = 0;
    for (const KeyEventLine& e : keyEvents(output)) {
        if (e.key == space && e.action == "press") {
            spacePresses++;
            EXPECT_EQ(e.unicode, ' ');
            EXPECT_EQ((e.modifiers & shift) != 0, spacePresses == 2) << "press " << spacePresses;
        } else if (e.key == space && e.action == "release") {
            spaceReleases++;
            EXPECT_EQ(e.unicode, 0) << "release " << spaceReleases;
        } else if (e.key == q && e.action == "press") {
            qPresses++;
        } else if (e.key == right && e.action == "press") {
            rightPresses++;
            EXPECT_EQ(e.unicode, 0) << "the arrow's press";
        } else if (e.action == "release") {
            EXPECT_EQ(e.unicode, 0) << "release of " << e.key;
        } else {
            EXPECT_NE(e.action, "repeat") << "a tap repeated: " << e.key;
        }
    }
    EXPECT_EQ(spacePresses, 2) << output;
    EXPECT_EQ(spaceReleases, 2) << output;
    EXPECT_EQ(qPresses, 1) << output;
    EXPECT_EQ(rightPresses, 1) << output;
    EXPECT_EQ(output.find("emscripten GL"), std::string::npos) << output;
    bool notice = false;
    for (const std::string& line : web.console) {
        notice |= line.find("WARNING: using emscripten GL") != std::string::npos;
    }
    EXPECT_TRUE(notice) << "no GL emulation notice on the console:\n" << joined(web.console);
    expectQuietConsole(web);
}

} // namespace
