// Faults put to running programs, and how each program ends: the X server going away, picture
// files that are not what picture_quad expects, and a flood of input events. The faults that
// other tests already cover are listed in the README's faults table.
#include "picture_fixtures.h"
#include "picture_write.h"
#include "program_table.h"
#include "xvfb_test.h"

#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

namespace {

double secondsSince(const timespec& start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) * 1e-9;
}

// True when some process of the group still exists.
bool groupAlive(pid_t group) {
    return kill(-group, 0) == 0;
}

} // namespace

// The X server killed under a running program.
class XServerGone : public XvfbTest, public ::testing::WithParamInterface<int> {};

// Within a fraction of a second is counted in the program's own frames, however slowly a loaded
// machine runs them: none is presented once the server is gone, but the one in flight. (The
// probe writes its record from the exit that Xlib's handler calls, which does not always come
// to it; without a record only the end itself is checked.)
TEST_P(XServerGone, ProgramEndsWithOneAndXlibsLineAndLeavesNothing) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    ProgramOptions options = programOptions("indexed_quad");
    options.env.push_back({"TARN_PROBE_TIMES", "1"});
    ASSERT_TRUE(startProgram(options, server.display, &run));
    XWindowFacts window;
    ASSERT_TRUE(waitForWindowOn(server.display, programCaption("indexed_quad"), 30, &window));
    usleep(300000);
    ASSERT_TRUE(programRunning(&run));

    // Ending is measured in the program's own processor time, which a loaded machine does not
    // stretch: less than it took to start and draw until now. A program that kept trying (a
    // busy loop) goes over; one that waited for a server that never comes back reaches the
    // time limit, which is only there for that.
    double before = programCpuSeconds(run);
    ASSERT_GT(before, 0.0);
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    kill(server.pid, GetParam());
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
    waitProgram(&run, 120); // a guard against a hang, not a limit
    double ending = run.cpuSeconds - before;
    RecordProperty("seconds", std::to_string(secondsSince(start)));
    RecordProperty("cpu_seconds_before", std::to_string(before));
    RecordProperty("cpu_seconds_ending", std::to_string(ending));

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal << "; " << run.err;
    EXPECT_LT(ending, before) << "processor seconds: " << before << " to start and draw, " << ending
                              << " to end";
    // The probe may not write its record on Xlib's way out; when it does, at most the frame in
    // flight was presented after the server went.
    long long killedAt = (long long)start.tv_sec * 1000000000LL + start.tv_nsec;
    long after = 0;
    for (long long presented : probeTimes(run)) {
        after += presented > killedAt ? 1 : 0;
    }
    EXPECT_LE(after, 1) << "frames presented after the server was gone";
    // Xlib's own line, in one of its two wordings: a broken connection seen while reading, or a
    // failed write (the layer over SDL2 writes first).
    bool xlibLine = run.err.find("X connection to " + server.display + " broken") == 0 ||
                    run.err.find("XIO:  fatal IO error") == 0;
    EXPECT_TRUE(xlibLine) << run.err;
    EXPECT_NE(run.err.find(server.display), std::string::npos) << run.err;
    EXPECT_FALSE(groupAlive(run.pid)) << "a process of the program outlived it";
}

INSTANTIATE_TEST_SUITE_P(Signals, XServerGone, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Kill");
                         });

namespace {

// What stands at "tulip.png" in picture_quad's folder.
enum class Picture { ZeroBytes, Directory, Fifo, Truncated, HugeHeader, Fixture, Blank };

struct PictureCase {
    const char* name;
    Picture picture;
    const char* fixture; // Picture::Fixture
    int size, channels;  // Picture::Blank: size x size pixels of 3 or 4 channels
    int exitCode;        // 0: the picture is shown and Escape ends the program
    const char* line;    // the one line on standard output ("" with status 0)
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

// Copies the first half of the program's own tulip.png.
bool writeTruncated(const std::string& path) {
    std::string tulip = programPath("picture_quad");
    tulip = tulip.substr(0, tulip.rfind('/')) + "/tulip.png";
    std::ifstream in(tulip, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string whole = bytes.str();
    std::ofstream out(path, std::ios::binary);
    out << whole.substr(0, whole.size() / 2);
    return whole.size() > 100 && out.good();
}

// A 1 x 1 PNG whose header, with a valid checksum, claims 100000 x 100000 pixels.
bool writeHugeHeader(const std::string& path) {
    if (!writeBlankPng(path, 1, 1, 3)) {
        return false;
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4) ... then the CRC of
    // type and data (17 bytes) at offset 29.
    unsigned char chunk[17];
    file.seekg(12);
    file.read((char*)chunk, sizeof chunk);
    const unsigned char huge[4] = {0x00, 0x01, 0x86, 0xA0}; // 100000, big-endian
    memcpy(chunk + 4, huge, 4);
    memcpy(chunk + 8, huge, 4);
    unsigned long crc = crc32(0, chunk, sizeof chunk);
    unsigned char crcBytes[4] = {(unsigned char)(crc >> 24), (unsigned char)(crc >> 16),
                                 (unsigned char)(crc >> 8), (unsigned char)crc};
    file.seekp(12);
    file.write((const char*)chunk, sizeof chunk);
    file.write((const char*)crcBytes, 4);
    return file.good();
}

const char* const noImageLine =
    "tulip.png gave no image: not 24 or 32 bits per pixel, or 2^31 bits or more\n";

class PictureFault : public XvfbFolderTest, public ::testing::WithParamInterface<PictureCase> {};

} // namespace

TEST_P(PictureFault, EndsAsTheTableSays) {
    const PictureCase& c = GetParam();
    std::string path = folder + "/tulip.png";
    switch (c.picture) {
    case Picture::ZeroBytes:
        ASSERT_TRUE(std::ofstream(path).good());
        break;
    case Picture::Directory:
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
        break;
    case Picture::Fifo: // no writer: opening it to read would wait for one
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        break;
    case Picture::Truncated:
        ASSERT_TRUE(writeTruncated(path));
        break;
    case Picture::HugeHeader:
        ASSERT_TRUE(writeHugeHeader(path));
        break;
    case Picture::Fixture:
        ASSERT_TRUE(writeFixture(pictureFixture(c.fixture), path));
        break;
    case Picture::Blank:
        ASSERT_TRUE(writeBlankPng(path, c.size, c.size, c.channels));
        break;
    }
    ProgramOptions options = programOptions("picture_quad");
    options.workdir = folder;
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "2"});
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    ProgramRun run = runProgram(options, server.display, 60);
    double seconds = secondsSince(start);
    RecordProperty("peak_kilobytes", std::to_string(run.peakKilobytes));
    RecordProperty("seconds", std::to_string(seconds));

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, c.exitCode) << "signal " << run.signal << "; " << run.err;
    EXPECT_EQ(run.out, c.line);
    if (c.exitCode == 0) {
        EXPECT_GE(probeSwaps(run), 3);
    } else {
        EXPECT_EQ(probeSwaps(run), 0);
    }
    if (c.picture == Picture::Blank) {
        // The decoded surface, the image's block and the texture: a few hundred MiB, under 1 GiB.
        std::cout << c.name << ": peak resident memory " << run.peakKilobytes / 1024 << " MiB\n";
        EXPECT_LT(run.peakKilobytes, 1024L * 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFault,
    ::testing::Values(
        PictureCase{"zero_bytes", Picture::ZeroBytes, nullptr, 0, 0, 1,
                    "tulip.png is not a PNG, JPEG, BMP or TGA picture\n"},
        PictureCase{"directory", Picture::Directory, nullptr, 0, 0, 1, "Couldn't open tulip.png\n"},
        PictureCase{"fifo_without_writer", Picture::Fifo, nullptr, 0, 0, 1,
                    "Couldn't open tulip.png\n"},
        PictureCase{"truncated", Picture::Truncated, nullptr, 0, 0, 1,
                    "Error reading the PNG file.\n"},
        PictureCase{"huge_header", Picture::HugeHeader, nullptr, 0, 0, 1, noImageLine},
        PictureCase{"sixteen_bit", Picture::Fixture, "png16_rgb_5x3", 0, 0, 0, ""},
        PictureCase{"rgb_8192", Picture::Blank, nullptr, 8192, 3, 0, ""},
        PictureCase{"rgba_8192", Picture::Blank, nullptr, 8192, 4, 1, noImageLine}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

// 10,000 input events with all three callbacks registered (input_probe's flood).
class InputFlood : public XvfbTest {};

TEST_F(InputFlood, EveryEventReachesItsCallbackAndTheProgramEndsCleanly) {
    ProgramOptions options = testProgramOptions("input_probe");
    options.args = {"flood"};
    ProgramRun run = runProgram(options, server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    long keys = -1, buttons = -1, motions = -1, frames = -1;
    int down = -1;
    size_t at = run.out.find("keys ");
    ASSERT_NE(at, std::string::npos) << run.out;
    ASSERT_EQ(sscanf(run.out.c_str() + at, "keys %ld buttons %ld motions %ld frames %ld down a %d",
                     &keys, &buttons, &motions, &frames, &down),
              5)
        << run.out;
    EXPECT_EQ(buttons, 4000);
    EXPECT_EQ(motions, 2000);
    EXPECT_EQ(frames, 101);
    EXPECT_EQ(down, 0);
    if (sdl12CompatDir() != nullptr) {
        // The layer over SDL2 merges key events that arrive faster than a keyboard makes them
        // (thousands a second, all stamped with the same time): some reach the callback.
        EXPECT_GT(keys, 0);
    } else {
        EXPECT_EQ(keys, 4000);
    }
}
