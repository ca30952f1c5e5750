// Runs of a program for its frames.
#include "frames_of.h"

#include "program_table.h"

::testing::AssertionResult framesOfOn(const std::string& display, const std::string& workdir,
                                      const std::string& program, const std::vector<long>& frames,
                                      ProbedFrames* shown) {
    std::string list;
    long last = 0;
    // The frames may come in any order: {3, 10, 7} gives the list "3,10,7" and 10 as the frame to
    // escape after.
    for (long n : frames) {
        list += (list.empty() ? "" : ",") + std::to_string(n);
        last = n > last ? n : last;
    }
    ProgramOptions options = programOptions(program);
    options.workdir = workdir;
    options.env.push_back({"TARN_PROBE_FRAMES", list});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", std::to_string(last)});
    shown->run = runProgram(options, display, 60);
    // Frames left in shown by an earlier call are dropped before the run is judged, so a failure
    // does not leave them beside the new run.
    shown->frames.clear();
    const ProgramRun& run = shown->run;
    // The status is checked before the output and the frames, so that a crash is reported as such
    // and not as a missing frame.
    if (run.timedOut || run.exitCode != 0) {
        return ::testing::AssertionFailure()
               << program << " ended with status " << run.exitCode << ", signal " << run.signal
               << (run.timedOut ? " (timed out)" : "") << "\n--- stdout\n"
               << run.out << "\n--- stderr\n"
               << run.err;
    }
    TarnProgramInfo info = programNamed(program);
    ::testing::AssertionResult printed = printsAsTheTableSays(info, run.out);
    if (!printed) {
        return printed;
    }
    for (long n : frames) {
        // The entry is made before the file is read, so a failed load leaves an entry for n in the
        // map.
        Frame& frame = shown->frames[n];
        if (!loadProbeFrame(run.dir, n, &frame)) {
            return ::testing::AssertionFailure() << "no frame " << n << " of " << program;
        }
        // A table width of 0 or less switches the size check off.
        if (info.width > 0 && (frame.width != info.width || frame.height != info.height)) {
            return ::testing::AssertionFailure()
                   << "frame " << n << " of " << program << " is " << frame.width << " x "
                   << frame.height << ", its window " << info.width << " x " << info.height;
        }
    }
    return ::testing::AssertionSuccess();
}
