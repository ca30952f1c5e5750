// Every pair of minification and magnification filters that tarnLoadTexture accepts, drawn in
// the browser by the web test page texture_filter_probe (tests/web/programs/): the page leaves
// no OpenGL error, its magnified square shows the picture's texels (nearest or blended as the
// magnification filter says) and its minified square the colours of the picture's quarters.
#include "picture_write.h"
#include "web_run.h"
#include "xvfb_test.h"

#include <GL/gl.h>

#include <unistd.h>

namespace {

struct FilterPair {
    const char* minName;
    GLint minFilter;
    const char* magName;
    GLint magFilter;
};

const FilterPair pairs[] = {
    {"NEAREST", GL_NEAREST, "NEAREST", GL_NEAREST},
    {"NEAREST", GL_NEAREST, "LINEAR", GL_LINEAR},
    {"LINEAR", GL_LINEAR, "NEAREST", GL_NEAREST},
    {"LINEAR", GL_LINEAR, "LINEAR", GL_LINEAR},
    {"NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST, "NEAREST", GL_NEAREST},
    {"NEAREST_MIPMAP_NEAREST", GL_NEAREST_MIPMAP_NEAREST, "LINEAR", GL_LINEAR},
    {"LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST, "NEAREST", GL_NEAREST},
    {"LINEAR_MIPMAP_NEAREST", GL_LINEAR_MIPMAP_NEAREST, "LINEAR", GL_LINEAR},
    {"NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR, "NEAREST", GL_NEAREST},
    {"NEAREST_MIPMAP_LINEAR", GL_NEAREST_MIPMAP_LINEAR, "LINEAR", GL_LINEAR},
    {"LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR, "NEAREST", GL_NEAREST},
    {"LINEAR_MIPMAP_LINEAR", GL_LINEAR_MIPMAP_LINEAR, "LINEAR", GL_LINEAR},
};

// Names a case by its pair in test listings.
void PrintTo(const FilterPair& p, std::ostream* os) {
    *os << p.minName << " with " << p.magName;
}

// The picture: 8 x 8 texels in four flat quarters, top row first.
const Rgb topLeft{200, 40, 40}, topRight{40, 200, 40}, bottomLeft{40, 40, 200},
    bottomRight{220, 220, 60};

std::vector<unsigned char> quartersPicture() {
    std::vector<unsigned char> rgb;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            Rgb c = y < 4 ? (x < 4 ? topLeft : topRight) : (x < 4 ? bottomLeft : bottomRight);
            rgb.insert(rgb.end(), {(unsigned char)c.r, (unsigned char)c.g, (unsigned char)c.b});
        }
    }
    return rgb;
}

// A mix of two colours, weight w of b.
Rgb mix(Rgb a, Rgb b, double w) {
    return rgbFrom((a.r + (b.r - a.r) * w) / 255.0, (a.g + (b.g - a.g) * w) / 255.0,
                   (a.b + (b.b - a.b) * w) / 255.0);
}

class WebTextureFilterTest : public XvfbFolderTest,
                             public ::testing::WithParamInterface<FilterPair> {};

TEST_P(WebTextureFilterTest, DrawsTheTexelsWithoutAnOpenGLError) {
    const FilterPair& p = GetParam();
    const std::string page = std::string(TARN_WEB_SITE) + "/tests/texture_filter_probe.html";
    ASSERT_EQ(access(page.c_str(), R_OK), 0) << "no " << page << ": run scripts/web.sh first";
    std::string picture = folder + "/quarters.png";
    std::vector<unsigned char> rgb = quartersPicture();
    ASSERT_TRUE(writePng(picture, 8, 8, 3, 8, rgb.data()));

    // The page packs tulip.png; the test's picture, served at the top of the site, stands in
    // for it.
    WebRun web =
        runPage("tests/texture_filter_probe.html?arg=tulip.png&arg=" + std::to_string(p.minFilter) +
                    "&arg=" + std::to_string(p.magFilter) + "&hold=3&picture=../quarters.png",
                {"--file", picture});
    ASSERT_TRUE(web.hasFrame) << web.log << web.values["status"] << "\n" << web.values["output"];
    const std::string& output = web.values["output"];
    EXPECT_EQ(output.find("OpenGL Error"), std::string::npos) << output;
    EXPECT_EQ(output.find("texture 0"), std::string::npos) << output;
    EXPECT_NE(output.find("texture "), std::string::npos) << output;

    // The magnified square, 32 pixels a texel: each quarter's middle is its colour.
    const Frame& f = web.frame;
    EXPECT_TRUE(pixelNear(f, 128, 256, topLeft, 2));
    EXPECT_TRUE(pixelNear(f, 256, 256, topRight, 2));
    EXPECT_TRUE(pixelNear(f, 128, 128, bottomLeft, 2));
    EXPECT_TRUE(pixelNear(f, 256, 128, bottomRight, 2));
    // Half a pixel left of the middle line, 0.016 texels from it: nearest magnification shows
    // the left texel, linear blends it with the right one (weight 0.484).
    Rgb expected = p.magFilter == GL_NEAREST ? topLeft : mix(topLeft, topRight, 0.484375);
    EXPECT_TRUE(pixelNear(f, 191, 272, expected, 4));

    // The minified square, 2 texels a pixel: every filter (mipmaps or none) shows each quarter
    // in its 2 x 2 pixels.
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            Rgb c = y >= 2 ? (x < 2 ? topLeft : topRight) : (x < 2 ? bottomLeft : bottomRight);
            EXPECT_TRUE(pixelNear(f, 448 + x, 64 + y, c, 3));
        }
    }
    if (HasFailure()) {
        saveFrame(folder + "/web-frame.ppm", f);
        ADD_FAILURE() << "frame kept as " << folder << "/web-frame.ppm";
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, WebTextureFilterTest, ::testing::ValuesIn(pairs),
                         [](const ::testing::TestParamInfo<FilterPair>& info) {
                             return std::string(info.param.minName) + "_with_" + info.param.magName;
                         });

} // namespace
