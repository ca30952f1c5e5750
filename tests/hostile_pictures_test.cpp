// The hostile picture files of tests/fixtures/hostile, of kinds tarn does not decode, whose
// readers in SDL_image crash or never end: saved as tulip.png, each gives picture_quad's one line
// naming its kind and status 1, the picture refused by its first bytes before any reader runs.
#include "hostile_pictures.h"
#include "xvfb_test.h"

#include <chrono>

namespace {

// Runs picture_quad in the folder with no probe and returns the run and its time in seconds,
// killing it after limit seconds.
ProgramRun timedPictureQuad(const XServer& server, const std::string& folder, double limit,
                            double* seconds) {
    ProgramOptions options;
    options.path = programPath("picture_quad");
    options.workdir = folder;
    options.probe = false;
    auto start = std::chrono::steady_clock::now();
    ProgramRun run = runProgram(options, server.display, limit);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

class FuzzedPictures : public XvfbFolderTest,
                       public ::testing::WithParamInterface<HostilePicture> {};

} // namespace

// The limit is 10 s over ten times what the same start with no picture at all takes (the same
// line-and-exit path), so that a hang is caught by the kill and a slow machine is not taken for
// one.
TEST_P(FuzzedPictures, NamesTheKindAndEndsWithOne) {
    const HostilePicture& picture = GetParam();
    double missingSeconds = 0;
    ProgramRun missing = timedPictureQuad(server, folder, 60, &missingSeconds);
    ASSERT_EQ(missing.exitCode, 1) << missing.err;

    ASSERT_TRUE(copyHostilePicture(picture, folder + "/tulip.png"));
    double limit = 10 + 10 * missingSeconds, seconds = 0;
    ProgramRun run = timedPictureQuad(server, folder, limit, &seconds);
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("missing_picture_seconds", std::to_string(missingSeconds));
    EXPECT_FALSE(run.timedOut) << "still running after " << limit << " s";
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::string prefix = refusalPrefix("tulip.png", picture);
    EXPECT_EQ(run.out.compare(0, prefix.size(), prefix), 0) << run.out;
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Fuzzed, FuzzedPictures, ::testing::ValuesIn(hostilePictures()),
                         [](const ::testing::TestParamInfo<HostilePicture>& info) {
                             return hostilePictureName(info.param);
                         });
