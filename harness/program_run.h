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
    // The folder of the s390x build (s390xDir) when path is one of its programs: it runs under
    // qemu-user on that build's system, with that build's frame probe.
    std::string s390x;
};

struct ProgramRun {
    pid_t pid = -1;
    std::string dir; // the run's own folder: captured output and the probe's files
    bool finished = false;
    bool timedOut = false;
    int exitCode = -1; // exit status, or -1 when the process was killed by a signal
    int signal = 0;
    long peakKilobytes = -1; // the most resident memory the program ever held
    double cpuSeconds = -1;  // the processor time (user and system, all threads) it used
    std::string out, err;
};

// The folder of sdl12-compat's library when the tests run on it (the sdl12compat label), else
// null. The programs started then load that SDL 1.2 instead of the classic one.
const char* sdl12CompatDir();

// The folder of the s390x build of scripts/s390x.sh (its cross-build tree cmake/ and the system
// sysroot/ that its programs run on) when the tests run its programs under qemu-user instead of
// this build's (the s390x label), else null.
const char* s390xDir();

// The path of a program of this project in the build tree.
std::string programPath(const std::string& name);
// The path of a test-only program in the build tree.
std::string testProgramPath(const std::string& name);

// The options of a run of a program of this project, with the frame probe.
ProgramOptions programOptions(const std::string& name);
// The options of a run of a test-only program, without the frame probe.
ProgramOptions testProgramOptions(const std::string& name);
// The options of a run of a program of this project as the s390x build in folder dir has it,
// under qemu-user with the frame probe; it starts in its own folder of that build unless told.
ProgramOptions s390xProgramOptions(const std::string& name, const std::string& dir);
// The options of a shell command line run in folder; no probe, and TARN_BUILD_DIR unset, so that
// the scripts it runs in a copy of the sources build into that copy. It runs at the tests'
// priority: the tests that time something measure it in processor time or frames, which other
// work beside them does not change, and a lower priority would starve these builds on a busy
// machine.
ProgramOptions shellOptions(const std::string& command, const std::string& folder);

// Starts the program; display empty leaves DISPLAY unset.
bool startProgram(const ProgramOptions& options, const std::string& display, ProgramRun* run);
// True while the program has not ended.
bool programRunning(ProgramRun* run);
// The processor time (user and system, all threads) a running program has used so far, from
// /proc/PID/stat; -1 when it cannot be read.
double programCpuSeconds(const ProgramRun& run);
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
