// Picture files as a hostile user makes them, and how picture_quad and tarnLoadImage end:
// headers that ask for gigabytes (refused from the header, in little memory), files that cannot
// be opened for a reason the system names, and a pixel block that cannot be allocated.
#include "picture_fixtures.h"
#include "picture_write.h"
#include "xvfb_test.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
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
