// tarnLoadImage: the record and its tightly packed R, G, B(A) block for every kind of picture,
// no image (and nothing printed) for other depths and oversized pictures, and the decoder's
// error on one line with status 1 for a file it cannot decode.
#include "picture_fixtures.h"
#include "picture_write.h"
#include "program_run.h"
#include "temp_folder.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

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

// What stands at the path given to tarnLoadImage.
enum class PathKind { Absent, File, Directory, Fifo, Device, NoName };

struct UndecodableCase {
    const char* name;
    PathKind kind;
    const char* file;     // in the test's folder
    const char* contents; // of a file
    bool unopenable;      // reported as a file that cannot be opened, naming the path
};

void PrintTo(const UndecodableCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageLoadFailure : public ::testing::TestWithParam<UndecodableCase> {};

TEST_P(ImageLoadFailure, PrintsTheDecoderErrorOnOneLineAndEndsWithOne) {
    std::string folder = makeTempFolder("tarn-pictures");
    ASSERT_FALSE(folder.empty());
    const UndecodableCase& c = GetParam();
    std::string path = folder + "/" + c.file;
    switch (c.kind) {
    case PathKind::File:
        std::ofstream(path, std::ios::binary) << c.contents;
        break;
    case PathKind::Directory:
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        break;
    case PathKind::Fifo: // no writer: opening it to read would wait for one
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
    case PathKind::Device:
        path = "/dev/zero";
        break;
    case PathKind::NoName:
        path = "--no-file";
        break;
    case PathKind::Absent:
        break;
    }
    LoadResult result = loadWithProbe(folder, path);

    EXPECT_FALSE(result.run.timedOut);
    EXPECT_EQ(result.run.exitCode, 1) << result.run.err;
    EXPECT_FALSE(result.written) << "tarnLoadImage returned";
    // One line: some text, then the one newline that ends it.
    ASSERT_GE(result.run.out.size(), 2u);
    EXPECT_EQ(result.run.out.find('\n'), result.run.out.size() - 1) << result.run.out;
    if (c.kind == PathKind::NoName) {
        EXPECT_EQ(result.run.out, "Couldn't open (no file name)\n");
    } else if (c.unopenable) {
        EXPECT_EQ(result.run.out, "Couldn't open " + path + "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageLoadFailure,
    ::testing::Values(
        UndecodableCase{"missing", PathKind::Absent, "absent.png", nullptr, true},
        UndecodableCase{"not_a_picture", PathKind::File, "text.png", "this is no picture at all\n",
                        false},
        UndecodableCase{"truncated_png", PathKind::File, "cut.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
                        false},
        UndecodableCase{"directory", PathKind::Directory, "folder.png", nullptr, true},
        UndecodableCase{"fifo_without_writer", PathKind::Fifo, "pipe.png", nullptr, true},
        UndecodableCase{"device", PathKind::Device, "", nullptr, true},
        UndecodableCase{"null_file_name", PathKind::NoName, "", nullptr, true}),
    [](const ::testing::TestParamInfo<UndecodableCase>& info) {
        return std::string(info.param.name);
    });

// Pictures of 32-bit pixels whose bit count a signed 32-bit integer cannot hold.
struct OversizeCase {
    const char* name;
    int width, height;
};

void PrintTo(const OversizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ImageLoadSize : public ::testing::TestWithParam<OversizeCase> {};

TEST_P(ImageLoadSize, GivesNoImage) {
    const OversizeCase& c = GetParam();
    std::string folder = makeTempFolder("tarn-pictures");
    ASSERT_FALSE(folder.empty());
    std::string path = folder + "/large.png";
    ASSERT_TRUE(writeBlankPng(path, c.width, c.height, 4));
    LoadResult result = loadWithProbe(folder, path);

    EXPECT_EQ(result.run.exitCode, 0) << result.run.err;
    EXPECT_EQ(result.run.out, "");
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(result.image);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageLoadSize,
    ::testing::Values(
        // 8192 x 8192: 2^31 bits, one more than a signed 32-bit count holds.
        OversizeCase{"two_to_the_31_bits", 8192, 8192},
        // 16383 x 8193: 2^32 + 262112 bits, which 32-bit arithmetic wraps round to a block of
        // 32764 bytes for a picture of 512 MiB (16383 is the widest 32-bit row SDL holds).
        OversizeCase{"two_to_the_32_bits", 16383, 8193}),
    [](const ::testing::TestParamInfo<OversizeCase>& info) {
        return std::string(info.param.name);
    });
