// picture_quad: every texel of a small picture put in place of "tulip.png" shows exactly,
// upright and unmirrored, on the 512 x 384 quad; black outside; its own tulip beside the
// program. A missing picture, or one that gives no image, is a row of
// pictures/bad_pictures_test.cpp.
#include "picture_fixtures.h"
#include "xvfb_test.h"

#include <set>
#include <tuple>

namespace {

const Rgb black = {0, 0, 0};

// The quad covers x = 64..575 and y = 48..431 in window coordinates (origin lower left).
const int left = 64, right = 576, bottom = 48, top = 432;

// The texel colour (R, G, B) of picture column i, row j (row 0 on top).
Rgb texel(const PictureFixture& fixture, const std::vector<unsigned char>& pixels, int i, int j) {
    const unsigned char* p = &pixels[((size_t)j * fixture.width + i) * fixture.channels];
    return Rgb{p[0], p[1], p[2]};
}

void expectPicture(const Frame& frame, const PictureFixture& fixture) {
    ASSERT_EQ(frame.width, 640);
    ASSERT_EQ(frame.height, 480);
    std::vector<unsigned char> pixels = fixturePixels(fixture);
    double texelWidth = (right - left) / (double)fixture.width;
    double texelHeight = (top - bottom) / (double)fixture.height;
    // Inside each texel's rectangle, 3 pixels in from its edges: exactly that texel, with the
    // picture's left column at the left and its top row at the top.
    for (int j = 0; j < fixture.height; j++) {
        for (int i = 0; i < fixture.width; i++) {
            Rgb expected = texel(fixture, pixels, i, j);
            int x0 = (int)(left + i * texelWidth) + 3, x1 = (int)(left + (i + 1) * texelWidth) - 4;
            int y1 = (int)(top - j * texelHeight) - 4, y0 = (int)(top - (j + 1) * texelHeight) + 3;
            for (int y : {y0, (y0 + y1) / 2, y1}) {
                for (int x : {x0, (x0 + x1) / 2, x1}) {
                    ASSERT_TRUE(pixelNear(frame, x, y, expected, 0))
                        << "texel (" << i << ", " << j << ")";
                }
            }
        }
    }
    // Every pixel of the quad has the colour of some texel: neighbours are never blended.
    std::set<std::tuple<int, int, int>> colours;
    for (int j = 0; j < fixture.height; j++) {
        for (int i = 0; i < fixture.width; i++) {
            Rgb c = texel(fixture, pixels, i, j);
            colours.insert(std::make_tuple(c.r, c.g, c.b));
        }
    }
    long blended = 0;
    for (int y = bottom; y < top; y++) {
        for (int x = left; x < right; x++) {
            Rgb c = pixelAt(frame, x, y);
            blended += colours.count(std::make_tuple(c.r, c.g, c.b)) == 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(blended, 0) << "pixels inside the quad with no texel's colour";
    // Outside the quad, one pixel clear of its edges, the window is black.
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            bool outside = x < left - 1 || x > right || y < bottom - 1 || y > top;
            if (outside && (x % 7 == 0 || y % 7 == 0 || x == left - 2 || x == right + 1 ||
                            y == bottom - 2 || y == top + 1)) {
                ASSERT_TRUE(pixelNear(frame, x, y, black, 0));
            }
        }
    }
}

class PictureQuad : public XvfbFolderTest {};

class PictureQuadTexels : public PictureQuad, public ::testing::WithParamInterface<const char*> {};

} // namespace

TEST_P(PictureQuadTexels, ShowsEveryTexelUprightAndUnmirroredOnBlack) {
    const PictureFixture& fixture = pictureFixture(GetParam());
    ASSERT_TRUE(writeFixture(fixture, folder + "/tulip.png"));
    ProbedFrames shown;
    ASSERT_TRUE(framesOfFrom(folder, "picture_quad", {0, 4}, &shown));
    for (const auto& [n, frame] : shown.frames) {
        SCOPED_TRACE("frame " + std::to_string(n));
        expectPicture(frame, fixture);
    }
}

// Odd widths (rows of 21 bytes), a BMP under the PNG's name (stored B, G, R and bottom row
// first), and a 32-bit picture whose alpha has no visible effect.
INSTANTIATE_TEST_SUITE_P(Pictures, PictureQuadTexels,
                         ::testing::Values("png_rgb_7x5", "bmp_rgb_7x5", "png_rgba_5x3",
                                           "png_rgb_1x1"));

// The tulip that the build puts beside the program: red petals, green leaves, and its
// transparent background black.
TEST_F(PictureQuad, ShowsItsOwnTulip) {
    ProbedFrames shown;
    ASSERT_TRUE(framesOf("picture_quad", {0}, &shown));
    const Frame& frame = shown.frames[0];
    // The picture is 256 x 256: picture (px, py) lies at window (64 + 2 px, 432 - 1.5 py).
    Rgb petal = pixelAt(frame, 64 + 2 * 128, 432 - (int)(1.5 * 100));
    EXPECT_GT(petal.r, 150);
    EXPECT_LT(petal.g, 90);
    Rgb leaf = pixelAt(frame, 64 + 2 * 100, 432 - (int)(1.5 * 205));
    EXPECT_GT(leaf.g, 100);
    EXPECT_LT(leaf.r, 80);
    EXPECT_TRUE(pixelNear(frame, 64 + 2 * 8, 432 - (int)(1.5 * 8), black, 0));
    EXPECT_TRUE(pixelNear(frame, 64 + 2 * 240, 432 - (int)(1.5 * 120), black, 0));
}
