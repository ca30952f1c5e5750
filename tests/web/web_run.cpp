// Running the web build's pages in headless Chromium through capture.mjs.
#include "web_run.h"

#include <fstream>
#include <unistd.h>

// Undoes the capture's \n and \\ escapes.
static std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // A backslash and the character after it are taken together, so an escaped backslash
        // followed by n gives a backslash and an n, not a line break. A lone backslash at the very
        // end is kept as it is.
        if (text[i] == '\\' && i + 1 < text.size()) {
            out += text[i + 1] == 'n' ? '\n' : text[i + 1];
            i++;
        } else {
            out += text[i];
        }
    }
    return out;
}

WebRun runPage(const std::string& page, const std::vector<std::string>& extra) {
    WebRun web;
    // The query is for the page, not the disk: "tests/a.html?arg=1" is looked up as
    // "tests/a.html". Without a "?", find gives npos and substr keeps the whole name.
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
        // Without a space, npos makes the whole line the key, and the value is empty.
        size_t space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string value = space == std::string::npos ? "" : unescape(line.substr(space + 1));
        // Console lines repeat and keep their order; for other keys a later line replaces an
        // earlier one.
        if (key == "console") {
            web.console.push_back(value);
        } else {
            web.values[key] = value;
        }
        // One line of result.txt is enough to count as run; the exit code of the capture is not
        // consulted here.
        web.ran = true;
    }
    web.hasFrame = loadFrame(out + "/frame.ppm", &web.frame);
    return web;
}

std::vector<std::string> untoleratedConsole(const WebRun& web) {
    std::vector<std::string> lines;
    for (const std::string& line : web.console) {
        // Each console line begins with its level, so this notice is let through only at level
        // error and only at the line's start.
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

void expectQuietConsole(const WebRun& web) {
    EXPECT_TRUE(untoleratedConsole(web).empty()) << joined(untoleratedConsole(web));
}

// Frame n is both the one saved and the one after which Escape is pressed. A failed ASSERT returns
// from this function only, so the caller goes on unless it checks for a fatal failure.
void desktopFrame(const XServer& server, const std::string& workdir, const std::string& program,
                  long n, ProgramRun* run, Frame* frame) {
    *run = runWithProbeOn(server.display, workdir, program, std::to_string(n), n);
    ASSERT_EQ(run->exitCode, 0) << run->err;
    ASSERT_TRUE(loadProbeFrame(run->dir, n, frame));
}
