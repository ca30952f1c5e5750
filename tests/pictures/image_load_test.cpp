// tarnLoadImage: the record and its tightly packed R, G, B(A) block for every kind of picture,
// and no image (with nothing printed) for other depths. The files it cannot decode and the
// pictures too large are rows of bad_pictures_test.cpp.
#include "picture_fixtures.h"
#include "program_run.h"
#include "temp_folder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace {

struct LoadResult {
    ProgramRun run;
    bool written = false; // the probe wrote its result file
    bool image = false;
    int width = 0, height = 0;
    unsigned format = 0;
    std::vector<unsigned char> pixels;
};

// Runs the image probe on path (no display: decoding needs none) and reads its result.
LoadResult loadWithProbe(const std::string& folder, const std::string& path) {
    LoadResult result;
    std::string resultPath = folder + "/result.bin";
    ProgramOptions options = testProgramOptions("image_probe");
    options.workdir = folder;
    options.args = {path, resultPath};
    result.run = runProgram(options, "", 60);

    std::ifstream in(resultPath, std::ios::binary);
    std::string header;
    if (!std::getline(in, header)) {
        return result;
    }
    result.written = true;
    std::istringstream words(header);
    std::string word;
    words >> word;
    if (word == "image") {
        result.image = true;
        words >> result.width >> result.height >> result.format;
        result.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return result;
}

} // namespace

// Names a case by its fixture in test listings.
void PrintTo(const PictureFixture& fixture, std::ostream* os) {
    *os << fixture.name;
}

namespace {

class ImageLoad : public ::testing::TestWithParam<PictureFixture> {
  protected:
    void SetUp() override {
        folder = makeTempFolder("tarn-pictures");
        ASSERT_FALSE(folder.empty());
    }
    std::string folder;
};

} // namespace

TEST_P(ImageLoad, GivesTheTightlyPackedRgbBlockOrNoImage) {
    const PictureFixture& fixture = GetParam();
    std::string path = folder + "/" + fixtureFileName(fixture);
    ASSERT_TRUE(writeFixture(fixture, path));
    LoadResult result = loadWithProbe(folder, path);

    EXPECT_EQ(result.run.exitCode, 0) << result.run.err;
    EXPECT_EQ(result.run.out, "");
    ASSERT_TRUE(result.written);
    if (fixtureGivesNoImage(fixture)) {
        EXPECT_FALSE(result.image);
        return;
    }
    ASSERT_TRUE(result.image);
    EXPECT_EQ(result.width, fixture.width);
    EXPECT_EQ(result.height, fixture.height);
    EXPECT_EQ(result.format, fixture.channels == 4 ? (unsigned)GL_RGBA : (unsigned)GL_RGB);

    std::vector<unsigned char> expected = fixturePixels(fixture);
    ASSERT_EQ(result.pixels.size(), expected.size());
    int tolerance = fixtureTolerance(fixture);
    int bad = 0;
    for (int y = 0; y < fixture.height; y++) {
        // JPEG bands blur a little into each other: probe rows away from their edges.
        if (tolerance > 0 && (y % 16 < 3 || y % 16 > 12)) {
            continue;
        }
        for (int x = 0; x < fixture.width; x++) {
            for (int c = 0; c < fixture.channels; c++) {
                size_t at = ((size_t)y * fixture.width + x) * fixture.channels + c;
                if (abs(result.pixels[at] - expected[at]) > tolerance && bad++ < 5) {
                    ADD_FAILURE() << "texel (" << x << ", " << y << ") channel " << c
                                  << ": expected " << (int)expected[at] << " within " << tolerance
                                  << ", got " << (int)result.pixels[at];
                }
            }
        }
    }
    EXPECT_EQ(bad, 0);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ImageLoad, ::testing::ValuesIn(pictureFixtures()),
                         [](const ::testing::TestParamInfo<PictureFixture>& info) {
                             return std::string(info.param.name);
                         });
