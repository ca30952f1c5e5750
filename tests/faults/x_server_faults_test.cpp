// Faults put to running programs, and how each program ends: the X server going away and a
// flood of input events. Bad picture files are the table of pictures/bad_pictures_test.cpp; the
// faults that other tests cover are listed in docs/faults.md.
#include "program_table.h"
#include "xvfb_test.h"

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

double secondsSince(const timespec& start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) * 1e-9;
}

// True when some process of the group still exists.
bool groupAlive(pid_t group) {
    return kill(-group, 0) == 0;
}

} // namespace

// The X server killed under a running program.
class XServerGone : public XvfbTest, public ::testing::WithParamInterface<int> {};

// Within a fraction of a second is counted in the program's own frames, however slowly a loaded
// machine runs them: none is presented once the server is gone, but the one in flight. (The
// probe writes its record from the exit that Xlib's handler calls, which does not always come
// to it; without a record only the end itself is checked.)
TEST_P(XServerGone, ProgramEndsWithOneAndXlibsLineAndLeavesNothing) {
    ScopedProgram program;
    ProgramRun& run = program.run;
    ProgramOptions options = programOptions("indexed_quad");
    options.env.push_back({"TARN_PROBE_TIMES", "1"});
    ASSERT_TRUE(startProgram(options, server.display, &run));
    XWindowFacts window;
    ASSERT_TRUE(waitForWindowOn(server.display, programCaption("indexed_quad"), 30, &window));
    // Ending is measured in the program's own processor time, which a loaded machine does not
    // stretch: less than it took to start and draw until now. A program that kept trying (a
    // busy loop) goes over; one that waited for a server that never comes back reaches the
    // time limit, which is only there for that. It draws for a processor second first, so that
    // what the end costs besides (a sanitizer's leak check at exit) stays well inside it.
    double before = 0;
    for (int tries = 0; tries < 1200 && before < 1.0; tries++) {
        usleep(50000);
        ASSERT_TRUE(programRunning(&run));
        before = programCpuSeconds(run);
    }
    ASSERT_GE(before, 1.0) << "the program drew for less than a processor second in a minute";
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    kill(server.pid, GetParam());
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
    waitProgram(&run, 120); // a guard against a hang, not a limit
    double ending = run.cpuSeconds - before;
    RecordProperty("seconds", std::to_string(secondsSince(start)));
    RecordProperty("cpu_seconds_before", std::to_string(before));
    RecordProperty("cpu_seconds_ending", std::to_string(ending));

    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal << "; " << run.err;
    EXPECT_LT(ending, before) << "processor seconds: " << before << " to start and draw, " << ending
                              << " to end";
    // The probe may not write its record on Xlib's way out; when it does, at most the frame in
    // flight was presented after the server went.
    long long killedAt = (long long)start.tv_sec * 1000000000LL + start.tv_nsec;
    long after = 0;
    for (long long presented : probeTimes(run)) {
        after += presented > killedAt ? 1 : 0;
    }
    EXPECT_LE(after, 1) << "frames presented after the server was gone";
    // Xlib's own line, in one of its two wordings: a broken connection seen while reading, or a
    // failed write (the layer over SDL2 writes first).
    bool xlibLine = run.err.find("X connection to " + server.display + " broken") == 0 ||
                    run.err.find("XIO:  fatal IO error") == 0;
    EXPECT_TRUE(xlibLine) << run.err;
    EXPECT_NE(run.err.find(server.display), std::string::npos) << run.err;
    EXPECT_FALSE(groupAlive(run.pid)) << "a process of the program outlived it";
}

INSTANTIATE_TEST_SUITE_P(Signals, XServerGone, ::testing::Values(SIGTERM, SIGKILL),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Kill");
                         });

// 10,000 input events with all three callbacks registered (input_probe's flood).
class InputFlood : public XvfbTest {};

TEST_F(InputFlood, EveryEventReachesItsCallbackAndTheProgramEndsCleanly) {
    ProgramOptions options = testProgramOptions("input_probe");
    options.args = {"flood"};
    ProgramRun run = runProgram(options, server.display, 60);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    long keys = -1, buttons = -1, motions = -1, frames = -1;
    int down = -1;
    size_t at = run.out.find("keys ");
    ASSERT_NE(at, std::string::npos) << run.out;
    ASSERT_EQ(sscanf(run.out.c_str() + at, "keys %ld buttons %ld motions %ld frames %ld down a %d",
                     &keys, &buttons, &motions, &frames, &down),
              5)
        << run.out;
    EXPECT_EQ(buttons, 4000);
    EXPECT_EQ(motions, 2000);
    EXPECT_EQ(frames, 101);
    EXPECT_EQ(down, 0);
    if (sdl12CompatDir() != nullptr) {
        // The layer over SDL2 merges key events that arrive faster than a keyboard makes them
        // (thousands a second, all stamped with the same time): some reach the callback.
        EXPECT_GT(keys, 0);
    } else {
        EXPECT_EQ(keys, 4000);
    }
}
