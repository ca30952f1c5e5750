// OpenGL errors named at the program's line: gl_error_probe makes an erring call in every frame
// at a line the test finds in the probe's source (its "// error: SCENARIO" comment). With
// TARN_GL_DEBUG=1 each place gives one line on standard error, "FILE:LINE: CALL: ERROR_NAME:
// the driver's text", then counts of its repeats; without it, the first error of a run gives
// one hint. Standard output keeps the frame's line in both.
#include "text_file.h"
#include "xvfb_test.h"

#include <chrono>
#include <fstream>

namespace {

const std::string probeSource = TARN_GL_ERROR_PROBE_SOURCE;
const char* const modeLine = "tarn: OpenGL debug mode: each error is named where the program "
                             "made it (FILE:LINE: CALL: ERROR_NAME: the driver's text)";

struct ErrorCase {
    const char* scenario; // gl_error_probe's argument
    const char* call;     // the GL function the program called there
    const char* name;     // the error's name
    int code;             // and its code, as the frame's line prints it
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.scenario;
}

const ErrorCase errorCases[] = {
    {"mag-mipmap", "glTexParameteri", "GL_INVALID_ENUM", 1280},
    {"inside-begin", "glLoadIdentity", "GL_INVALID_OPERATION", 1282},
    {"stack-overflow", "glPushMatrix", "GL_STACK_OVERFLOW", 1283},
    {"matrix-enum", "glMatrixMode", "GL_INVALID_ENUM", 1280},
    {"negative-count", "glDrawArrays", "GL_INVALID_VALUE", 1281},
};

// The numbers of the probe's source lines that end in "// error: SCENARIO".
std::vector<int> markedLines(const std::string& scenario) {
    std::ifstream source(probeSource);
    std::vector<int> lines;
    std::string line, marker = "// error: " + scenario;
    for (int number = 1; std::getline(source, line); number++) {
        if (line.size() >= marker.size() &&
            line.compare(line.size() - marker.size(), marker.size(), marker) == 0) {
            lines.push_back(number);
        }
    }
    return lines;
}

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Runs the probe until the frame probe presses Escape after frame escapeAfter, with the debug
// mode on or off.
ProgramRun runProbe(const std::string& scenario, bool debug, const std::string& display,
                    long escapeAfter = 6) {
    ProgramOptions options = testProgramOptions("gl_error_probe");
    options.probe = true;
    options.args = {scenario};
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", std::to_string(escapeAfter)});
    if (debug) {
        options.env.push_back({"TARN_GL_DEBUG", "1"});
    } else {
        options.unsetEnv.push_back("TARN_GL_DEBUG");
    }
    return runProgram(options, display, 60);
}

// The frame's lines on standard output: as many as frames left the error, each the same; their
// number.
long frameLines(const ProgramRun& run, int code) {
    std::vector<std::string> lines = splitLines(run.out);
    std::string expected = "tarnSwapBuffer reported an OpenGL Error: " + std::to_string(code);
    for (const std::string& line : lines) {
        EXPECT_EQ(line, expected);
    }
    return (long)lines.size();
}

// What the mode told of one place: its first line's text and the repeats its counts add up to.
struct PlaceLines {
    int first = 0;                 // lines "HEAD: text"
    std::string text;              // the driver's text of the first
    long repeats = 0;              // the sum of the lines "HEAD: N more time(s)"
    int countLines = 0;            // how many of those
    std::vector<std::string> rest; // the lines that are neither
};

// Sorts the lines of standard error after the mode's first line by the place's head.
PlaceLines placeLines(const std::vector<std::string>& lines, const std::string& head) {
    PlaceLines place;
    for (const std::string& line : lines) {
        if (!startsWith(line, head + ": ")) {
            place.rest.push_back(line);
            continue;
        }
        std::string tail = line.substr(head.size() + 2);
        long count = 0;
        char word[16] = "";
        if (sscanf(tail.c_str(), "%ld more %15s", &count, word) == 2 &&
            (std::string(word) == "times" || std::string(word) == "time")) {
            place.repeats += count;
            place.countLines++;
        } else {
            place.first++;
            place.text = tail;
        }
    }
    return place;
}

std::string headOf(int line, const char* call, const char* name) {
    return probeSource + ":" + std::to_string(line) + ": " + call + ": " + name;
}

class GlDebug : public XvfbTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(GlDebug, NamesTheCallAtItsLineOnceThenCountsIt) {
    const ErrorCase& c = GetParam();
    std::vector<int> marked = markedLines(c.scenario);
    ASSERT_EQ(marked.size(), 1u) << "no single marked line for " << c.scenario;
    ProgramRun run = runProbe(c.scenario, true, server.display);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    long frames = frameLines(run, c.code);
    EXPECT_GE(frames, 6);

    std::vector<std::string> lines = splitLines(run.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], modeLine);
    lines.erase(lines.begin());
    PlaceLines place = placeLines(lines, headOf(marked[0], c.call, c.name));
    EXPECT_EQ(place.first, 1) << run.err;
    // llvmpipe's words begin with the error's name.
    EXPECT_TRUE(startsWith(place.text, c.name)) << place.text;
    // One error a frame: the first line and the counts tell of each.
    EXPECT_EQ(place.repeats, frames - 1) << run.err;
    EXPECT_TRUE(place.rest.empty()) << run.err;
}

TEST_P(GlDebug, WithoutTheModeHintsOnceAtTheFirstError) {
    const ErrorCase& c = GetParam();
    ProgramRun run = runProbe(c.scenario, false, server.display);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_GE(frameLines(run, c.code), 6);
    EXPECT_EQ(run.err, "tarn: OpenGL error " + std::to_string(c.code) + " is " + c.name +
                           "; run with TARN_GL_DEBUG=1 (scripts/run.sh --debug NAME) to see the "
                           "call and its line\n");
}

INSTANTIATE_TEST_SUITE_P(Errors, GlDebug, ::testing::ValuesIn(errorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) {
                             std::string name = info.param.scenario;
                             for (char& ch : name) {
                                 ch = ch == '-' ? '_' : ch;
                             }
                             return name;
                         });

class GlDebugPlaces : public XvfbTest {};

// Two places erring in every frame: each is told at its own line and counted on its own.
TEST_F(GlDebugPlaces, TellsEachPlaceOnItsOwn) {
    std::vector<int> marked = markedLines("two-places");
    ASSERT_EQ(marked.size(), 2u);
    ProgramRun run = runProbe("two-places", true, server.display);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    long frames = frameLines(run, 1280); // one error code a frame; the other waits
    std::vector<std::string> lines = splitLines(run.err);
    ASSERT_FALSE(lines.empty());
    lines.erase(lines.begin());
    PlaceLines texture = placeLines(lines, headOf(marked[0], "glTexParameteri", "GL_INVALID_ENUM"));
    PlaceLines matrix =
        placeLines(texture.rest, headOf(marked[1], "glMatrixMode", "GL_INVALID_ENUM"));
    EXPECT_EQ(texture.first, 1) << run.err;
    EXPECT_EQ(matrix.first, 1) << run.err;
    EXPECT_EQ(texture.repeats, frames - 1) << run.err;
    EXPECT_EQ(matrix.repeats, frames - 1) << run.err;
    EXPECT_TRUE(matrix.rest.empty()) << run.err;
}

// An error in the first frame alone: one line and no count.
TEST_F(GlDebugPlaces, AnErrorMadeOnceIsToldOnce) {
    std::vector<int> marked = markedLines("first-frame");
    ASSERT_EQ(marked.size(), 1u);
    ProgramRun run = runProbe("first-frame", true, server.display);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(frameLines(run, 1280), 1);
    std::vector<std::string> lines = splitLines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    EXPECT_TRUE(startsWith(lines[1], headOf(marked[0], "glTexParameteri", "GL_INVALID_ENUM") +
                                         ": GL_INVALID_ENUM in glTexParameter"))
        << lines[1];
}

// No error: the mode says it is on, and nothing more; without it nothing is written at all.
TEST_F(GlDebugPlaces, NoErrorNoLine) {
    ProgramRun on = runProbe("none", true, server.display);
    ProgramRun off = runProbe("none", false, server.display);
    EXPECT_EQ(on.exitCode, 0) << on.err;
    EXPECT_EQ(on.err, std::string(modeLine) + "\n");
    EXPECT_EQ(on.out, "");
    EXPECT_EQ(off.exitCode, 0) << off.err;
    EXPECT_EQ(off.err, "");
    EXPECT_EQ(off.out, "");
}

// A context without debug output (Mesa told to hide KHR_debug and ARB_debug_output): one line
// says so, and the errors glGetError gives after each frame are named, once, then counted.
TEST_F(GlDebugPlaces, WithoutDebugOutputNamesWhatGlGetErrorGives) {
    ProgramOptions options = testProgramOptions("gl_error_probe");
    options.probe = true;
    options.args = {"matrix-enum"};
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "6"});
    options.env.push_back({"TARN_GL_DEBUG", "1"});
    options.env.push_back({"MESA_EXTENSION_OVERRIDE", "-GL_KHR_debug -GL_ARB_debug_output"});
    ProgramRun run = runProgram(options, server.display, 60);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Mesa's own warnings of the override, on either stream, set aside.
    auto withoutMesaWarnings = [](const std::string& text) {
        std::string kept;
        for (const std::string& line : splitLines(text)) {
            if (!startsWith(line, "Warning: extension ")) {
                kept += line + "\n";
            }
        }
        return kept;
    };
    run.out = withoutMesaWarnings(run.out);
    long frames = frameLines(run, 1280);
    std::vector<std::string> lines = splitLines(withoutMesaWarnings(run.err));
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_EQ(lines[0], "tarn: OpenGL debug mode: this context offers no debug output; each error "
                        "is named after the frame that made it, without its call");
    EXPECT_EQ(lines[1], "?:?: ?: GL_INVALID_ENUM: glGetError after the frame");
    EXPECT_EQ(lines[2], "?:?: ?: GL_INVALID_ENUM: " + std::to_string(frames - 1) + " more times");
}

// A long run: the counts come at most once a second (and once at the end), and add up.
TEST_F(GlDebugPlaces, CountsComeAtMostOnceASecond) {
    std::vector<int> marked = markedLines("matrix-enum");
    ASSERT_EQ(marked.size(), 1u);
    auto start = std::chrono::steady_clock::now();
    ProgramRun run = runProbe("matrix-enum", true, server.display, 3000);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    long frames = frameLines(run, 1280);
    std::vector<std::string> lines = splitLines(run.err);
    ASSERT_FALSE(lines.empty());
    lines.erase(lines.begin());
    PlaceLines place = placeLines(lines, headOf(marked[0], "glMatrixMode", "GL_INVALID_ENUM"));
    EXPECT_EQ(place.first, 1);
    EXPECT_EQ(place.repeats, frames - 1);
    EXPECT_GE(place.countLines, 1);
    EXPECT_LE(place.countLines, (int)seconds + 1) << run.err;
    EXPECT_TRUE(place.rest.empty()) << run.err;
}

} // namespace
