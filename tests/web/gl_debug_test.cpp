// OpenGL errors in the browser, through the test page gl_error_probe (tests/probes/
// gl_error_probe.cpp, built by scripts/web.sh into the pages' tests/ folder): with the page's
// ?gl_debug=1 each WebGL error is told once in the page's output, named by the GL call, its
// error and the WebGL call that raised it, then counted; without it the hint comes once. The
// frame's line stays in the output either way.
#include "text_file.h"
#include "web_run.h"

namespace {

struct WebErrorCase {
    const char* scenario; // gl_error_probe's argument
    const char* call;     // the program's GL call
    const char* name;
    int code;
};

void PrintTo(const WebErrorCase& c, std::ostream* os) {
    *os << c.scenario;
}

// WebGL has no default texture: a texture parameter with none bound is GL_INVALID_OPERATION
// there, whatever the value.
const WebErrorCase webErrorCases[] = {
    {"mag-mipmap", "glTexParameteri", "GL_INVALID_OPERATION", 1282},
};

class WebGlDebug : public ::testing::TestWithParam<WebErrorCase> {};

TEST_P(WebGlDebug, TellsTheCallOnceThenCountsIt) {
    const WebErrorCase& c = GetParam();
    const int frames = 5;
    std::string page = std::string("tests/gl_error_probe.html?arg=") + c.scenario +
                       "&arg=" + std::to_string(frames);
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "?gl_debug=1" : "no debug mode");
        WebRun web = runPage(page + (debug ? "&gl_debug=1" : ""));
        ASSERT_TRUE(web.ran) << web.log;
        EXPECT_EQ(web.values["exit"], "0") << web.values["output"];
        std::string frameLine =
            "tarnSwapBuffer reported an OpenGL Error: " + std::to_string(c.code);
        std::vector<std::string> lines = splitLines(web.values.at("output")), rest;
        int frameLines = 0;
        for (const std::string& line : lines) {
            if (line == frameLine) {
                frameLines++;
            } else if (line != "SDL_Quit called (and ignored)") { // the browser's SDL's own
                rest.push_back(line);
            }
        }
        EXPECT_EQ(frameLines, frames) << web.values["output"];
        if (!debug) {
            EXPECT_EQ(rest, std::vector<std::string>{"tarn: OpenGL error " +
                                                     std::to_string(c.code) + " is " + c.name +
                                                     "; run with TARN_GL_DEBUG=1 (scripts/run.sh "
                                                     "--debug NAME) to see the call and its line"});
            continue;
        }
        ASSERT_EQ(rest.size(), 3u) << web.values["output"];
        EXPECT_EQ(rest[0].rfind("tarn: OpenGL debug mode: each error is named", 0), 0u);
        // "PLACE:?: CALL: NAME: WebGL: NAME in WEBGLCALL", PLACE the module and offset.
        size_t at = rest[1].find(":?: ");
        ASSERT_NE(at, std::string::npos) << rest[1];
        std::string place = rest[1].substr(0, at);
        EXPECT_EQ(place.rfind("gl_error_probe.wasm@0x", 0), 0u) << rest[1];
        std::string head = place + ":?: " + c.call + ": " + c.name;
        EXPECT_EQ(rest[1].rfind(head + ": WebGL: " + c.name + " in ", 0), 0u) << rest[1];
        EXPECT_EQ(rest[2], head + ": " + std::to_string(frames - 1) + " more times");
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, WebGlDebug, ::testing::ValuesIn(webErrorCases),
                         [](const ::testing::TestParamInfo<WebErrorCase>& info) {
                             std::string name = info.param.scenario;
                             for (char& ch : name) {
                                 ch = ch == '-' ? '_' : ch;
                             }
                             return name;
                         });

} // namespace
