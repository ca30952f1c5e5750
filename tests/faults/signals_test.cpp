// Signals: SIGINT, SIGTERM, SIGQUIT and SIGHUP sent to a running program end it by that signal
// after SDL has shut down, tried often enough to meet the program anywhere in its frame; with
// the X server stopped, so that no frame comes, they end it all the same; and what the program
// wrote to a redirected standard output before the signal is in the file, also when a second
// signal follows the first at once. A handler the program installed before tarn runs, an
// ignored signal stays ignored, SDL's own handlers never run, and a child forked from the
// program ends by its signals. One signal ends a program whose main thread comes to no frame,
// whatever its other threads do: blocked with a helper thread working, or looping without
// presenting. Threads forking at once each get their own signal mask back. The program's own
// handler keeps its SA_RESTART or the lack of it.
#include "text_file.h"
#include "xvfb_test.h"

#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

struct SignalCase {
    const char* name;
    int number;
    int tries;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

// SIGQUIT most often: SDL's own crash handler took it, and hung in some tries only.
const SignalCase signalCases[] = {
    {"Quit", SIGQUIT, 10},
    {"HangUp", SIGHUP, 3},
    {"Interrupt", SIGINT, 3},
    {"Terminate", SIGTERM, 3},
};

// The number of lines in text that are exactly line.
long countLines(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    long count = 0;
    for (std::string each; std::getline(in, each);) {
        count += each == line ? 1 : 0;
    }
    return count;
}

// The number of lines in text that begin with prefix.
long countLinesStartingWith(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    long count = 0;
    for (std::string each; std::getline(in, each);) {
        count += each.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
    }
    return count;
}

const char* const glErrorLine = "tarnSwapBuffer reported an OpenGL Error: 1280";

// The wall-clock time now, in seconds (for the log, never a limit).
double wallSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)now.tv_sec + now.tv_nsec / 1e9;
}

// The state letter of the program's main thread (R running, S sleeping, ...), or 0.
char mainThreadState(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() ? text[close + 2] : 0;
}

// Waits until the program's main thread sleeps, polling; false after timeoutSeconds (a guard).
bool waitForMainThreadSleeping(pid_t pid, double timeoutSeconds) {
    for (double waited = 0; waited < timeoutSeconds; waited += 0.01) {
        if (mainThreadState(pid) == 'S') {
            return true;
        }
        usleep(10000);
    }
    return false;
}

// No core files from SIGQUIT's default action in the programs' folders.
void noCoreFiles() {
    rlimit none = {0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

class SignalTest : public XvfbTest, public ::testing::WithParamInterface<SignalCase> {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        noCoreFiles();
    }

    // Starts the program and waits for its window.
    void start(const std::string& path, const std::string& caption, ProgramRun* run) {
        ProgramOptions options;
        options.path = path;
        ASSERT_TRUE(startProgram(options, server.display, run));
        XWindowFacts window;
        ASSERT_TRUE(waitForWindowOn(server.display, caption, 30, &window));
    }
};

// From outside, at a different moment of the program's frame loop in each try.
TEST_P(SignalTest, EndsARunningProgramBySignalAfterSdlShutsDown) {
    const SignalCase& c = GetParam();
    for (int attempt = 0; attempt < c.tries; attempt++) {
        SCOPED_TRACE("try " + std::to_string(attempt + 1));
        ProgramRun run;
        start(programPath("indexed_quad"), "indexed_quad example", &run);
        usleep(200000 + 7000 * attempt); // past the set-up, at a different point each time
        EXPECT_TRUE(programRunning(&run));
        kill(run.pid, c.number);
        waitProgram(&run, 20);

        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.signal, c.number) << "exit status " << run.exitCode << "; " << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(probeSawQuit(run));
    }
}

// The X server stopped: the program blocks in the buffer swap (or in SDL's shut-down), and no
// next frame takes the signal; it still ends by that signal, and the lines it printed are there.
TEST_P(SignalTest, EndsTheProgramWhenNoFrameComes) {
    const SignalCase& c = GetParam();
    ProgramRun run;
    start(testProgramPath("stream_probe"), "stream_probe", &run);
    usleep(500000); // past the first frames, which a loaded machine gives slowly on sdl12-compat
    kill(server.pid, SIGSTOP);
    usleep(300000); // the program fills the connection's buffers and blocks
    kill(run.pid, c.number);
    waitProgram(&run, 20);
    kill(server.pid, SIGCONT);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, c.number) << "exit status " << run.exitCode << "; " << run.err;
    EXPECT_GE(countLines(run.out, glErrorLine), 1) << run.out;
}

// A signal at the next frame: every line printed (one per presented frame) reached the file.
TEST_P(SignalTest, FlushesStandardOutputBeforeTheSignalEndsTheProcess) {
    const SignalCase& c = GetParam();
    ProgramOptions options;
    options.path = testProgramPath("stream_probe");
    options.env.push_back({"TARN_PROBE_SIGNAL_AFTER", "0"});
    options.env.push_back({"TARN_PROBE_SIGNAL", std::to_string(c.number)});
    ProgramRun run = runProgram(options, server.display, 20);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, c.number) << "exit status " << run.exitCode << "; " << run.err;
    EXPECT_EQ(probeSwaps(run), 1);
    EXPECT_EQ(countLines(run.out, glErrorLine), 1) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::ValuesIn(signalCases),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

// Two signals back to back, while the program draws and while it is blocked in the buffer swap
// (the X server stopped): the second ends the process by the first at once, and every line the
// program printed on its redirected standard output is in the file, whole. Tried often enough
// to meet the program anywhere in its frame.
struct PairCase {
    const char* name;
    bool serverStopped;
    int tries;
};

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalPair : public XvfbTest, public ::testing::WithParamInterface<PairCase> {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        noCoreFiles();
    }
};

TEST_P(SignalPair, SecondSignalEndsTheProgramWithItsOutputWrittenOut) {
    const PairCase& c = GetParam();
    for (int attempt = 0; attempt < c.tries; attempt++) {
        SCOPED_TRACE("try " + std::to_string(attempt + 1));
        ScopedProgram program;
        ProgramRun& run = program.run;
        ProgramOptions options;
        options.path = testProgramPath("stream_probe");
        ASSERT_TRUE(startProgram(options, server.display, &run));
        // Frames are coming: the program is in its loop, past the first presented frame.
        ASSERT_TRUE(waitForText(run.dir + "/stderr.txt", "frame 3\n", 60));
        usleep(1000 * (attempt % 7));
        if (c.serverStopped) {
            kill(server.pid, SIGSTOP);
            usleep(300000); // the program fills the connection's buffers and blocks
        }
        kill(run.pid, SIGINT);
        kill(run.pid, SIGTERM);
        waitProgram(&run, 60);
        if (c.serverStopped) {
            kill(server.pid, SIGCONT);
        }

        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.signal, SIGINT) << "exit status " << run.exitCode << "; " << run.err;
        // One error line on standard output after each presented frame, "frame N" on standard
        // error before each: all lines but the last frame's are there, and nothing torn.
        long frames = countLinesStartingWith(run.err, "frame ");
        long lines = countLines(run.out, glErrorLine);
        EXPECT_GE(frames, 4);
        EXPECT_GE(lines, frames - 1) << "standard output lost lines";
        EXPECT_LE(lines, frames);
        EXPECT_EQ(countLinesStartingWith(run.out, ""), lines) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalPair,
                         ::testing::Values(PairCase{"Drawing", false, 20},
                                           PairCase{"ServerStopped", true, 20}),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             return std::string(info.param.name);
                         });

// What the program had for a signal before tarnCreateWindow: its own handler runs first and
// the process still ends by the signal at the next frame; an ignored signal stays ignored (the
// program ends on Escape); the handlers that the program's own SDL_Init installed never run
// (SDL's crash handler would end a SIGQUIT with an exit status instead).
struct ActionCase {
    const char* name;
    const char* scenario; // signal_probe's argument
    int number;           // sent after frame 5
    int endsBy;           // 0: not at all, the program ends on Escape after frame 40
    const char* err;      // what the program's own handler wrote
};

void PrintTo(const ActionCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalActions : public XvfbTest, public ::testing::WithParamInterface<ActionCase> {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        noCoreFiles();
    }
};

TEST_P(SignalActions, TheProgramsOwnActionIsKept) {
    const ActionCase& c = GetParam();
    ProgramOptions options;
    options.path = testProgramPath("signal_probe");
    options.args = {c.scenario};
    options.env.push_back({"TARN_PROBE_SIGNAL_AFTER", "5"});
    options.env.push_back({"TARN_PROBE_SIGNAL", std::to_string(c.number)});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "40"});
    ProgramRun run = runProgram(options, server.display, 60);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(probeSawQuit(run));
    if (c.endsBy != 0) {
        EXPECT_EQ(run.signal, c.endsBy) << "exit status " << run.exitCode;
        EXPECT_EQ(probeSwaps(run), 6);
    } else {
        EXPECT_EQ(run.exitCode, 0) << "signal " << run.signal;
        EXPECT_GE(probeSwaps(run), 41);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalActions,
    ::testing::Values(ActionCase{"OwnHandler", "own-handlers", SIGINT, SIGINT, "own handler 2\n"},
                      ActionCase{"OwnInfoHandler", "own-handlers", SIGTERM, SIGTERM,
                                 "own handler 15\n"},
                      ActionCase{"IgnoredHangUp", "ignored-hangup", SIGHUP, 0, ""},
                      ActionCase{"SdlFirstQuit", "sdl-first", SIGQUIT, SIGQUIT, ""},
                      ActionCase{"SdlFirstInterrupt", "sdl-first", SIGINT, SIGINT, ""}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

// One signal while the main thread comes to no frame, measured in what the program did: the
// watchdog judges the main thread's own processor time, so a helper thread that works a little
// keeps nothing alive, and a main thread that loops without presenting is ended once it has
// used 2 s of its own processor time since the signal. What it printed is in the file.
class SignalWatchdog : public XvfbTest {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        noCoreFiles();
    }
};

// The X server stopped, a helper thread using 2 ms of processor time every half second.
TEST_F(SignalWatchdog, OneSignalEndsABlockedProgramWhoseHelperThreadWorks) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    ProgramOptions options;
    options.path = testProgramPath("signal_probe");
    options.args = {"busy-helper"};
    ASSERT_TRUE(startProgram(options, server.display, &run));
    ASSERT_TRUE(waitForText(run.dir + "/stderr.txt", "frames\n", 60));
    kill(server.pid, SIGSTOP);
    usleep(300000); // the program fills the connection's buffers and blocks
    double cpuBefore = programCpuSeconds(run);
    double sent = wallSeconds();
    kill(run.pid, SIGTERM);
    waitProgram(&run, 60);
    double took = wallSeconds() - sent;
    kill(server.pid, SIGCONT);

    EXPECT_FALSE(run.timedOut) << "alive after one SIGTERM with the server stopped";
    EXPECT_EQ(run.signal, SIGTERM) << "exit status " << run.exitCode << "; " << run.err;
    std::printf("ended %.2f s after the signal, %.3f s of processor time\n", took,
                run.cpuSeconds - cpuBefore);
}

// The main thread loops for ever after the first frame; its output is redirected to a file,
// so what it printed before the loop is still in stdio's buffer when the signal comes.
TEST_F(SignalWatchdog, OneSignalEndsALoopThatNeverPresentsWithItsOutputWrittenOut) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    ProgramOptions options;
    options.path = testProgramPath("signal_probe");
    options.args = {"endless-loop"};
    ASSERT_TRUE(startProgram(options, server.display, &run));
    ASSERT_TRUE(waitForText(run.dir + "/stderr.txt", "looping\n", 60));
    double cpuBefore = programCpuSeconds(run);
    double sent = wallSeconds();
    kill(run.pid, SIGTERM);
    waitProgram(&run, 100);
    double took = wallSeconds() - sent;

    EXPECT_FALSE(run.timedOut) << "alive after one SIGTERM";
    EXPECT_EQ(run.signal, SIGTERM) << "exit status " << run.exitCode << "; " << run.err;
    EXPECT_EQ(countLinesStartingWith(run.out, "line "), 200) << run.out;
    EXPECT_EQ(countLinesStartingWith(run.out, ""), 200) << "a line torn or lost";
    // The loop's 2 s of the main thread's processor time, with the watchdog's once-a-second look:
    // not the endless time it had before, nor a second signal.
    double used = run.cpuSeconds - cpuBefore;
    EXPECT_LT(used, 4.0) << "processor time after the signal";
    std::printf("ended %.2f s after the signal, %.3f s of processor time\n", took, used);
}

class SignalFork : public XvfbTest {};

// The main thread forks while a worker that blocks every signal forks too: each gets its own
// mask back (a mask kept for both would leave the main thread with every signal blocked), and
// SIGTERM, sent by the probe after frame 3, then ends the program at its next frame. Three
// tries of 500 forks from each thread: a mask shared by the two forks was lost in most tries.
TEST_F(SignalFork, ThreadsForkingAtOnceEachGetTheirOwnMaskBack) {
    for (int attempt = 0; attempt < 3; attempt++) {
        SCOPED_TRACE("try " + std::to_string(attempt + 1));
        ProgramOptions options;
        options.path = testProgramPath("signal_probe");
        options.args = {"fork-threads"};
        options.env.push_back({"TARN_PROBE_SIGNAL_AFTER", "3"});
        options.env.push_back({"TARN_PROBE_SIGNAL", std::to_string(SIGTERM)});
        ProgramRun run = runProgram(options, server.display, 30);

        EXPECT_FALSE(run.timedOut) << "SIGTERM did not end it: " << run.out;
        EXPECT_EQ(run.signal, SIGTERM) << "exit status " << run.exitCode << "; " << run.err;
        EXPECT_EQ(run.out, "main mask kept\nworker mask kept\n");
        EXPECT_TRUE(probeSawQuit(run));
        EXPECT_EQ(probeSwaps(run), 4);
    }
}

// A child forked after tarnCreateWindow has no watchdog: it gets the program's actions from
// before tarn back, so SIGTERM ends it as it ends any process.
TEST_F(SignalFork, AChildForkedAfterTheWindowEndsByItsSignal) {
    ProgramOptions options;
    options.path = testProgramPath("signal_probe");
    options.args = {"fork-child"};
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "3"});
    ProgramRun run = runProgram(options, server.display, 60);

    EXPECT_FALSE(run.timedOut) << "the child did not end: " << run.out;
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "child signal 15\n");
}

// The program's own SIGINT handler, installed with or without SA_RESTART, while the program is
// blocked reading a pipe: without it the read fails with EINTR and the program's path for that
// runs (its next frame then ends it by the signal, after SDL_Quit); with it the read goes on, and
// the watchdog ends the blocked program by the signal.
struct RestartCase {
    const char* name;
    const char* scenario;
    const char* out;
    bool sdlQuit; // ended at a frame, after SDL_Quit, rather than by the watchdog
};

void PrintTo(const RestartCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalFlags : public XvfbTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(SignalFlags, TheProgramsOwnHandlerIsCalledWithItsOwnFlags) {
    const RestartCase& c = GetParam();
    ScopedProgram program;
    ProgramRun& run = program.run;
    ProgramOptions options;
    options.path = testProgramPath("signal_probe");
    options.args = {c.scenario};
    ASSERT_TRUE(startProgram(options, server.display, &run));
    ASSERT_TRUE(waitForText(run.dir + "/stdout.txt", "reading\n", 60));
    ASSERT_TRUE(waitForMainThreadSleeping(run.pid, 60));
    kill(run.pid, SIGINT);
    waitProgram(&run, 60);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, SIGINT) << "exit status " << run.exitCode;
    EXPECT_EQ(run.err, "own handler 2\n");
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(probeSawQuit(run), c.sdlQuit);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SignalFlags,
    ::testing::Values(RestartCase{"WithoutRestart", "read-interrupt", "reading\nread interrupted\n",
                                  true},
                      RestartCase{"WithRestart", "read-restart", "reading\n", false}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// The watchdog costs start-up nothing: no thread of tarn's runs until the first frame is
// presented, and from then on it does.
TEST_F(SignalFork, TheWatchdogStartsWithTheFirstFrame) {
    ProgramOptions options;
    options.path = testProgramPath("signal_probe");
    options.args = {"watchdog"};
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "2"});
    ProgramRun run = runProgram(options, server.display, 60);

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "window 0\nframe 1\n");
}

} // namespace
