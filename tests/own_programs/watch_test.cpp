// scripts/run.sh --watch in a copy of the source tree, on a program of the test's own that
// clears to one colour: each save of its source (written in place, or renamed over it as many
// editors do) rebuilds it and starts it again, showing the new colour; a broken save prints the
// compiler's error and leaves the last build running while the loop waits for the next save;
// an interrupt sent as Ctrl-C sends it ends the loop and leaves no process behind.
#include "source_tree.h"
#include "text_file.h"
#include "window_grab.h"
#include "xvfb_test.h"

#include <errno.h>
#include <fstream>
#include <signal.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

namespace {

// The program's source, clearing to (r, g, b); broken, one statement lacks its semicolon on
// brokenLine.
const int brokenLine = 8;
std::string watchedSource(const char* colour, bool broken = false) {
    return std::string("// watched: a window cleared to one colour.\n"
                       "#include \"tarn.h\"\n"
                       "\n"
                       "int main(int argc, char** argv) {\n"
                       "    (void)argc;\n"
                       "    (void)argv;\n"
                       "    tarnCreateWindow(\"watched\", 160, 120, false);\n"
                       "    glClearColor(") +
           colour + ", 1.0f)" + (broken ? "" : ";") +
           "\n"
           "    while (!tarnIsKeyDown(SDLK_ESCAPE)) {\n"
           "        glClear(GL_COLOR_BUFFER_BIT);\n"
           "        tarnSwapBuffer();\n"
           "    }\n"
           "    tarnQuit();\n"
           "    return 0;\n"
           "}\n";
}

double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// The number of times text occurs in the script's standard output so far.
long occurrences(const ProgramRun& run, const std::string& text) {
    return countOccurrences(readText(run.dir + "/stdout.txt"), text);
}

// Waits until text occurs count times in the script's output; fails when the script ends first
// or when it never comes (the limit only catches a loop that hangs).
::testing::AssertionResult waitForOutput(ProgramRun* run, const std::string& text, long count,
                                         double timeoutSeconds = 300) {
    double end = now() + timeoutSeconds;
    while (occurrences(*run, text) < count) {
        if (!programRunning(run)) {
            return ::testing::AssertionFailure()
                   << "the loop ended before \"" << text << "\" #" << count << ":\n"
                   << readText(run->dir + "/stdout.txt") << readText(run->dir + "/stderr.txt");
        }
        if (now() > end) {
            return ::testing::AssertionFailure()
                   << "no \"" << text << "\" #" << count << " in\n"
                   << readText(run->dir + "/stdout.txt") << readText(run->dir + "/stderr.txt");
        }
        usleep(50000);
    }
    return ::testing::AssertionSuccess();
}

// The process number of the count-th start the script reported ("watch: started NAME (process
// N)"), or -1.
pid_t startedProcess(const ProgramRun& run, long count) {
    const std::string intro = "watch: started watched (process ";
    std::string out = readText(run.dir + "/stdout.txt");
    size_t at = std::string::npos;
    for (long i = 0; i < count; i++) {
        at = out.find(intro, at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos) {
            return -1;
        }
    }
    return (pid_t)atol(out.c_str() + at + intro.size());
}

bool processExists(pid_t pid) {
    return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH);
}

// Writes the file as an editor that saves through a temporary file does: the new text beside it
// under a hidden name, then renamed over it.
void saveByRename(const std::string& folder, const std::string& name, const std::string& text) {
    std::string temporary = folder + "/.goutputstream-" + name;
    std::ofstream(temporary) << text;
    ASSERT_EQ(rename(temporary.c_str(), (folder + "/" + name).c_str()), 0);
}

// Writes the file as vim does by default, in a burst of events: its swap file and a probe file
// "4913" made and removed, the old file renamed to a backup, the new one made and written, the
// backup removed.
void saveAsVim(const std::string& folder, const std::string& name, const std::string& text) {
    std::string path = folder + "/" + name, backup = path + "~";
    std::ofstream(folder + "/." + name + ".swp") << "swap";
    std::ofstream(folder + "/4913") << "";
    ASSERT_EQ(unlink((folder + "/4913").c_str()), 0);
    ASSERT_EQ(rename(path.c_str(), backup.c_str()), 0);
    std::ofstream(path) << text;
    ASSERT_EQ(unlink(backup.c_str()), 0);
    ASSERT_EQ(unlink((folder + "/." + name + ".swp").c_str()), 0);
}

} // namespace

class Watch : public XvfbTest {
  protected:
    // Waits for the one window to show colour in its middle, and returns it. (A window's number
    // says nothing of its process: the server gives a new client the numbers of one that left.)
    Window waitForColour(Display* display, Rgb colour, const ProgramRun& loop) {
        double end = now() + 120;
        Frame frame;
        XWindowFacts facts;
        while (now() < end) {
            if (waitForOnlyWindow(display, 1, &facts) &&
                grabWindow(display, facts.window, &frame) && frame.width == 160 &&
                pixelNear(frame, 80, 60, colour, 2)) {
                return facts.window;
            }
            usleep(50000);
        }
        ADD_FAILURE() << "no new window showing " << colour.r << "," << colour.g << "," << colour.b
                      << " (the last one seen: window " << facts.window << ", " << frame.width
                      << " x " << frame.height << ", "
                      << pixelNear(frame, 80, 60, colour, 2).message() << "); the loop's output:\n"
                      << readText(loop.dir + "/stdout.txt") << readText(loop.dir + "/stderr.txt");
        return None;
    }
};

TEST_F(Watch, EverySaveRestartsTheProgramABrokenOneWaitsAndCtrlCEndsAll) {
    std::string tree = copySourceTree(TARN_SOURCE_DIR, "tarn-watch");
    ASSERT_NE(tree, "");
    std::string folder = tree + "/programs/watched";
    ASSERT_EQ(runShell("mkdir -p '" + folder + "'", tree).exitCode, 0);
    const std::string source = folder + "/main.c";
    std::ofstream(source) << watchedSource("0.75f, 0.25f, 0.0f");
    std::ofstream(tree + "/programs/CMakeLists.txt", std::ios::app)
        << "tarn_add_program(watched)\n";

    ScopedProgram loop;
    ProgramOptions options;
    options.path = tree + "/scripts/run.sh";
    options.workdir = tree;
    options.args = {"--watch", "watched"};
    options.probe = false;
    options.unsetEnv.push_back("TARN_BUILD_DIR");
    ASSERT_TRUE(startProgram(options, server.display, &loop.run));
    ScopedXConnection x(server.display);
    ASSERT_NE(x.display, nullptr);

    // The first build and its window.
    ASSERT_TRUE(waitForOutput(&loop.run, "watch: started watched", 1));
    ASSERT_NE(waitForColour(x.display, rgbFrom(0.75, 0.25, 0.0), loop.run), None);
    pid_t firstProcess = startedProcess(loop.run, 1);
    ASSERT_TRUE(processExists(firstProcess));

    // A save as vim makes it: the first program is ended, the new one shows the new colour.
    saveAsVim(folder, "main.c", watchedSource("0.0f, 0.5f, 1.0f"));
    ASSERT_TRUE(waitForOutput(&loop.run, "watch: started watched", 2));
    EXPECT_FALSE(processExists(firstProcess)) << "the first program still runs";
    pid_t secondProcess = startedProcess(loop.run, 2);
    EXPECT_NE(secondProcess, firstProcess);
    Window second = waitForColour(x.display, rgbFrom(0.0, 0.5, 1.0), loop.run);
    ASSERT_NE(second, None);

    // A broken save, written in place: the compiler's error with the file and line, and the last
    // build still running; no program is started.
    std::ofstream(source) << watchedSource("1.0f, 1.0f, 0.25f", true);
    ASSERT_TRUE(waitForOutput(&loop.run, "watch: the build failed", 1));
    std::string out =
        readText(loop.run.dir + "/stdout.txt") + readText(loop.run.dir + "/stderr.txt");
    EXPECT_NE(out.find("main.c:" + std::to_string(brokenLine) + ":"), std::string::npos) << out;
    EXPECT_NE(out.find("error:"), std::string::npos) << out;
    EXPECT_EQ(occurrences(loop.run, "watch: started watched"), 2);
    EXPECT_TRUE(processExists(secondProcess)) << "the last build's program was ended";
    Frame frame;
    ASSERT_TRUE(grabWindow(x.display, second, &frame));
    EXPECT_TRUE(pixelNear(frame, 80, 60, rgbFrom(0.0, 0.5, 1.0), 2));

    // The loop still waits: the next save, mended and renamed over the file, is built and
    // started.
    saveByRename(folder, "main.c", watchedSource("1.0f, 1.0f, 0.25f"));
    ASSERT_TRUE(waitForOutput(&loop.run, "watch: started watched", 3));
    EXPECT_FALSE(processExists(secondProcess)) << "the second program still runs";
    pid_t thirdProcess = startedProcess(loop.run, 3);
    ASSERT_NE(waitForColour(x.display, rgbFrom(1.0, 1.0, 0.25), loop.run), None);

    // Ctrl-C: the interrupt to the loop's whole process group ends the loop by it, and with it
    // the program and the watcher.
    ASSERT_EQ(kill(-loop.run.pid, SIGINT), 0);
    waitProgram(&loop.run, 60);
    ASSERT_TRUE(loop.run.finished) << loop.run.out << loop.run.err;
    EXPECT_EQ(loop.run.signal, SIGINT) << loop.run.out << loop.run.err;
    EXPECT_FALSE(processExists(thirdProcess)) << "the program was left running";
    EXPECT_EQ(kill(-loop.run.pid, 0), -1) << "a process of the loop was left running";
    // One build a save, however many files each save made and removed beside the source.
    EXPECT_EQ(occurrences(loop.run, "watch: programs/watched/main.c changed"), 3) << loop.run.out;
}

// The loop is named in the usage, with what it does not do: the browser build.
TEST(WatchUsage, TheHelpNamesItAndAMissingNameIsRefused) {
    ProgramOptions options;
    options.path = std::string(TARN_SOURCE_DIR) + "/scripts/run.sh";
    options.probe = false;
    options.args = {"--help"};
    ProgramRun help = runProgram(options, "", 60);
    ASSERT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("scripts/run.sh --watch NAME [ARGS...]"), std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("the browser build has\n"), std::string::npos) << help.out;
    options.args = {"--watch"};
    ProgramRun bare = runProgram(options, "", 60);
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_EQ(bare.err.rfind("Usage: scripts/run.sh NAME", 0), 0u) << bare.err;
}
