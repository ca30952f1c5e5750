// Calls out of order: the calls that need a window (frames, waits, the callback registrations,
// textures), made before tarnCreateWindow, after tarnQuit or from a callback that called
// tarnQuit, end the process with one line naming the call and status 1, and so do a frame or a
// wait begun inside a callback; tarnIsKeyDown answers false. And tarnCriticalError's message
// reaches standard error whole, however long.
#include "xvfb_test.h"

#include <string>

namespace {

struct OrderCase {
    const char* scenario; // call_order_probe's first argument
    const char* call;     // the call named in the line
    bool window;          // the scenario opens a window first
    bool inCallback;      // the line is the one for a call from inside a callback
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.scenario;
}

const OrderCase orderCases[] = {
    {"swap-before-window", "tarnSwapBuffer", false, false},
    {"swap-after-quit", "tarnSwapBuffer", true, false},
    {"quit-in-callback", "tarnSwapBuffer", true, false},
    {"swap-in-callback", "tarnSwapBuffer", true, false},
    {"quit-in-event-callback", "tarnSwapBuffer", true, false},
    // A frame inside a callback would drain the queue inside its own drain: presents nested
    // deep, and a key's release handed over before its press.
    {"swap-inside-callback", "tarnSwapBuffer", true, true},
    {"wait-inside-callback", "tarnWaitEvents", true, true},
    {"wait-before-window", "tarnWaitEvents", false, false},
    {"wait-after-quit", "tarnWaitEvents", true, false},
    // Registered before the window, a motion callback left the cursor shown.
    {"key-callback-before-window", "tarnSetKeyCallback", false, false},
    {"key-event-callback-before-window", "tarnSetKeyEventCallback", false, false},
    {"button-callback-before-window", "tarnSetMouseButtonCallback", false, false},
    {"motion-callback-before-window", "tarnSetMouseMotionCallback", false, false},
    {"motion-callback-after-quit", "tarnSetMouseMotionCallback", true, false},
    {"texture-before-window", "tarnLoadTexture", false, false},
    {"texture-after-quit", "tarnLoadTexture", true, false},
};

// The line for a call needing a window, or made from inside a callback.
std::string misuseLine(const OrderCase& c) {
    if (c.inCallback) {
        return std::string(c.call) +
               " was called from inside a callback: the callbacks run inside tarnSwapBuffer and "
               "tarnWaitEvents, so call it from the frame loop\n";
    }
    return std::string(c.call) + " needs a window: call it between tarnCreateWindow and tarnQuit\n";
}

// Runs call_order_probe with the arguments; the probe presses Escape after frame 2, which a
// key callback of the probe's takes.
ProgramRun runProbe(const std::vector<std::string>& args, const std::string& display) {
    ProgramOptions options;
    options.path = testProgramPath("call_order_probe");
    options.args = args;
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "2"});
    return runProgram(options, display, 30);
}

class CallOrder : public XvfbTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(CallOrder, EndsWithOneLineNamingTheCallAndStatusOne) {
    const OrderCase& c = GetParam();
    ProgramRun run = runProbe({c.scenario}, c.window ? server.display : "");
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_EQ(run.err, misuseLine(c));
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(Calls, CallOrder, ::testing::ValuesIn(orderCases),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                             std::string name = info.param.scenario;
                             for (char& ch : name) {
                                 ch = ch == '-' ? '_' : ch;
                             }
                             return name;
                         });

class CallOrderKeys : public XvfbTest {};

// tarnIsKeyDown and tarnWasKeyPressed, before tarnCreateWindow and after tarnQuit.
TEST_F(CallOrderKeys, IsKeyDownAnswersFalseWithNoWindow) {
    ProgramRun run = runProbe({"keydown"}, server.display);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "before 0 0\nafter 0 0\n");
}

// The text call_order_probe writes for long-message LENGTH.
std::string longText(long length) {
    std::string text;
    for (long line = 0; (long)text.size() < length; line++) {
        std::string number = std::to_string(line);
        text += std::string(63 - number.size(), 'x') + number + "\n";
    }
    text.resize((size_t)length);
    return text;
}

// No display, so no box: standard error alone carries the message.
TEST(CriticalErrorMessage, ReachesStandardErrorWhole) {
    for (long length : {1000L, 1100L, 8000L, 200000L}) {
        SCOPED_TRACE(length);
        ProgramRun run = runProbe({"long-message", std::to_string(length)}, "");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err.size(), (size_t)length + 6);
        EXPECT_TRUE(run.err == "Long: " + longText(length)) << run.err.substr(0, 200);
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
