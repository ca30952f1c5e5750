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
        ASSERT_EQ(access((s390xBuild + "/cmake/programs").c_str(), X_OK), 0)
            << "no s390x build in " << s390xBuild << ": run scripts/s390x.sh first";
    }

    // Runs the program from workdir with the probe saving frame n and holding Escape after
    // it; the program must end with 0 and print what the table allows. Reads that frame.
    void frameOf(const std::string& name, ProgramOptions options, const std::string& workdir,
                 long n, Frame* frame) {
        options.workdir = workdir;
        options.env.push_back({"TARN_PROBE_FRAMES", std::to_string(n)});
        options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", std::to_string(n)});
        ProgramRun run = runProgram(options, server.display, 200);
        ASSERT_FALSE(run.timedOut) << options.path;
        ASSERT_EQ(run.exitCode, 0) << options.path << ": " << run.err;
        EXPECT_TRUE(printsAsTheTableSays(programNamed(name), run.out)) << options.path;
        ASSERT_TRUE(loadProbeFrame(run.dir, n, frame)) << options.path;
    }

    // Frame n of the program on this build and on the s390x build, both started in workdir
    // (empty: this build's folder of the program), so that they open the same picture files.
    void bothFrames(const std::string& name, const std::string& workdir, long n, Frame* here,
                    Frame* s390x) {
        ProgramOptions local = programOptions(name);
        std::string folder = workdir;
        if (folder.empty()) {
            folder = local.path.substr(0, local.path.rfind('/'));
        }
        ASSERT_NO_FATAL_FAILURE(frameOf(name, local, folder, n, here));
        ASSERT_NO_FATAL_FAILURE(
            frameOf(name, s390xProgramOptions(name, s390xBuild), folder, n, s390x));
    }

    // Expects the s390x frame to agree with this build's within tolerance on every channel,
    // keeping both frames for a look when it does not.
    void expectAgree(const std::string& name, const Frame& s390x, const Frame& here,
                     int tolerance) {
        ::testing::AssertionResult same =
            framesAgree(s390x, here, FrameCompare::Channels, tolerance);
        if (!same) {
            saveFrame(::testing::TempDir() + name + "-s390x.ppm", s390x);
            saveFrame(::testing::TempDir() + name + "-x86_64.ppm", here);
        }
        EXPECT_TRUE(same) << "frames saved in " << ::testing::TempDir();
    }
};

// The channel tolerance of a program's frame. llvmpipe compiles the same shading for both
// machines, so the quads come out alike but for rounding (observed: equal). The teapot's
// lighting and its mipmapped texture take other code paths on x86-64 (its vector units): its
// pixels differ by a few levels all over the textured surface (observed: at most 6), while its
// outline and the black around it agree.
static int frameTolerance(const TarnProgramInfo& program) {
    return std::string(program.name) == "teapot_scene" ? 8 : 1;
}

class S390xStill : public S390x, public ::testing::WithParamInterface<TarnProgramInfo> {};

// Each program's still frame (the one its pictures show; a moving program's after its
// animation has run that many frames) on the s390x build is this build's.
TEST_P(S390xStill, ShowsTheStillFrameOfTheX86Build) {
    const TarnProgramInfo& program = GetParam();
    Frame here, s390x;
    ASSERT_NO_FATAL_FAILURE(bothFrames(program.name, "", program.stillFrame, &here, &s390x));
    expectAgree(program.name, s390x, here, frameTolerance(program));
}

INSTANTIATE_TEST_SUITE_P(Programs, S390xStill, ::testing::ValuesIn(allPrograms()), programCaseName);

// A CMYK JPEG in place of the tulip: SDL_image gives its surface masks in the machine's byte
// order, and the picture must still show in its colours, as on this build (texel for texel,
// under the nearest filter).
TEST_F(S390x, ShowsACmykPictureInItsColours) {
    std::string folder = makeTempFolder("tarn-pictures");
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(writeFixture(pictureFixture("jpeg_cmyk_9x48"), folder + "/tulip.png"));
    Frame here, s390x;
    ASSERT_NO_FATAL_FAILURE(bothFrames("picture_quad", folder, 1, &here, &s390x));
    expectAgree("picture_quad-cmyk", s390x, here, 1);
}
