// shaded_quad: the four corner colours blended across a 512 x 384 quad, the same in every frame.
#include "coloured_quad.h"
#include "frame_compare.h"
#include "outline_probe.h"
#include "xvfb_test.h"

#include <stdlib.h>

class ShadedQuad : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        ProbedFrames shown;
        ASSERT_TRUE(framesOf("shaded_quad", {0, 1, 240}, &shown));
        frames[0] = shown.frames[0];
        frames[1] = shown.frames[1];
        frames[2] = shown.frames[240];
    }
    Frame frames[3]; // frames 0, 1 and 240
};

TEST_F(ShadedQuad, CornersShowTheirColours) {
    // Two pixels in from each corner of the rectangle from (64, 48) to (576, 432); the colour
    // changes by less than half a level per pixel, so two pixels cost at most one level more.
    struct Corner {
        int x, y;
        Rgb colour;
    };
    const Corner corners[] = {{66, 50, rgbFrom(1.0, 1.0, 1.0)},
                              {573, 50, rgbFrom(0.8, 0.2, 0.3)},
                              {573, 429, rgbFrom(0.1, 0.8, 0.5)},
                              {66, 429, rgbFrom(0.8, 0.2, 0.3)}};
    for (const Corner& corner : corners) {
        EXPECT_TRUE(pixelNear(frames[0], corner.x, corner.y, corner.colour, 3));
    }
}

TEST_F(ShadedQuad, InteriorBlendsTheCornersAndTheRestIsBlack) {
    std::vector<Point2> outline =
        projectPolygon(identityMatrix(), colouredQuadCorners(), windowViewport);
    OutlineProbes probes;
    EXPECT_TRUE(matchesOutline(
        frames[0], outline, 1.0, 3,
        quadColours(identityMatrix(), colouredQuadCorners(), colouredQuadColours()), 3, &probes));
    EXPECT_GT(probes.inside, 20000);
    EXPECT_GT(probes.outside, 10000);

    // Smooth: neighbouring pixels inside differ by a level or two, never by a step.
    for (int y = 50; y < 430; y += 7) {
        for (int x = 66; x < 573; x++) {
            Rgb a = pixelAt(frames[0], x, y), b = pixelAt(frames[0], x + 1, y);
            ASSERT_LE(abs(a.r - b.r) + abs(a.g - b.g) + abs(a.b - b.b), 4)
                << "between (" << x << ", " << y << ") and its right neighbour";
        }
    }
}

TEST_F(ShadedQuad, FramesFarApartAreIdentical) {
    EXPECT_TRUE(framesAgree(frames[1], frames[0], FrameCompare::Exact, 0))
        << "frame 1 differs from frame 0";
    EXPECT_TRUE(framesAgree(frames[2], frames[0], FrameCompare::Exact, 0))
        << "frame 240 differs from frame 0";
}
