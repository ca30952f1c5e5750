// teapot_scene: the side facing the viewer lit by the light's diffuse colour with no specular
// highlight, the brick texture on the teapot, hidden surfaces hidden, the teapot turning;
// untextured for an 8-bit picture; no frame and status 1 without "brick.jpeg".
#include "frame_compare.h"
#include "picture_fixtures.h"
#include "picture_write.h"
#include "xvfb_test.h"

#include <stdlib.h>

namespace {

const Rgb black = {0, 0, 0};

// The brightest lit colour of a white texel: emission 0, global ambient 0.2 and light ambient
// 0.1 times the material ambient 0.2, plus the light's diffuse (0.95, 0.95, 0.85) times the
// material diffuse 0.8 on a surface facing the light. The material's specular colour is black,
// so a highlight would only show as something brighter.
const double litRed = 0.2 * 0.2 + 0.1 * 0.2 + 0.95 * 0.8;  // 0.82, green alike
const double litBlue = 0.2 * 0.2 + 0.1 * 0.2 + 0.85 * 0.8; // 0.74

struct Extremes {
    Rgb brightest = {0, 0, 0}; // the largest value of each channel over the frame
    int brightestSum = 0;
    Rgb ofBrightest = {0, 0, 0}; // the pixel with the largest channel sum
};

Extremes extremesOf(const Frame& frame) {
    Extremes e;
    for (int y = 0; y < frame.height; y++) {
        for (int x = 0; x < frame.width; x++) {
            Rgb c = pixelAt(frame, x, y);
            e.brightest.r = std::max(e.brightest.r, c.r);
            e.brightest.g = std::max(e.brightest.g, c.g);
            e.brightest.b = std::max(e.brightest.b, c.b);
            if (c.r + c.g + c.b > e.brightestSum) {
                e.brightestSum = c.r + c.g + c.b;
                e.ofBrightest = c;
            }
        }
    }
    return e;
}

// The middle of the teapot's body, which covers the origin at every angle: each probe there sees
// a lit surface facing the viewer, never a surface behind it.
const int bodyLeft = 290, bodyRight = 350, bodyBottom = 210, bodyTop = 270;

class TeapotScene : public XvfbFolderTest {
  protected:
    // Runs teapot_scene from workdir (empty: its build folder, with the build's brick.jpeg).
    ProgramRun run(const std::string& workdir, const std::string& frames, long escapeAfter) {
        return runWithProbeFrom(workdir, "teapot_scene", frames, escapeAfter);
    }
    // Puts a plain white picture in place of the bricks, so the frame shows the lighting alone.
    void writeWhiteBrick() {
        std::vector<unsigned char> white(16 * 16 * 3, 255);
        ASSERT_TRUE(writeJpeg(folder + "/brick.jpeg", 16, 16, white.data(), 95));
    }
};

void expectLitFront(const Frame& frame) {
    Extremes e = extremesOf(frame);
    // No highlight: nothing brighter than the diffuse light gives (one step of rounding).
    EXPECT_LE(e.brightest.r, (int)(litRed * 255) + 2);
    EXPECT_LE(e.brightest.g, (int)(litRed * 255) + 2);
    EXPECT_LE(e.brightest.b, (int)(litBlue * 255) + 2);
    // Some surface faces the light, which comes from the viewer: it gets the full diffuse
    // colour, slightly yellow.
    EXPECT_GE(e.ofBrightest.r, (int)(litRed * 255) - 8);
    EXPECT_LT(e.ofBrightest.b, e.ofBrightest.r - 10);
    for (int y = bodyBottom; y <= bodyTop; y += 6) {
        for (int x = bodyLeft; x <= bodyRight; x += 6) {
            ASSERT_GE(brightness(pixelAt(frame, x, y)), 100)
                << "pixel (" << x << ", " << y << ") is not a lit surface facing the viewer";
        }
    }
    // The corners of the window are background.
    for (int x : {5, 634}) {
        for (int y : {5, 474}) {
            EXPECT_TRUE(pixelNear(frame, x, y, black, 0));
        }
    }
}

// Non-black pixels, the teapot's silhouette.
std::vector<bool> silhouette(const Frame& frame) {
    std::vector<bool> mask((size_t)frame.width * frame.height);
    for (int y = 0; y < frame.height; y++) {
        for (int x = 0; x < frame.width; x++) {
            mask[(size_t)y * frame.width + x] = brightness(pixelAt(frame, x, y)) > 4;
        }
    }
    return mask;
}

} // namespace

// Frame 0 in GLUT's own orientation and frame 450 a quarter turn later (90 degrees).
TEST_F(TeapotScene, TheSideFacingTheViewerIsLitWithNoHighlightAndHidesWhatIsBehind) {
    writeWhiteBrick();
    ProbedFrames shown;
    ASSERT_TRUE(framesOfFrom(folder, "teapot_scene", {0, 450}, &shown));
    for (const auto& [n, frame] : shown.frames) {
        SCOPED_TRACE("frame " + std::to_string(n));
        expectLitFront(frame);
    }
}

TEST_F(TeapotScene, ShowsTheBrickTextureAndTurns) {
    ProbedFrames shown;
    ASSERT_TRUE(framesOf("teapot_scene", {0, 1, 450}, &shown));
    const Frame frames[3] = {shown.frames[0], shown.frames[1], shown.frames[450]};
    // Red bricks and pale mortar on the body: the lit colour times the texture.
    for (const Frame& frame : {frames[0], frames[2]}) {
        int brick = 0, mortar = 0, probes = 0;
        for (int y = bodyBottom; y <= bodyTop; y += 2) {
            for (int x = bodyLeft; x <= bodyRight; x += 2) {
                Rgb c = pixelAt(frame, x, y);
                probes++;
                brick += c.r > 60 && c.r > 2 * c.g ? 1 : 0;
                mortar += c.r > 80 && abs(c.r - c.g) < 30 ? 1 : 0;
            }
        }
        EXPECT_GT(brick, probes / 3);
        EXPECT_GT(mortar, probes / 20);
        Extremes e = extremesOf(frame);
        EXPECT_LE(e.brightest.r, (int)(litRed * 255) + 2);
        EXPECT_LE(e.brightest.b, (int)(litBlue * 255) + 2);
    }
    // A fifth of a degree changes the picture; a quarter turn changes the silhouette.
    EXPECT_GT(differentPixels(frames[0], frames[1], 0), 0);
    std::vector<bool> first = silhouette(frames[0]), later = silhouette(frames[2]);
    long changed = 0;
    for (size_t i = 0; i < first.size(); i++) {
        changed += first[i] != later[i] ? 1 : 0;
    }
    EXPECT_GT(changed, 3000);
}

// An 8-bit picture gives no texture: the teapot is drawn lit, without bricks.
TEST_F(TeapotScene, DrawsUntexturedWhenThePictureGivesNoImage) {
    ASSERT_TRUE(writeFixture(pictureFixture("palette_png_4x4"), folder + "/brick.jpeg"));
    ProbedFrames shown;
    ASSERT_TRUE(framesOfFrom(folder, "teapot_scene", {0}, &shown));
    expectLitFront(shown.frames[0]);
}

TEST_F(TeapotScene, MissingPictureEndsWithOneLineAndStatusOneBeforeAnyFrame) {
    ProgramRun r = run(folder, "", 1);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    ASSERT_GE(r.out.size(), 2u);
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
    EXPECT_LE(probeSwaps(r), 0);
}
