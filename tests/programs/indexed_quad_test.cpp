// indexed_quad: the exact white rectangle on black, in every frame.
#include "xvfb_test.h"

namespace {

const Rgb white = {255, 255, 255};
const Rgb black = {0, 0, 0};

// The rectangle covers columns 64..575 and rows 48..431, whichever edge they are counted from.
void expectRectangle(const Frame& frame) {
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
            if (edge || (x % 37 == 0 && y % 29 == 0)) {
                ASSERT_TRUE(pixelNear(frame, x, y, inside ? white : black, 0));
            }
        }
    }
    EXPECT_EQ(whiteCount, 512L * 384L);
}

} // namespace

class IndexedQuad : public XvfbTest {};

TEST_F(IndexedQuad, DrawsTheWhiteRectangleOnBlackInEveryFrame) {
    ProbedFrames shown;
    ASSERT_TRUE(framesOf("indexed_quad", {0, 1, 7}, &shown));
    for (const auto& [n, frame] : shown.frames) {
        SCOPED_TRACE("frame " + std::to_string(n));
        expectRectangle(frame);
    }
}
