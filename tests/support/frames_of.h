// The frames of one run of a program of the project under the frame probe: the run that most
// frame tests make, started, ended by Escape and checked in one place.
#ifndef TARN_TEST_FRAMES_OF_H
#define TARN_TEST_FRAMES_OF_H

#include "frame_image.h"
#include "program_run.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

struct ProbedFrames {
    ProgramRun run;
    std::map<long, Frame> frames; // by frame number
};

// Runs program on display from workdir (empty: its build folder, beside its pictures) with the
// probe told to save frames and to hold Escape after the last of them. Passes when the program
// ended with status 0, printed nothing, and every frame was saved at the window's size of the
// program table; the failure says what went wrong and what the program wrote.
::testing::AssertionResult framesOfOn(const std::string& display, const std::string& workdir,
                                      const std::string& program, const std::vector<long>& frames,
                                      ProbedFrames* shown);

#endif
