// The web build (scripts/web.sh) in headless Chromium against the desktop programs: frame N of
// each page's canvas beside frame N taken by the frame probe from the desktop program, Escape
// ending the loop with the page saying so, the fatal-error box and a missing picture shown on
// the page, and nothing on the console but emscripten's own emulation notices. Every program of
// the program table is checked. A new case is a TEST here, or in a file of its own
// (tests/web/CMakeLists.txt), built from web_run.h.
#include "picture_fixtures.h"
#include "program_table.h"
#include "web_run.h"

namespace {

// How a program's page frame is compared with its desktop frame.
struct WebCase {
    TarnProgramInfo program;
    long frame;
    FrameCompare compare;
    int tolerance;
};

// What docs/web.md promises of a page's frame, by what the table says of the program. A
// program that moves is compared at frame 60 by its outline: the emulation splits a turned quad
// into two triangles along another diagonal than Mesa's (the split is the implementation's), so
// colours differ inside, and it lights the teapot with its own shader; outlines may differ only
// on the edges, by at most 20 pixels (8 to 16 when measured). A still program is compared at
// frame 10, pixel by pixel: its colours within one level (another rasteriser rounds
// interpolated colours otherwise: shaded_quad's 208 pixels by 1 when measured); and where it
// shows pictures, each pixel within 8 levels of the desktop's pixel or one of its neighbours:
// the browser decodes a picture itself, premultiplying alpha (a picture with an alpha channel
// comes back up to 7 levels off), filters it with weights of its own (up to 3 levels off under
// GL_LINEAR), and under GL_NEAREST magnification may pick the neighbouring texel at a texel's
// edge (WebPictureTest checks every texel of an RGB picture whose texels each cover many pixels
// exactly).
WebCase webCaseOf(const TarnProgramInfo& program) {
    if (programMoves(program)) {
        return {program, 60, FrameCompare::Outline, 20};
    }
    if (programHasPictures(program)) {
        return {program, 10, FrameCompare::Neighbours, 8};
    }
    return {program, 10, FrameCompare::Channels, 1};
}

std::vector<WebCase> webCases() {
    std::vector<WebCase> cases;
    for (const TarnProgramInfo& program : allPrograms()) {
        cases.push_back(webCaseOf(program));
    }
    return cases;
}

// Names a case by its program in test listings.
void PrintTo(const WebCase& c, std::ostream* os) {
    *os << c.program.name;
}

class WebFrameTest : public XvfbTest, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebFrameTest, FrameMatchesTheDesktop) {
    const WebCase& c = GetParam();
    ProgramRun native;
    Frame nativeFrame;
    ASSERT_NO_FATAL_FAILURE(
        desktopFrame(server, "", c.program.name, c.frame, &native, &nativeFrame));

    WebRun web = runPage(std::string(c.program.name) + ".html?hold=" + std::to_string(c.frame));
    ASSERT_TRUE(web.ran && web.hasFrame) << web.log;
    EXPECT_EQ(web.values["frames"], std::to_string(c.frame + 1)) << "frames drawn";
    EXPECT_EQ(web.values["focused"], "1") << "the canvas has the keyboard focus";
    EXPECT_TRUE(framesAgree(web.frame, nativeFrame, c.compare, c.tolerance));
    expectQuietConsole(web);
    if (HasFailure()) {
        saveFrame(native.dir + "/web-frame.ppm", web.frame);
        ADD_FAILURE() << "frames kept in " << native.dir;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, WebFrameTest, ::testing::ValuesIn(webCases()),
                         [](const ::testing::TestParamInfo<WebCase>& info) {
                             return std::string(info.param.program.name);
                         });

class WebPictureTest : public XvfbFolderTest {};

// Every texel of a small odd-width RGB picture, shown by the page in place of "tulip.png",
// equals the desktop program's frame with the same picture.
TEST_F(WebPictureTest, PictureQuadTexelsMatchTheDesktop) {
    const PictureFixture& fixture = pictureFixture("png_rgb_7x5");
    std::string picture = folder + "/" + fixtureFileName(fixture);
    ASSERT_TRUE(writeFixture(fixture, picture));
    ASSERT_TRUE(writeFixture(fixture, folder + "/tulip.png"));
    ProgramRun native;
    Frame nativeFrame;
    ASSERT_NO_FATAL_FAILURE(desktopFrame(server, folder, "picture_quad", 5, &native, &nativeFrame));

    WebRun web = runPage("picture_quad.html?hold=5&picture=" + fixtureFileName(fixture),
                         {"--file", picture});
    ASSERT_TRUE(web.ran && web.hasFrame) << web.log;
    EXPECT_TRUE(framesAgree(web.frame, nativeFrame, FrameCompare::Exact, 0));
    // The centre of the top-left texel, in window coordinates (origin lower left).
    std::vector<unsigned char> pixels = fixturePixels(fixture);
    EXPECT_TRUE(pixelNear(web.frame, 64 + 36, 432 - 38, Rgb{pixels[0], pixels[1], pixels[2]}, 0));
    expectQuietConsole(web);
}

// Holding Escape ends the loop: no frame after it, status 0, and the page says that the
// program ended and how to run it again.
TEST(WebPageTest, EscapeEndsTheProgramAndThePageSaysSo) {
    WebRun web = runPage("turning_quad.html", {"--escape-after", "5"});
    ASSERT_TRUE(web.ran) << web.log;
    EXPECT_EQ(web.values["exit"], "0");
    EXPECT_EQ(web.values["frames"], web.values["frames_at_exit"]) << "frames after the end";
    EXPECT_GE(atoi(web.values["frames"].c_str()), 5);
    EXPECT_NE(web.values["status"].find("turning_quad ended"), std::string::npos)
        << web.values["status"];
    EXPECT_NE(web.values["status"].find("Reload the page to run it again"), std::string::npos)
        << web.values["status"];
    expectQuietConsole(web);
}

// Without WebGL the page shows the fatal-error box's caption and message, and the program ends
// with status 1, as the desktop does without a context.
TEST(WebPageTest, NoWebGLShowsTheErrorBoxOnThePage) {
    WebRun web = runPage("indexed_quad.html", {"--no-webgl"});
    ASSERT_TRUE(web.ran) << web.log;
    EXPECT_EQ(web.values["exit"], "1");
    EXPECT_EQ(web.values["frames"], "0");
    EXPECT_EQ(web.values["message"].rfind("TARN encountered a critical_error:\n"
                                          "Window creation failed: ",
                                          0),
              0u)
        << web.values["message"];
}

class WebMissingPicture : public ::testing::TestWithParam<TarnProgramInfo> {};

// A missing picture: the decoder's line on the page and on the console, status 1, no frame.
TEST_P(WebMissingPicture, ShowsTheDecodersLine) {
    const std::string picture = firstPicture(GetParam());
    WebRun web = runPage(std::string(GetParam().name) + ".html?remove=" + picture);
    ASSERT_TRUE(web.ran) << web.log;
    EXPECT_EQ(web.values["exit"], "1");
    EXPECT_EQ(web.values["frames"], "0");
    const std::string line = "Cannot find preloaded image /" + picture;
    EXPECT_NE(web.values["output"].find(line), std::string::npos) << web.values["output"];
    bool onConsole = false;
    for (const std::string& l : web.console) {
        onConsole |= l.find(line) != std::string::npos;
    }
    EXPECT_TRUE(onConsole) << joined(web.console);
}

// Every program that opens pictures, with its first picture removed from its page's files.
INSTANTIATE_TEST_SUITE_P(Pictures, WebMissingPicture,
                         ::testing::ValuesIn(programsWhere(programHasPictures)), programCaseName);

} // namespace
