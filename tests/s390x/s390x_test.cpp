// The s390x build (scripts/s390x.sh), a big-endian machine's, under qemu-user on the test's own
// X server: the still frame of every program against this build's, both drawn by Mesa's
// llvmpipe, and a CMYK picture on the picture quad.
#include "frame_compare.h"
#include "picture_fixtures.h"
#include "program_table.h"
#include "xvfb_test.h"

#include <unistd.h>

static const std::string s390xBuild = TARN_S390X_DIR;

class S390x : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        ASSERT_EQ(access(s390xProgramOptions("indexed_quad", s390xBuild).path.c_str(), X_OK), 0)
            << "no s390x build in " << s390xBuild << ": run scripts/s390x.sh first";
    }

    // Runs a program with the probe saving frame n and holding Escape after it, from workdir
    // (empty: the program's own folder), and reads that frame.
    void frameOf(ProgramOptions options, const std::string& workdir, long n, Frame* frame) {
        options.workdir = workdir;
        options.env.push_back({"TARN_PROBE_FRAMES", std::to_string(n)});
        options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", std::to_string(n)});
        ProgramRun run = runProgram(options, server.display, 100);
        ASSERT_FALSE(run.timedOut) << options.path;
        ASSERT_EQ(run.exitCode, 0) << options.path << ": " << run.err;
        EXPECT_EQ(run.out, "") << options.path;
        ASSERT_TRUE(loadProbeFrame(run.dir, n, frame)) << options.path;
    }

    // The frame n of program name on this build and on the s390x build, both started in this
    // build's folder of the program, so that they open the same pictures.
    void bothFrames(const std::string& name, const std::string& workdir, long n, Frame* here,
                    Frame* s390x) {
        ProgramOptions local = programOptions(name);
        std::string folder = workdir.empty() ? local.path.substr(0, local.path.rfind('/')) : workdir;
        ASSERT_NO_FATAL_FAILURE(frameOf(local, folder, n, here));
        ASSERT_NO_FATAL_FAILURE(frameOf(s390xProgramOptions(name, s390xBuild), folder, n, s390x));
    }
};

class S390xStill : public S390x, public ::testing::WithParamInterface<TarnProgramInfo> {};

TEST_P(S390xStill, ShowsTheStillFrameOfTheX86Build) {
    const TarnProgramInfo& program = GetParam();
    Frame here, s390x;
    ASSERT_NO_FATAL_FAILURE(bothFrames(program.name, "", program.stillFrame, &here, &s390x));
    long maxDiff = 0;
    for (size_t i = 0; i < here.rgb.size(); i++) {
        maxDiff = std::max(maxDiff, (long)abs(here.rgb[i] - s390x.rgb[i]));
    }
    for (int t : {0, 1, 2, 4, 8, 16, 32, 64}) {
        printf("%s tol %d: %ld differ (max %ld)\n", program.name, t, differentPixels(here, s390x, t), maxDiff);
    }
    saveFrame(::testing::TempDir() + program.name + "-s390x.ppm", s390x);
    saveFrame(::testing::TempDir() + program.name + "-x86.ppm", here);
    EXPECT_TRUE(framesAgree(s390x, here, FrameCompare::Channels, 1));
    EXPECT_TRUE(framesAgree(s390x, here, FrameCompare::Outline, 200));
    EXPECT_TRUE(framesAgree(s390x, here, FrameCompare::Neighbours, 2));
}

INSTANTIATE_TEST_SUITE_P(Programs, S390xStill, ::testing::ValuesIn(allPrograms()),
                         programCaseName);
