// Signals: SIGINT, SIGTERM, SIGQUIT and SIGHUP sent to a running program end it by that signal
// after SDL has shut down, tried often enough to meet the program anywhere in its frame; with
// the X server stopped, so that no frame comes, they end it all the same; and what the program
// wrote to a redirected standard output before the signal is in the file.
#include "xvfb_test.h"

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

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

const char* const glErrorLine = "tarnSwapBuffer reported an OpenGL Error: 1280";

class SignalTest : public XvfbTest, public ::testing::WithParamInterface<SignalCase> {
  protected:
    void SetUp() override {
        XvfbTest::SetUp();
        // SIGQUIT's default action dumps core: none into the program's folder.
        rlimit none = {0, 0};
        setrlimit(RLIMIT_CORE, &none);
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

} // namespace
