// indexed_quad: the exact white rectangle, the window as the X server sees it.
#include "xvfb_test.h"

#include <X11/keysym.h>

namespace {

const Rgb white = {255, 255, 255};
const Rgb black = {0, 0, 0};

// The rectangle covers columns 64..575 and rows 48..431, whichever edge they are counted from.
void expectRectangle(const Frame& frame) {
    // The loops below read fixed coordinates up to 639, 479, so a frame of another size must stop
    // the check here.
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    long whiteCount = 0;
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            bool inside = x >= 64 && x <= 575 && y >= 48 && y <= 431;
            Rgb c = pixelAt(frame, x, y);
            if (inside && c.r == 255 && c.g == 255 && c.b == 255) {
                whiteCount++;
            }
            // Edges exactly: the outermost rows and columns of the rectangle and their neighbours.
            bool edge = x == 63 || x == 64 || x == 575 || x == 576 || y == 47 || y == 48 ||
                        y == 431 || y == 432;
            // Exact colour is asserted on the border lines and on a sparse grid; the count of
            // white pixels covers the rest of the interior.
            if (edge || (x % 37 == 0 && y % 29 == 0)) {
                ASSERT_TRUE(pixelNear(frame, x, y, inside ? white : black, 0));
            }
        }
    }
    // Both bounds are inclusive: 575 - 64 + 1 = 512 columns and 431 - 48 + 1 = 384 rows, 196608
    // pixels.
    EXPECT_EQ(whiteCount, 512L * 384L);
}

} // namespace

class IndexedQuad : public XvfbTest {};

TEST_F(IndexedQuad, DrawsTheWhiteRectangleOnBlackInEveryFrame) {
    ProgramRun run = runWithProbe("indexed_quad", "0,1,7", 8);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // These must be frames named in the probe list above.
    for (long n : {0L, 1L, 7L}) {
        SCOPED_TRACE("frame " + std::to_string(n));
        Frame frame;
        ASSERT_TRUE(loadProbeFrame(run.dir, n, &frame));
        // A failed ASSERT inside returns from the helper only, so the remaining frames are still
        // checked.
        expectRectangle(frame);
    }
}

TEST_F(IndexedQuad, WindowHasItsCaptionAndSizeAndEndsOnAnEscapeFromOutside) {
    ScopedProgram program;
    // A reference, so that starting and waiting act on the run that program holds, not on a copy.
    ProgramRun& run = program.run;
    ASSERT_TRUE(startProgram(programOptions("indexed_quad"), server.display, &run));

    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);
    const std::string caption = "indexed_quad example";
    XWindowFacts facts;
    ASSERT_TRUE(waitForWindow(x.display, caption, 30, &facts))
        << "no window named \"" << caption << "\"";
    EXPECT_EQ(facts.width, 640);
    EXPECT_EQ(facts.height, 480);
    EXPECT_TRUE(programRunning(&run));
    // X sends key events to the focused window, so focus comes before the key press.
    focusWindow(x.display, facts.window);
    fakeKey(x.display, XK_Escape, true);
    waitProgram(&run, 30);
    // Escape stays down until the wait is over, so the program can see it held; the release then
    // leaves no key pressed on the server.
    fakeKey(x.display, XK_Escape, false);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
}
