// Picture files as a hostile user makes them, and how picture_quad and tarnLoadImage end:
// headers that ask for gigabytes (refused from the header, in little memory), files that cannot
// be opened for a reason the system names, a pixel block that cannot be allocated, pictures made
// to trouble a decoder (one table, each case beside a harmless twin where it has one), and a file
// changed while it is read.
#include "picture_fixtures.h"
#include "picture_write.h"
#include "xvfb_test.h"

#include <GL/gl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

const char* const noImageLine =
    "tulip.png gave no image: not 24 or 32 bits per pixel, or 2^31 bits or more\n";

struct BombCase {
    const char* name;
    PictureBomb bomb;
    long smallestBytes, largestBytes; // the file's size, to show what a few bytes ask for
};

void PrintTo(const BombCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureBombs : public XvfbFolderTest, public ::testing::WithParamInterface<BombCase> {};

// Runs picture_quad in the folder, Escape after two frames.
ProgramRun runPictureQuad(const XServer& server, const std::string& folder) {
    ProgramOptions options;
    options.path = programPath("picture_quad");
    options.workdir = folder;
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "2"});
    return runProgram(options, server.display, 60);
}

} // namespace

// The picture is never decoded: the program says it gave no image and ends, in the memory a
// window takes (decoding would take over 1 GiB).
TEST_P(PictureBombs, GiveNoImageFromTheHeaderInLittleMemory) {
    const BombCase& c = GetParam();
    std::string path = folder + "/tulip.png";
    ASSERT_TRUE(writePictureBomb(c.bomb, path));
    struct stat facts;
    ASSERT_EQ(stat(path.c_str(), &facts), 0);
    EXPECT_GE(facts.st_size, c.smallestBytes);
    EXPECT_LE(facts.st_size, c.largestBytes);

    ProgramRun run = runPictureQuad(server, folder);
    RecordProperty("peak_kilobytes", std::to_string(run.peakKilobytes));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal << "; " << run.err;
    EXPECT_EQ(run.out, noImageLine);
    EXPECT_EQ(probeSwaps(run), 0);
    std::cout << c.name << ": peak resident memory " << run.peakKilobytes / 1024 << " MiB\n";
    EXPECT_GT(run.peakKilobytes, 0);
    EXPECT_LT(run.peakKilobytes, 256L * 1024);

    // tarnLoadImage alone, with no window: no image, nothing printed, status 0.
    ProgramOptions options;
    options.path = testProgramPath("image_probe");
    options.workdir = folder;
    options.args = {path, folder + "/result.txt"};
    options.probe = false;
    ProgramRun probe = runProgram(options, "", 60);
    EXPECT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_EQ(probe.out, "");
    std::ifstream result(folder + "/result.txt");
    std::string line;
    EXPECT_TRUE(std::getline(result, line));
    EXPECT_EQ(line, "none");
    EXPECT_LT(probe.peakKilobytes, 64L * 1024);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, PictureBombs,
    ::testing::Values(BombCase{"jpeg_16383x43000", PictureBomb::Jpeg, 10000, 40000},
                      BombCase{"png_rgba_16383x16383", PictureBomb::Png, 500000, 8000000}),
    [](const ::testing::TestParamInfo<BombCase>& info) { return std::string(info.param.name); });

// What stands at tulip.png, and the line picture_quad ends with.
enum class Unopenable { Missing, SymlinkLoop, NotADirectory, NoPermission };

struct OpenCase {
    const char* name;
    Unopenable what;
    const char* line;
};

void PrintTo(const OpenCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureOpenFailure : public XvfbFolderTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(PictureOpenFailure, NamesTheSystemsReason) {
    const OpenCase& c = GetParam();
    std::string path = folder + "/tulip.png";
    switch (c.what) {
    case Unopenable::Missing:
        break;
    case Unopenable::SymlinkLoop:
        ASSERT_EQ(symlink("tulip.png", path.c_str()), 0);
        break;
    case Unopenable::NotADirectory: // a link through a plain file, as if it were a folder
        ASSERT_TRUE(std::ofstream(folder + "/plain").good());
        ASSERT_EQ(symlink("plain/tulip.png", path.c_str()), 0);
        break;
    case Unopenable::NoPermission:
        if (geteuid() == 0) {
            GTEST_SKIP() << "root reads a file whatever its permissions";
        }
        ASSERT_TRUE(writeFixture(pictureFixture("png_rgb_8x4"), path));
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
        break;
    }
    ProgramRun run = runPictureQuad(server, folder);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, c.line);
    EXPECT_EQ(probeSwaps(run), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, PictureOpenFailure,
    ::testing::Values(OpenCase{"missing", Unopenable::Missing, "Couldn't open tulip.png\n"},
                      OpenCase{"symlink_loop", Unopenable::SymlinkLoop,
                               "Couldn't open tulip.png: Too many levels of symbolic links\n"},
                      OpenCase{"not_a_directory", Unopenable::NotADirectory,
                               "Couldn't open tulip.png: Not a directory\n"},
                      OpenCase{"no_permission", Unopenable::NoPermission,
                               "Couldn't open tulip.png: Permission denied\n"}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// A picture whose pixel block cannot be allocated (the decoded surface could): picture_quad's
// line names memory. The block of a 999-pixel row is 2997 bytes a row, the surface's 3000, so
// only the block's allocation has the size that fails.
class PictureNoMemory : public XvfbFolderTest {};

TEST_F(PictureNoMemory, NamesMemory) {
    if (getenv("ASAN_OPTIONS") != nullptr) {
        GTEST_SKIP() << "the sanitizers' allocator cannot be stood in front of";
    }
    const int width = 999, height = 300;
    ASSERT_TRUE(writeBlankPng(folder + "/tulip.png", width, height, 3));
    ProgramOptions options;
    options.path = programPath("picture_quad");
    options.workdir = folder;
    options.probe = false;
    options.env.push_back({"LD_PRELOAD", TARN_FAIL_MALLOC_LIBRARY});
    options.env.push_back({"TARN_FAIL_MALLOC_SIZE", std::to_string(width * height * 3)});
    ProgramRun run = runProgram(options, server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "tulip.png gave no image: out of memory for its pixels\n");

    // The same picture with every allocation granted is shown.
    options.env.pop_back();
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "1"});
    options.probe = true;
    options.env.erase(options.env.begin());
    run = runProgram(options, server.display, 60);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
}

namespace {

// A picture made to trouble a decoder, or its harmless twin, and how picture_quad ends on it.
struct HostileCase {
    const char* name;
    HostilePicture picture;
    int exitCode;
    const char* line; // the whole of standard output; for a refusal with a count, its start
    const char* lineEnd = nullptr; // the line's end after the count, where it has one
    bool againstPlain = false;     // takes no more than twice the processor time of plain_png
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

class HostilePictures : public XvfbFolderTest, public ::testing::WithParamInterface<HostileCase> {};

// Runs picture_quad on the picture at tulip.png.
ProgramRun runOnPicture(const XServer& server, const std::string& folder, HostilePicture picture) {
    if (!writeHostilePicture(picture, folder + "/tulip.png")) {
        ADD_FAILURE() << "cannot write the picture";
    }
    return runPictureQuad(server, folder);
}

} // namespace

// Each ends as its row says, in bounded time and memory: a line and status 1 with no frame, or
// the picture shown and status 0 on Escape.
TEST_P(HostilePictures, EndAsTheTableSays) {
    const HostileCase& c = GetParam();
    ProgramRun run = runOnPicture(server, folder, c.picture);
    RecordProperty("peak_kilobytes", std::to_string(run.peakKilobytes));
    RecordProperty("cpu_seconds", std::to_string(run.cpuSeconds));
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, c.exitCode) << "signal " << run.signal << "; " << run.err;
    if (c.lineEnd == nullptr) {
        EXPECT_EQ(run.out, c.line);
    } else {
        // "START N END": N is the file's own count, over the limit.
        std::string start = c.line, end = c.lineEnd;
        ASSERT_EQ(run.out.compare(0, start.size(), start), 0) << run.out;
        ASSERT_GT(run.out.size(), start.size() + end.size()) << run.out;
        EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end) << run.out;
        std::string count =
            run.out.substr(start.size(), run.out.size() - start.size() - end.size());
        EXPECT_GT(atoi(count.c_str()), 100) << run.out;
    }
    if (c.exitCode == 0) {
        EXPECT_GE(probeSwaps(run), 3);
    } else {
        EXPECT_EQ(probeSwaps(run), 0);
    }
    // The decoder sees no text chunks: the 2.3 MB picture of 2.4 GB of text decodes in the
    // memory and time of the same picture without them; a chunk's length says nothing of the
    // time it takes.
    EXPECT_LT(run.peakKilobytes, 400L * 1024);
    if (c.againstPlain) {
        ProgramRun plain = runOnPicture(server, folder, HostilePicture::PlainPng);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        std::cout << c.name << ": " << run.cpuSeconds << " s of processor time, "
                  << run.peakKilobytes / 1024 << " MiB at most; without the chunks "
                  << plain.cpuSeconds << " s, " << plain.peakKilobytes / 1024 << " MiB\n";
        EXPECT_LT(run.cpuSeconds, 2 * plain.cpuSeconds);
        EXPECT_LT(run.cpuSeconds, 10.0);
        EXPECT_LT(run.peakKilobytes, plain.peakKilobytes + 64L * 1024);
    }
}

// The line of a kind tarn refuses.
#define TARN_REFUSED_LINE(kind)                                                                    \
    "tulip.png is a " kind " picture; tarn decodes PNG, JPEG, BMP and TGA\n"

INSTANTIATE_TEST_SUITE_P(
    Pictures, HostilePictures,
    ::testing::Values(
        // libpng is given zeros past the end, never the last bytes again.
        HostileCase{"cut_png", HostilePicture::CutPng, 1, "Error reading the PNG file.\n"},
        // A chunk that says it runs far past the end of the file ends where the file does.
        HostileCase{"long_idat_png", HostilePicture::LongIdatPng, 1,
                    "Error reading the PNG file.\n", nullptr, true},
        HostileCase{"text_bomb_png", HostilePicture::TextBombPng, 0, "", nullptr, true},
        HostileCase{"plain_png", HostilePicture::PlainPng, 0, ""},
        HostileCase{"many_scan_jpeg", HostilePicture::ManyScanJpeg, 1, "tulip.png is a JPEG of ",
                    " scans; tarn decodes at most 100\n"},
        HostileCase{"few_scan_jpeg", HostilePicture::FewScanJpeg, 0, ""},
        HostileCase{"wide_png", HostilePicture::WidePng, 1,
                    "tulip.png is 16384 pixels wide at 32 bits per pixel: a row of 65536 bytes, "
                    "over the 65535 bytes per row a surface holds\n"},
        HostileCase{"widest_png", HostilePicture::WidestPng, 0, ""},
        // SDL_image's BMP reader makes a surface whose format SDL cannot describe.
        HostileCase{"odd_depth_bmp", HostilePicture::OddDepthBmp, 1,
                    "tulip.png is a BMP of a depth no BMP has; tarn decodes BMP pictures of 1, 4, "
                    "8, 15, 16, 24 and 32 bits per pixel\n"},
        // Refused from its size, unread.
        HostileCase{"over_256_mib", HostilePicture::OverCapPng, 1,
                    "tulip.png is over 256 MiB, the largest picture file tarn reads\n"},
        HostileCase{"gif", HostilePicture::Gif, 1, TARN_REFUSED_LINE("GIF")},
        HostileCase{"xpm", HostilePicture::Xpm, 1, TARN_REFUSED_LINE("XPM")},
        HostileCase{"xcf", HostilePicture::Xcf, 1, TARN_REFUSED_LINE("XCF")},
        HostileCase{"pnm", HostilePicture::Pnm, 1, TARN_REFUSED_LINE("PNM")},
        HostileCase{"pcx", HostilePicture::Pcx, 1, TARN_REFUSED_LINE("PCX")},
        HostileCase{"lbm", HostilePicture::Lbm, 1, TARN_REFUSED_LINE("LBM")}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// A file changed while it loads: tarn reads it once and the header check and the decoder both
// read that one copy. The file is rewritten in place (rewrite_after_read) after the first read
// that gets its bytes, from an 8 x 4 picture into one whose header says 16383 x 16383; the image
// is still the 8 x 4 picture, and the file on disk is the other one by then.
class PictureSnapshot : public XvfbFolderTest {};

TEST_F(PictureSnapshot, AFileRewrittenWhileItLoadsIsNotReadAgain) {
    if (getenv("ASAN_OPTIONS") != nullptr) {
        GTEST_SKIP() << "the sanitizers' runtime must come first among the preloaded libraries";
    }
    const PictureFixture& fixture = pictureFixture("png_rgb_8x4");
    std::string path = folder + "/tulip.png", other = folder + "/other.png";
    ASSERT_TRUE(writeFixture(fixture, path));
    // The same bytes but for the header's sides, with the header's checksum made good again.
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char sides[8] = {0, 0, 0x3F, 0xFF, 0, 0, 0x3F, 0xFF};
    memcpy(&bytes[16], sides, 8);
    unsigned long crc = crc32(0, &bytes[12], 17);
    for (int i = 0; i < 4; i++) {
        bytes[29 + i] = (unsigned char)(crc >> (24 - 8 * i));
    }
    std::ofstream(other, std::ios::binary).write((const char*)bytes.data(), bytes.size());

    ProgramOptions options;
    options.path = testProgramPath("image_probe");
    options.workdir = folder;
    options.args = {path, folder + "/result.bin"};
    options.probe = false;
    options.env = {{"LD_PRELOAD", TARN_REWRITE_AFTER_READ_LIBRARY},
                   {"TARN_REWRITE_PATH", path},
                   {"TARN_REWRITE_WITH", other}};
    ProgramRun run = runProgram(options, "", 60);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");

    struct stat facts;
    EXPECT_EQ(stat((path + ".rewritten").c_str(), &facts), 0) << "the file was never read()";
    std::ifstream now(path, std::ios::binary);
    std::vector<unsigned char> onDisk((std::istreambuf_iterator<char>(now)),
                                      std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, bytes) << "the file was not rewritten";

    std::ifstream result(folder + "/result.bin", std::ios::binary);
    std::string header;
    ASSERT_TRUE(std::getline(result, header));
    EXPECT_EQ(header, "image 8 4 " + std::to_string(GL_RGB));
    std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(result)),
                                      std::istreambuf_iterator<char>());
    EXPECT_EQ(pixels, fixturePixels(fixture));
}
