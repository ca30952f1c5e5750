// The web build (scripts/web.sh) in headless Chromium against the desktop programs: frame N of
// each page's canvas beside frame N taken by the frame probe from the desktop program, Escape
// ending the loop with the page saying so, the fatal-error box and a missing picture shown on
// the page, and nothing on the console but emscripten's own emulation notices.
#include "picture_fixtures.h"
#include "xvfb_test.h"

#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

// What one page run saw (tests/web/capture.mjs writes it).
struct WebRun {
    bool ran = false;
    std::string log; // the capture's own output, for failures
    std::map<std::string, std::string> values;
    std::vector<std::string> console; // "TYPE TEXT"
    Frame frame;
    bool hasFrame = false;
};

// Undoes the capture's \n and \\ escapes.
std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[i + 1] == 'n' ? '\n' : text[i + 1];
            i++;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Opens PAGE (with its query) in headless Chromium; extra arguments go to capture.mjs.
WebRun runPage(const std::string& page, const std::vector<std::string>& extra = {}) {
    WebRun web;
    std::string file = std::string(TARN_WEB_SITE) + "/" + page.substr(0, page.find('?'));
    if (access(file.c_str(), R_OK) != 0) {
        web.log = "no " + file + ": run scripts/web.sh first";
        return web;
    }
    std::string out = makeTempFolder("tarn-web");
    ProgramOptions options;
    options.path = TARN_NODE;
    options.probe = false;
    options.args = {TARN_WEB_CAPTURE, TARN_WEB_SITE, page, out};
    options.args.insert(options.args.end(), extra.begin(), extra.end());
    options.env.push_back({"TARN_WEB_NODE_DIR", TARN_WEB_NODE_DIR});
    ProgramRun run = runProgram(options, "", 90);
    web.log = run.out + run.err;
    std::ifstream result(out + "/result.txt");
    std::string line;
    while (std::getline(result, line)) {
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : unescape(line.substr(space + 1));
        if (key == "console") {
            web.console.push_back(value);
        } else {
            web.values[key] = value;
        }
        web.ran = true;
    }
    web.hasFrame = loadFrame(out + "/frame.ppm", &web.frame);
    return web;
}

// The console lines that are not tolerated. Tolerated: emscripten's notices that its GL
// emulation is in use (printed at start-up, on standard error, so as console errors).
std::vector<std::string> untoleratedConsole(const WebRun& web) {
    std::vector<std::string> lines;
    for (const std::string& line : web.console) {
        bool notice = line.rfind("error WARNING: using emscripten GL ", 0) == 0;
        bool quiet = line.rfind("log ", 0) == 0 || line.rfind("info ", 0) == 0;
        if (!notice && !quiet) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += "  " + line + "\n";
    }
    return text;
}

// How two frames compare.
enum class Compare {
    Exact,      // every pixel equal
    Channels,   // every channel of every pixel within the tolerance
    Silhouette, // the covered pixels equal but for at most tolerance pixels on the edges
};

// True when the pixel shows something (the clear colour is black).
bool covered(const Frame& frame, int x, int y) {
    return brightness(pixelAt(frame, x, y)) > 16;
}

// True when some pixel next to (x, y) (8-neighbourhood) is covered differently in frame.
bool onEdge(const Frame& frame, int x, int y) {
    bool here = covered(frame, x, y);
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < frame.width && ny < frame.height &&
                covered(frame, nx, ny) != here) {
                return true;
            }
        }
    }
    return false;
}

::testing::AssertionResult framesAgree(const Frame& web, const Frame& native, Compare compare,
                                       int tolerance) {
    if (web.width != native.width || web.height != native.height) {
        return ::testing::AssertionFailure()
               << "web frame " << web.width << " x " << web.height << ", desktop " << native.width
               << " x " << native.height;
    }
    long differing = 0, offEdge = 0, coveredPixels = 0;
    std::ostringstream first;
    for (int y = 0; y < web.height; y++) {
        for (int x = 0; x < web.width; x++) {
            Rgb a = pixelAt(web, x, y), b = pixelAt(native, x, y);
            coveredPixels += covered(native, x, y) ? 1 : 0;
            bool differs;
            if (compare == Compare::Silhouette) {
                differs = covered(web, x, y) != covered(native, x, y);
                offEdge += differs && !onEdge(native, x, y) ? 1 : 0;
            } else {
                int limit = compare == Compare::Exact ? 0 : tolerance;
                differs =
                    abs(a.r - b.r) > limit || abs(a.g - b.g) > limit || abs(a.b - b.b) > limit;
            }
            if (differs && differing++ == 0) {
                first << "first at (" << x << ", " << y << "): web (" << a.r << ", " << a.g << ", "
                      << a.b << "), desktop (" << b.r << ", " << b.g << ", " << b.b << ")";
            }
        }
    }
    if (coveredPixels == 0) {
        return ::testing::AssertionFailure() << "the desktop frame shows nothing";
    }
    long allowed = compare == Compare::Silhouette ? tolerance : 0;
    if (differing > allowed || offEdge > 0) {
        return ::testing::AssertionFailure()
               << differing << " pixels differ (" << offEdge << " off the edges; allowed "
               << allowed << "); " << first.str();
    }
    return ::testing::AssertionSuccess() << differing << " edge pixels differ";
}

struct WebCase {
    const char* program;
    long frame;
    Compare compare;
    int tolerance;
};

// Why the tolerances: indexed_quad and buffered_quad rasterise one flat colour, exactly as
// Mesa does; shaded_quad's colours are interpolated by another rasteriser, which rounds some
// pixels one level apart (208 pixels by 1 when measured); the rotated quads are split into two
// triangles along another diagonal than Mesa's (the split is the implementation's), so their
// colours differ inside and only their outlines compare; the teapot is lit by the emulation's
// own shader, so its outline compares too. Outlines may differ only on the edges, by at most
// 20 pixels (8 to 16 when measured).
const WebCase webCases[] = {
    {"indexed_quad", 10, Compare::Exact, 0},       {"buffered_quad", 10, Compare::Exact, 0},
    {"shaded_quad", 10, Compare::Channels, 2},     {"spinning_quad", 60, Compare::Silhouette, 20},
    {"turning_quad", 60, Compare::Silhouette, 20}, {"ground_flyby", 60, Compare::Silhouette, 20},
    {"teapot_scene", 60, Compare::Silhouette, 20},
};

// Names a case by its program in test listings.
void PrintTo(const WebCase& c, std::ostream* os) {
    *os << c.program;
}

class WebFrameTest : public XvfbTest, public ::testing::WithParamInterface<WebCase> {};

TEST_P(WebFrameTest, FrameMatchesTheDesktop) {
    const WebCase& c = GetParam();
    std::string n = std::to_string(c.frame);
    ProgramRun native = runWithProbe(c.program, n, c.frame);
    ASSERT_EQ(native.exitCode, 0) << native.err;
    Frame nativeFrame;
    ASSERT_TRUE(loadProbeFrame(native.dir, c.frame, &nativeFrame));

    WebRun web = runPage(std::string(c.program) + ".html?hold=" + n);
    ASSERT_TRUE(web.ran && web.hasFrame) << web.log;
    EXPECT_EQ(web.values["frames"], std::to_string(c.frame + 1)) << "frames drawn";
    EXPECT_EQ(web.values["focused"], "1") << "the canvas has the keyboard focus";
    EXPECT_TRUE(framesAgree(web.frame, nativeFrame, c.compare, c.tolerance));
    EXPECT_TRUE(untoleratedConsole(web).empty()) << joined(untoleratedConsole(web));
    if (HasFailure()) {
        saveFrame(native.dir + "/web-frame.ppm", web.frame);
        ADD_FAILURE() << "frames kept in " << native.dir;
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, WebFrameTest, ::testing::ValuesIn(webCases),
                         [](const ::testing::TestParamInfo<WebCase>& info) {
                             return std::string(info.param.program);
                         });

class WebPictureTest : public XvfbFolderTest {};

// Every texel of a small odd-width RGB picture, shown by the page in place of "tulip.png",
// equals the desktop program's frame with the same picture.
TEST_F(WebPictureTest, PictureQuadTexelsMatchTheDesktop) {
    const PictureFixture& fixture = pictureFixture("png_rgb_7x5");
    std::string picture = folder + "/" + fixtureFileName(fixture);
    ASSERT_TRUE(writeFixture(fixture, picture));
    ASSERT_TRUE(writeFixture(fixture, folder + "/tulip.png"));

    ProgramOptions options;
    options.path = programPath("picture_quad");
    options.workdir = folder;
    options.env.push_back({"TARN_PROBE_FRAMES", "5"});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "5"});
    ProgramRun native = runProgram(options, server.display, 60);
    ASSERT_EQ(native.exitCode, 0) << native.err;
    Frame nativeFrame;
    ASSERT_TRUE(loadProbeFrame(native.dir, 5, &nativeFrame));

    WebRun web = runPage("picture_quad.html?hold=5&picture=" + fixtureFileName(fixture),
                         {"--file", picture});
    ASSERT_TRUE(web.ran && web.hasFrame) << web.log;
    EXPECT_TRUE(framesAgree(web.frame, nativeFrame, Compare::Exact, 0));
    // The centre of the top-left texel, in window coordinates (origin lower left).
    std::vector<unsigned char> pixels = fixturePixels(fixture);
    EXPECT_TRUE(pixelNear(web.frame, 64 + 36, 432 - 38, Rgb{pixels[0], pixels[1], pixels[2]}, 0));
    EXPECT_TRUE(untoleratedConsole(web).empty()) << joined(untoleratedConsole(web));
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
    EXPECT_TRUE(untoleratedConsole(web).empty()) << joined(untoleratedConsole(web));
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

// A missing picture: the decoder's line on the page and on the console, status 1, no frame.
TEST(WebPageTest, MissingPictureShowsTheDecodersLine) {
    WebRun web = runPage("picture_quad.html?remove=tulip.png");
    ASSERT_TRUE(web.ran) << web.log;
    EXPECT_EQ(web.values["exit"], "1");
    EXPECT_EQ(web.values["frames"], "0");
    const std::string line = "Cannot find preloaded image /tulip.png";
    EXPECT_NE(web.values["output"].find(line), std::string::npos) << web.values["output"];
    bool onConsole = false;
    for (const std::string& l : web.console) {
        onConsole |= l.find(line) != std::string::npos;
    }
    EXPECT_TRUE(onConsole) << joined(web.console);
}

} // namespace
