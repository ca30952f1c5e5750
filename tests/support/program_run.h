// Runs a program as a child process on a private X server, with the frame probe preloaded,
// standard output and error captured, and a time limit.
#ifndef TARN_TEST_PROGRAM_RUN_H
#define TARN_TEST_PROGRAM_RUN_H

#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

struct ProgramOptions {
    std::string path;    // the executable
    std::string workdir; // empty: the executable's folder
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env; // added to (or replacing) ours
    std::vector<std::string> unsetEnv;
    bool probe = true; // preload the frame probe, writing into the run's folder
};

struct ProgramRun {
    pid_t pid = -1;
    std::string dir; // the run's own folder: captured output and the probe's files
    bool finished = false;
    bool timedOut = false;
    int exitCode = -1; // exit status, or -1 when the process was killed by a signal
    int signal = 0;
    long peakKilobytes = -1; // the most resident memory the program ever held
    double cpuSeconds = -1;  // the processor time it took, user and system
    std::string out, err;
};

// The folder of sdl12-compat's library when the tests run on it (the sdl12compat label), else
// null. The programs started then load that SDL 1.2 instead of the classic one.
const char* sdl12CompatDir();

// The path of a program of this project in the build tree.
std::string programPath(const std::string& name);
// The path of a test-only program in the build tree.
std::string testProgramPath(const std::string& name);

// The options of a run of a program of this project, with the frame probe.
ProgramOptions programOptions(const std::string& name);
// The options of a run of a test-only program, without the frame probe.
ProgramOptions testProgramOptions(const std::string& name);
// The options of a shell command line run in folder at a low priority, so that its builds leave
// the processors to the tests that measure; no probe, and TARN_BUILD_DIR unset, so that the
// scripts it runs in a copy of the sources build into that copy.
ProgramOptions shellOptions(const std::string& command, const std::string& folder);

// Starts the program; display empty leaves DISPLAY unset.
bool startProgram(const ProgramOptions& options, const std::string& display, ProgramRun* run);
// True while the program has not ended.
bool programRunning(ProgramRun* run);
// Waits for the end, killing the program when it outlives the limit; then reads the output.
void waitProgram(ProgramRun* run, double timeoutSeconds);
// Kills the program's process group if it still runs, reaps it and reads its output.
void stopProgram(ProgramRun* run);
// Runs a shell command line (shellOptions) with no display.
ProgramRun runShell(const std::string& command, const std::string& folder,
                    double timeoutSeconds = 240);
// Starts, waits and reads in one call.
ProgramRun runProgram(const ProgramOptions& options, const std::string& display,
                      double timeoutSeconds = 60);

// A started program that is stopped when it goes out of scope, so that a test ended early by a
// failed assertion leaves no process behind: start it with startProgram(options, display,
// &program.run).
struct ScopedProgram {
    ProgramRun run;
    ScopedProgram() = default;
    ScopedProgram(const ScopedProgram&) = delete;
    ScopedProgram& operator=(const ScopedProgram&) = delete;
    ~ScopedProgram() {
        stopProgram(&run);
    }
};

// The number of frames the probe saw presented (-1 when it wrote nothing).
long probeSwaps(const ProgramRun& run);
// True when the probe saw the program call SDL_Quit.
bool probeSawQuit(const ProgramRun& run);
// The presentation times the probe recorded (TARN_PROBE_TIMES), in nanoseconds.
std::vector<long long> probeTimes(const ProgramRun& run);

#endif
