// A program of one's own, as the README tells it: a new folder with the README's main.cpp and a
// picture beside it, one tarn_add_program line, scripts/run.sh NAME, and a window showing it.
// It all happens in a copy of the source tree, which run.sh builds from nothing.
#include "picture_write.h"
#include "xvfb_test.h"

#include <fstream>
#include <unistd.h>
#include <sstream>

namespace {

// Runs a shell command line in folder, with no display and no probe, at a low priority so that
// its builds leave the processors to the tests that measure.
ProgramRun runShell(const std::string& command, const std::string& folder) {
    ProgramOptions options;
    options.path = "/usr/bin/nice";
    options.args = {"-n", "10", "/bin/sh", "-c", command};
    options.workdir = folder;
    options.probe = false;
    return runProgram(options, "", 120);
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The README's code block that starts with the line "// my_program/main.cpp...", unindented.
std::string readmeProgram(const std::string& readme) {
    std::istringstream in(readme);
    std::string line, code;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!inside) {
            inside = line.rfind("    // my_program/main.cpp", 0) == 0;
        } else if (!line.empty() && line.rfind("    ", 0) != 0) {
            break;
        }
        if (inside) {
            code += (line.size() >= 4 ? line.substr(4) : "") + "\n";
        }
    }
    while (code.size() >= 2 && code.compare(code.size() - 2, 2, "\n\n") == 0) {
        code.pop_back();
    }
    return code;
}

long countOf(const std::string& text, const std::string& word) {
    long n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        n++;
    }
    return n;
}

const std::string addLine = "tarn_add_program(my_program PICTURES picture.png)";

} // namespace

class OwnProgram : public XvfbTest {};

TEST_F(OwnProgram, FolderOneLineAndTheRunCommandShowTheWindow) {
    std::string readme = readText(std::string(TARN_SOURCE_DIR) + "/README.md");
    std::string code = readmeProgram(readme);
    ASSERT_NE(code, "") << "README.md has no block starting \"// my_program/main.cpp\"";
    ASSERT_NE(readme.find("    " + addLine + "\n"), std::string::npos)
        << "README.md does not show the line " << addLine;

    // A copy of the sources as a fresh clone has them.
    std::string tree = makeTempFolder("tarn-own-program");
    ProgramRun copy = runShell(std::string("tar -C '") + TARN_SOURCE_DIR +
                                   "' --exclude='./build*' --exclude=./.git -cf - . | tar -xf -",
                               tree);
    ASSERT_EQ(copy.exitCode, 0) << copy.err;

    std::string folder = tree + "/programs/my_program";
    ASSERT_EQ(runShell("mkdir -p '" + folder + "'", tree).exitCode, 0);
    std::ofstream(folder + "/main.cpp") << code;
    std::ofstream(tree + "/programs/CMakeLists.txt", std::ios::app) << addLine << "\n";
    // picture.png: red, green over blue, yellow.
    const unsigned char picture[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    ASSERT_TRUE(writePng(folder + "/picture.png", 2, 2, 3, 8, picture));

    // The README's code is as the project's clang-format wants it.
    ProgramRun format = runShell("clang-format --dry-run -Werror main.cpp", folder);
    EXPECT_EQ(format.exitCode, 0) << format.err;

    ProgramOptions options;
    options.path = "/usr/bin/nice";
    options.workdir = tree;
    options.args = {"-n", "10", tree + "/scripts/run.sh", "my_program"};
    options.env.push_back({"TARN_PROBE_FRAMES", "0"});
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "1"});
    ProgramRun run = runProgram(options, server.display, 240);
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    // The framework, the picture copy and the program were built, and nothing of the tests,
    // benchmarks, fuzzer or picture generator (which this program does not need).
    EXPECT_NE(run.out.find("Built target tarn\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Built target my_program_pictures\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Built target my_program\n"), std::string::npos) << run.out;
    EXPECT_LE(countOf(run.out, "Built target "), 4) << run.out;
    for (const char* other : {"_test\n", "gtest", "fuzz", "bench", "probe", "tarn_pictures",
                              "tarn_make_pictures", "indexed_quad"}) {
        EXPECT_EQ(run.out.find(other), std::string::npos) << other << " was built:\n" << run.out;
    }

    Frame frame;
    ASSERT_TRUE(loadProbeFrame(run.dir, 0, &frame)) << run.out << run.err;
    const Rgb background = rgbFrom(0.1, 0.2, 0.3);
    for (const auto& p :
         {std::make_pair(5, 5), std::make_pair(634, 474), std::make_pair(150, 240)}) {
        EXPECT_TRUE(pixelNear(frame, p.first, p.second, background, 2));
    }
    // The quad spans columns 160..479 and rows 120..359, the picture upright on it.
    EXPECT_TRUE(pixelNear(frame, 240, 300, {255, 0, 0}, 2));
    EXPECT_TRUE(pixelNear(frame, 400, 300, {0, 255, 0}, 2));
    EXPECT_TRUE(pixelNear(frame, 240, 180, {0, 0, 255}, 2));
    EXPECT_TRUE(pixelNear(frame, 400, 180, {255, 255, 0}, 2));
}

// scripts/run.sh's answers that need no build: usage, unknown names, a display that does not open.
class RunScript : public ::testing::Test {
  protected:
    ProgramRun runScript(const std::vector<std::string>& args, const std::string& display) {
        ProgramOptions options;
        options.path = std::string(TARN_SOURCE_DIR) + "/scripts/run.sh";
        options.workdir = TARN_SOURCE_DIR;
        options.args = args;
        options.probe = false;
        options.env.push_back({"TARN_BUILD_DIR", build});
        return runProgram(options, display, 60);
    }
    std::string build = makeTempFolder("tarn-run-build");
};

TEST_F(RunScript, HelpListsEveryProgramFolder) {
    ProgramRun run = runScript({"--help"}, "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Usage: scripts/run.sh NAME", 0), 0u) << run.out;
    for (const char* name : {"indexed_quad", "buffered_quad", "shaded_quad", "spinning_quad",
                             "turning_quad", "ground_flyby", "picture_quad", "teapot_scene"}) {
        EXPECT_NE(run.out.find(std::string("\n  ") + name + " "), std::string::npos) << name;
    }
}

TEST_F(RunScript, AnUnknownNameIsRefusedWithTheList) {
    ProgramRun run = runScript({"no_such_program"}, ":0");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("Unknown program: no_such_program", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("indexed_quad"), std::string::npos) << run.err;
}

TEST_F(RunScript, ADisplayThatDoesNotOpenIsNamedBeforeAnythingIsBuilt) {
    // A display number with no server.
    int number = 990;
    while (access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0) {
        number++;
    }
    std::string display = ":" + std::to_string(number);
    ProgramRun run = runScript({"indexed_quad"}, display);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("Cannot open the X display \"" + display + "\"", 0), 0u) << run.err;
    EXPECT_EQ(run.out, "");
    ProgramRun listing = runProgram({"/bin/ls", "", {"-A", build}, {}, {}, false}, "", 10);
    EXPECT_EQ(listing.out, "") << "the build folder was used";
}
