// Closed standard streams: a program started with standard output or standard error closed
// (not redirected) draws its frames and ends on Escape with status 0, whatever it writes to
// the closed stream at every frame, and a picture whose warning goes to standard error is shown.
#include "picture_fixtures.h"
#include "xvfb_test.h"

#include <fstream>
#include <sstream>

namespace {

struct StreamCase {
    const char* name;
    const char* closing; // the shell's redirections for the program ("" for none)
    bool outOpen, errOpen;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

const StreamCase streamCases[] = {
    {"BothOpen", "", true, true},
    {"ErrorClosed", "2>&-", true, false},
    {"OutputClosed", ">&-", false, true},
    {"BothClosed", ">&- 2>&-", false, false},
};

// Options that start path through the shell with the case's streams closed, in folder.
ProgramOptions throughShell(const std::string& path, const StreamCase& c,
                            const std::string& folder) {
    ProgramOptions options;
    options.path = "/bin/sh";
    options.args = {"-c", std::string("exec \"$0\" ") + c.closing, path};
    options.workdir = folder;
    return options;
}

std::string folderOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

class ClosedStreams : public XvfbFolderTest, public ::testing::WithParamInterface<StreamCase> {};

// stream_probe writes a GL error line to standard output and a line to standard error at
// every frame.
TEST_P(ClosedStreams, AProgramThatWritesEveryFrameStillEndsOnEscape) {
    const StreamCase& c = GetParam();
    std::string path = testProgramPath("stream_probe");
    ProgramOptions options = throughShell(path, c, folderOf(path));
    // 150 frames: more than stdio's buffer of standard output holds, so it is written out.
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "150"});
    ProgramRun run = runProgram(options, server.display, 30);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GE(probeSwaps(run), 151);
    if (c.outOpen) {
        EXPECT_NE(run.out.find("tarnSwapBuffer reported an OpenGL Error: 1280\n"),
                  std::string::npos);
    }
    if (c.errOpen) {
        EXPECT_NE(run.err.find("frame 150\n"), std::string::npos) << run.err;
    }
}

// Writes a PNG with a transparency chunk (tRNS, the one ancillary chunk the decoder is given)
// whose checksum is wrong after its header: libpng warns about it on standard error, drops it
// and decodes the picture.
bool writeWarningPng(const std::string& path) {
    if (!writeFixture(pictureFixture("png_rgb_8x4"), path)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string png = bytes.str();
    // Signature (8) and the header chunk (4 + 4 + 13 + 4), then the transparency chunk: its
    // length, "tRNS", one colour of three 16-bit samples and a checksum of zeros.
    std::string chunk("\0\0\0\6tRNS\0\1\0\2\0\3\0\0\0\0", 18);
    png.insert(33, chunk);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << png;
    return out.good();
}

TEST_P(ClosedStreams, APictureThatMakesTheDecoderWarnIsShown) {
    const StreamCase& c = GetParam();
    ASSERT_TRUE(writeWarningPng(folder + "/tulip.png"));
    ProgramOptions options = throughShell(programPath("picture_quad"), c, folder);
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "10"});
    ProgramRun run = runProgram(options, server.display, 30);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GE(probeSwaps(run), 11);
    if (c.errOpen) {
        EXPECT_NE(run.err.find("CRC error"), std::string::npos) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStreams, ::testing::ValuesIn(streamCases),
                         [](const ::testing::TestParamInfo<StreamCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
