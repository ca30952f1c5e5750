// Running the web build's pages for the web tests: one page in headless Chromium through
// capture.mjs, what it saw, and the desktop program's frame to compare it with.
#ifndef TARN_TEST_WEB_RUN_H
#define TARN_TEST_WEB_RUN_H

#include "frame_compare.h"
#include "xvfb_test.h"

#include <map>
#include <string>
#include <vector>

// What one page run saw (tests/web/capture.mjs writes it).
struct WebRun {
    bool ran = false;
    std::string log;                           // the capture's own output, for failures
    std::map<std::string, std::string> values; // exit, frames, frames_at_exit, focused, ...
    std::vector<std::string> console;          // "TYPE TEXT"
    Frame frame;                               // the held frame, when hasFrame
    bool hasFrame = false;
};

// Opens PAGE (with its query, e.g. "indexed_quad.html?hold=10") of the built site in headless
// Chromium; extra arguments go to capture.mjs (--escape-after N, --no-webgl, --file PATH,
// --tap-after N KEY,KEY...).
WebRun runPage(const std::string& page, const std::vector<std::string>& extra = {});

// The console lines that are not tolerated. Tolerated: emscripten's notices that its GL
// emulation is in use (printed at start-up, on standard error, so as console errors).
std::vector<std::string> untoleratedConsole(const WebRun& web);
// The lines indented, one to a line, for a failure message.
std::string joined(const std::vector<std::string>& lines);
// Expects nothing on the page's console but what is tolerated.
void expectQuietConsole(const WebRun& web);

// Frame n of the desktop program started in workdir (empty: its build folder) on the test's X
// server, ended by Escape after it; use it under ASSERT_NO_FATAL_FAILURE.
void desktopFrame(const XServer& server, const std::string& workdir, const std::string& program,
                  long n, ProgramRun* run, Frame* frame);

#endif
