// A GoogleTest fixture that gives each test its own private X server.
#ifndef TARN_TEST_XVFB_TEST_H
#define TARN_TEST_XVFB_TEST_H

#include "frame_image.h"
#include "frames_of.h"
#include "program_run.h"
#include "temp_folder.h"
#include "x_client.h"
#include "xserver.h"

#include <gtest/gtest.h>

// Runs a program of the project on display from workdir (empty: its build folder) with the
// probe told to save frames (comma list) and to press Escape after frame escapeAfter.
inline ProgramRun runWithProbeOn(const std::string& display, const std::string& workdir,
                                 const std::string& program, const std::string& frames,
                                 long escapeAfter, double timeoutSeconds = 60) {
    ProgramOptions options = programOptions(program);
    options.workdir = workdir;
    options.env.push_back({"TARN_PROBE_FRAMES", frames});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", std::to_string(escapeAfter)});
    return runProgram(options, display, timeoutSeconds);
}

class XvfbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(startXServer(&server, serverArgs(), &error)) << error;
    }
    void TearDown() override {
        stopXServer(&server);
    }
    // Extra Xvfb arguments, for tests that need a server without some extension.
    virtual std::vector<std::string> serverArgs() {
        return {};
    }

    // Runs a program of the project with the probe told to save frames (comma list) and to
    // press Escape after frame escapeAfter.
    ProgramRun runWithProbe(const std::string& program, const std::string& frames, long escapeAfter,
                            double timeoutSeconds = 60) {
        return runWithProbeOn(server.display, "", program, frames, escapeAfter, timeoutSeconds);
    }
    // The same, started in workdir (empty: the program's build folder, beside its pictures).
    ProgramRun runWithProbeFrom(const std::string& workdir, const std::string& program,
                                const std::string& frames, long escapeAfter,
                                double timeoutSeconds = 60) {
        return runWithProbeOn(server.display, workdir, program, frames, escapeAfter,
                              timeoutSeconds);
    }

    // Runs a program of the project for its frames (framesOfOn): ASSERT_TRUE(framesOf(...)).
    ::testing::AssertionResult framesOf(const std::string& program, const std::vector<long>& frames,
                                        ProbedFrames* shown) {
        return framesOfOn(server.display, "", program, frames, shown);
    }
    // The same, started in workdir (empty: the program's build folder, beside its pictures).
    ::testing::AssertionResult framesOfFrom(const std::string& workdir, const std::string& program,
                                            const std::vector<long>& frames, ProbedFrames* shown) {
        return framesOfOn(server.display, workdir, program, frames, shown);
    }

    XServer server;
};

// The same, with an empty folder of the test's own for the files it writes.
class XvfbFolderTest : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        folder = makeTempFolder("tarn-pictures");
        ASSERT_FALSE(folder.empty());
    }
    std::string folder;
};

#endif
