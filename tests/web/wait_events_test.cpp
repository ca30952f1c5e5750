// A still scene in the browser, through the test page wait_probe (tests/probes/wait_probe.cpp,
// built by scripts/web.sh into the pages' tests/ folder), which waits in tarnWaitEvents between
// frames: the wait yields to the page, so the keys tapped once it waits reach the program, each
// giving a frame rather than one for every animation frame, and Escape ends its loop.
#include "web_run.h"

#include <cstdio>
#include <string>

namespace {

TEST(WebWaitEvents, AWaitingPageTakesItsKeysAndEndsOnEscape) {
    const int busyFrames = 3;
    WebRun web = runPage("tests/wait_probe.html?arg=tarn&arg=" + std::to_string(busyFrames),
                         {"--tap-after", std::to_string(busyFrames), "Space,Space,Escape"});
    ASSERT_TRUE(web.ran) << web.log;
    EXPECT_EQ(web.values["exit"], "0") << web.values["output"];
    // What the program printed, then emscripten's own line for tarnQuit's SDL_Quit.
    const std::string printed = "waiting\nspace\nspace\n";
    EXPECT_EQ(web.values["output"].substr(0, printed.size()), printed) << web.values["output"];
    // Three taps, six key events: at most a frame for each, and one for the page's own events.
    EXPECT_LE(std::stol(web.values["frames"]), busyFrames + 7) << web.values["frames"];
    std::printf("frames %s\n", web.values["frames"].c_str());
    expectQuietConsole(web);
}

} // namespace
