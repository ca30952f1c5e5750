// A program of one's own, as the README tells it: a new folder with the README's main.cpp and a
// picture beside it, one tarn_add_program line, scripts/run.sh NAME, and a window showing it;
// and in a tree built before, programs of several sources, with arguments, and in C; and one
// whose OpenGL error run.sh --debug names at its line. It all happens in copies of the source
// tree. Also what run.sh and setup.sh answer without a build.
#include "picture_write.h"
#include "source_tree.h"
#include "tarn_programs.h"
#include "text_file.h"
#include "xvfb_test.h"

#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// The words of the line of setup.sh's answer that names the packages it would install.
std::vector<std::string> askedPackages(const std::string& err) {
    const std::string intro = "tarn needs these Debian packages";
    size_t at = err.find(intro);
    std::vector<std::string> packages;
    if (at == std::string::npos) {
        return packages;
    }
    size_t colon = err.find(": ", at);
    std::istringstream words(err.substr(colon + 2, err.find('\n', at) - colon - 2));
    for (std::string word; words >> word;) {
        packages.push_back(word);
    }
    return packages;
}

// The first package whose name holds one of the words, or empty.
std::string packageNaming(const std::vector<std::string>& packages,
                          const std::vector<std::string>& words) {
    for (const std::string& package : packages) {
        for (const std::string& word : words) {
            if (package.find(word) != std::string::npos) {
                return package;
            }
        }
    }
    return "";
}

// A folder holding a dpkg-query that finds no package installed, for PATH.
std::string folderWhereNothingIsInstalled() {
    std::string folder = makeTempFolder("tarn-no-packages");
    std::ofstream(folder + "/dpkg-query") << "#!/bin/sh\nexit 1\n";
    chmod((folder + "/dpkg-query").c_str(), 0755);
    return folder;
}

// What a machine with nothing installed is asked for, as setup.sh prints it without installing.
std::vector<std::pair<std::string, std::string>> askNothingInstalled() {
    return {{"PATH", folderWhereNothingIsInstalled() + ":" + getenv("PATH")},
            {"TARN_SETUP_DRY_RUN", "1"}};
}

const std::string addLine = "tarn_add_program(my_program PICTURES picture.png)";

// A program of two sources, a C++ main and a C helper (the variable named new would not compile
// as C++), that prints its arguments and the size of its picture and clears to the helper's
// colour.
const char* const twoSourcesMain =
    R"(// my_program: prints its arguments and clears to a colour from C.
#include "tarn.h"
#include "shade.h"

#include <stdio.h>

int main(int argc, char** argv) {
    tarnCreateWindow("my_program", 640, 480, false);
    printf("arguments:");
    for (int i = 1; i < argc; i++) {
        printf(" [%s]", argv[i]);
    }
    TarnImage* picture = tarnLoadImage("picture.png");
    printf("\npicture: %d x %d\n", picture->width, picture->height);
    tarnFreeImage(picture);
    float colour[3];
    shadeColour(colour);
    glClearColor(colour[0], colour[1], colour[2], 1.0f);
    while (!tarnIsKeyDown(SDLK_ESCAPE)) {
        glClear(GL_COLOR_BUFFER_BIT);
        tarnSwapBuffer();
    }
    tarnQuit();
    return 0;
}
)";
const char* const twoSourcesHeader = R"(#ifdef __cplusplus
extern "C" {
#endif
void shadeColour(float* colour);
#ifdef __cplusplus
}
#endif
)";
const char* const twoSourcesHelper = R"(#include "shade.h"

void shadeColour(float* colour) {
    float new = 0.25f;
    colour[0] = new;
    colour[1] = 2 * new;
    colour[2] = 3 * new;
}
)";

// A program in C.
const char* const programInC = R"(// my_c_program: a window cleared in C, its arguments counted.
#include "tarn.h"

#include <stdio.h>

int main(int argc, char** argv) {
    tarnCreateWindow("my_c_program", 640, 480, false);
    printf("%d arguments, the last %s, in C %ld\n", argc - 1, argv[argc - 1], __STDC_VERSION__);
    glClearColor(0.75f, 0.5f, 0.25f, 1.0f);
    while (!tarnIsKeyDown(SDLK_ESCAPE)) {
        glClear(GL_COLOR_BUFFER_BIT);
        tarnSwapBuffer();
    }
    tarnQuit();
    return 0;
}
)";

// A program that enables GL_TEXTURE (the name of a matrix mode, not of a capability) in every
// frame, and prints the version of the SDL it runs on.
const char* const erringProgram = R"(// my_gl_error: an invalid enum in every frame.
#include "tarn.h"

#include <stdio.h>

int main() {
    tarnCreateWindow("my_gl_error", 640, 480, false);
    const SDL_version* sdl = SDL_Linked_Version();
    printf("sdl %d.%d.%d\n", sdl->major, sdl->minor, sdl->patch);
    glClearColor(0.5f, 0.25f, 0.75f, 1.0f);
    while (!tarnIsKeyDown(SDLK_ESCAPE)) {
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_TEXTURE);
        tarnSwapBuffer();
    }
    tarnQuit();
    return 0;
}
)";

// The number of the first line of text that holds word, 0 when none does.
int lineHolding(const std::string& text, const std::string& word) {
    std::istringstream in(text);
    int number = 1;
    for (std::string line; std::getline(in, line); number++) {
        if (line.find(word) != std::string::npos) {
            return number;
        }
    }
    return 0;
}

} // namespace

class OwnProgram : public XvfbTest {
  protected:
    // Runs scripts/run.sh of the tree with arguments, on the test's display, saving frame 0 and
    // pressing Escape after frame 1.
    ProgramRun runScript(const std::string& tree, const std::vector<std::string>& args) {
        ProgramOptions options;
        options.path = tree + "/scripts/run.sh";
        options.workdir = tree;
        options.args = args;
        options.env.push_back({"TARN_PROBE_FRAMES", "0"});
        options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "1"});
        options.unsetEnv.push_back("TARN_BUILD_DIR");
        // The debug mode only where the arguments ask for it (run.sh --debug).
        options.unsetEnv.push_back("TARN_GL_DEBUG");
        return runProgram(options, server.display, 240);
    }
};

TEST_F(OwnProgram, FolderOneLineAndTheRunCommandShowTheWindow) {
    std::string readme = readText(std::string(TARN_SOURCE_DIR) + "/README.md");
    std::string code = readmeProgram(readme);
    ASSERT_NE(code, "") << "README.md has no block starting \"// my_program/main.cpp\"";
    ASSERT_NE(readme.find("    " + addLine + "\n"), std::string::npos)
        << "README.md does not show the line " << addLine;

    std::string tree = copySourceTree(TARN_SOURCE_DIR, "tarn-own-program");
    ASSERT_NE(tree, "");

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

    ProgramRun run = runScript(tree, {"my_program"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

    // The framework, the picture copy and the program were built, and nothing of the tests,
    // benchmarks, fuzzer or picture generator (which this program does not need).
    EXPECT_NE(run.out.find("Built target tarn\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Built target my_program_pictures\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Built target my_program\n"), std::string::npos) << run.out;
    EXPECT_LE(countOccurrences(run.out, "Built target "), 4) << run.out;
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

    // Its description is its header comment's first words, without the file's name.
    const std::string label = "// my_program/main.cpp: ";
    std::string words = code.substr(label.size(), code.find('\n') - label.size());
    words = words.substr(0, words.find_first_of(".,"));
    ProgramRun help = runShell("scripts/run.sh --help", tree);
    ASSERT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("\n  my_program      " + words), std::string::npos) << help.out;
}

TEST_F(OwnProgram, ATreeBuiltBeforeTakesProgramsOfSeveralSourcesWithArgumentsAndInC) {
    std::string tree = copySourceTree(TARN_SOURCE_DIR, "tarn-own-program");
    ASSERT_NE(tree, "");
    const Rgb white = {255, 255, 255};
    Frame frame;

    // A demo first, so that the tree is built before the programs are added.
    ProgramRun demo = runScript(tree, {"indexed_quad"});
    ASSERT_EQ(demo.exitCode, 0) << demo.out << demo.err;
    ASSERT_TRUE(loadProbeFrame(demo.dir, 0, &frame)) << demo.out << demo.err;
    EXPECT_TRUE(pixelNear(frame, 320, 240, white, 2));

    // Two sources, a header and a picture, without the line first: run.sh suggests it.
    std::string folder = tree + "/programs/my_program";
    ASSERT_EQ(runShell("mkdir -p '" + folder + "'", tree).exitCode, 0);
    std::ofstream(folder + "/main.cpp") << twoSourcesMain;
    std::ofstream(folder + "/shade.h") << twoSourcesHeader;
    std::ofstream(folder + "/shade.c") << twoSourcesHelper;
    const unsigned char picture[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
    ASSERT_TRUE(writePng(folder + "/picture.png", 2, 2, 3, 8, picture));
    ProgramRun missing = runScript(tree, {"my_program"});
    EXPECT_EQ(missing.exitCode, 2);
    const std::string line = "tarn_add_program(my_program SOURCES main.cpp shade.c PICTURES "
                             "picture.png)";
    ASSERT_NE(missing.err.find("\n    " + line + "\n"), std::string::npos) << missing.err;
    std::ofstream(tree + "/programs/CMakeLists.txt", std::ios::app) << line << "\n";

    ProgramRun run = runScript(tree, {"my_program", "arg1", "two words"});
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\narguments: [arg1] [two words]\npicture: 2 x 2\n"), std::string::npos)
        << run.out;
    ASSERT_TRUE(loadProbeFrame(run.dir, 0, &frame)) << run.out << run.err;
    for (const auto& p :
         {std::make_pair(5, 5), std::make_pair(320, 240), std::make_pair(634, 474)}) {
        EXPECT_TRUE(pixelNear(frame, p.first, p.second, rgbFrom(0.25, 0.5, 0.75), 2));
    }

    // A program in C: main.c alone, so its line names nothing more.
    std::string cFolder = tree + "/programs/my_c_program";
    ASSERT_EQ(runShell("mkdir -p '" + cFolder + "'", tree).exitCode, 0);
    std::ofstream(cFolder + "/main.c") << programInC;
    ProgramRun cMissing = runScript(tree, {"my_c_program"});
    EXPECT_EQ(cMissing.exitCode, 2);
    ASSERT_NE(cMissing.err.find("\n    tarn_add_program(my_c_program)\n"), std::string::npos)
        << cMissing.err;
    std::ofstream(tree + "/programs/CMakeLists.txt", std::ios::app)
        << "tarn_add_program(my_c_program)\n";
    ProgramRun cRun = runScript(tree, {"my_c_program", "-x", "last"});
    ASSERT_EQ(cRun.exitCode, 0) << cRun.out << cRun.err;
    EXPECT_NE(cRun.out.find("2 arguments, the last last, in C "), std::string::npos) << cRun.out;
    ASSERT_TRUE(loadProbeFrame(cRun.dir, 0, &frame)) << cRun.out << cRun.err;
    EXPECT_TRUE(pixelNear(frame, 320, 240, rgbFrom(0.75, 0.5, 0.25), 2));

    // Both are in the list of programs, each with its header comment's sentence.
    ProgramRun help = runScript(tree, {"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("\n  my_program      prints its arguments and clears to a colour "
                            "from C\n"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("\n  my_c_program    a window cleared in C, its arguments counted\n"),
              std::string::npos)
        << help.out;
}

// A program added with its line, built by run.sh in the build type a user's build gets: with
// --debug its invalid call is named at its own line of main.cpp, without it the frame's error
// gives the hint. Both runs share the copy's build; on either SDL (the program says which).
TEST_F(OwnProgram, AnOpenGlErrorIsNamedAtItsLineWithDebugAndHintedWithout) {
    const std::string call = "glEnable(GL_TEXTURE);";
    ASSERT_EQ(countOccurrences(erringProgram, call), 1);
    const int line = lineHolding(erringProgram, call);
    std::string tree = copySourceTree(TARN_SOURCE_DIR, "tarn-own-program");
    ASSERT_NE(tree, "");
    std::string folder = tree + "/programs/my_gl_error";
    ASSERT_EQ(runShell("mkdir -p '" + folder + "'", tree).exitCode, 0);
    std::ofstream(folder + "/main.cpp") << erringProgram;
    std::ofstream(tree + "/programs/CMakeLists.txt", std::ios::app)
        << "tarn_add_program(my_gl_error)\n";

    const std::string place =
        "programs/my_gl_error/main.cpp:" + std::to_string(line) + ": glEnable: GL_INVALID_ENUM: ";
    const std::string modeLine = "tarn: OpenGL debug mode: each error is named where the program "
                                 "made it (FILE:LINE: CALL: ERROR_NAME: the driver's text)";
    const std::string hint = "tarn: OpenGL error 1280 is GL_INVALID_ENUM; run with TARN_GL_DEBUG=1 "
                             "(scripts/run.sh --debug NAME) to see the call and its line";
    struct Mode {
        std::vector<std::string> args;
        std::vector<std::string> tarnLines; // the lines of standard error that begin "tarn: "
        int places;                         // and those that name the place first
    };
    const Mode modes[] = {{{"--debug", "my_gl_error"}, {modeLine}, 1},
                          {{"my_gl_error"}, {hint}, 0}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.args[0]);
        ProgramRun run = runScript(tree, mode.args);
        ASSERT_FALSE(run.timedOut);
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;

        int major = 0, minor = 0, patch = 0;
        std::string out = "\n" + run.out;
        size_t at = out.find("\nsdl ");
        ASSERT_NE(at, std::string::npos) << run.out;
        ASSERT_EQ(sscanf(out.c_str() + at, "\nsdl %d.%d.%d", &major, &minor, &patch), 3);
        if (sdl12CompatDir() != nullptr) {
            EXPECT_GE(patch, 50) << "sdl12-compat is not the library loaded";
        } else {
            EXPECT_LT(patch, 50) << "the classic SDL 1.2 is not the library loaded";
        }
        EXPECT_NE(run.out.find("\ntarnSwapBuffer reported an OpenGL Error: 1280\n"),
                  std::string::npos)
            << run.out;

        std::vector<std::string> tarnLines;
        int places = 0;
        for (const std::string& text : splitLines(run.err)) {
            if (text.rfind("tarn: ", 0) == 0) {
                tarnLines.push_back(text);
            }
            size_t found = text.find(place);
            if (found == std::string::npos) {
                continue;
            }
            // FILE is the line's first field, the path of the program's main.cpp; then the
            // driver's words, which on llvmpipe begin with the error's name, or a count.
            EXPECT_EQ(text.find(':'), found + place.find(':')) << text;
            std::string tail = text.substr(found + place.size());
            long count = 0;
            if (sscanf(tail.c_str(), "%ld more time", &count) != 1) {
                places++;
                EXPECT_EQ(tail.rfind("GL_INVALID_ENUM", 0), 0u) << text;
            }
        }
        EXPECT_EQ(tarnLines, mode.tarnLines) << run.err;
        EXPECT_EQ(places, mode.places) << run.err;
    }
    // That build is the one a user's run.sh makes: optimised, with its debug information.
    EXPECT_NE(
        readText(tree + "/build/CMakeCache.txt").find("\nCMAKE_BUILD_TYPE:STRING=RelWithDebInfo\n"),
        std::string::npos);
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

TEST_F(RunScript, HelpListsEveryProgramOfTheTable) {
    ProgramRun run = runScript({"--help"}, "");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Usage: scripts/run.sh NAME [ARGS...]", 0), 0u) << run.out;
    for (const TarnProgramInfo& program : tarnPrograms) {
        std::string name = program.name;
        std::string entry = "\n  " + name +
                            std::string(name.size() < 15 ? 15 - name.size() : 0, ' ') + " " +
                            program.description + "\n";
        EXPECT_NE(run.out.find(entry), std::string::npos) << name << " in\n" << run.out;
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
    ProgramRun listing = runProgram({"/bin/ls", "", {"-A", build}, {}, {}, false, ""}, "", 10);
    EXPECT_EQ(listing.out, "") << "the build folder was used";
}

// A machine on which every package reads as missing: run.sh asks for the build group alone,
// which holds nothing of the browser, Windows, test or benchmark builds.
class RunScriptWithoutPackages : public XvfbTest {};

const std::vector<std::string> notForBuilding = {
    "emscripten", "chromium", "node", "wine",     "mingw", "gtest",   "benchmark",  "clang",
    "glfw",       "sdl2",     "xvfb", "apitrace", "xtst",  "xdotool", "imagemagick"};

TEST_F(RunScriptWithoutPackages, AsksOnlyForWhatBuildingAndRunningAProgramNeeds) {
    std::string build = makeTempFolder("tarn-run-build");
    ProgramOptions options;
    options.path = std::string(TARN_SOURCE_DIR) + "/scripts/run.sh";
    options.workdir = TARN_SOURCE_DIR;
    options.args = {"indexed_quad"};
    options.probe = false;
    options.env = askNothingInstalled();
    options.env.push_back({"TARN_BUILD_DIR", build});
    ProgramRun run = runProgram(options, server.display, 60);
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> packages = askedPackages(run.err);
    ASSERT_FALSE(packages.empty()) << run.err;
    EXPECT_NE(run.err.find("(build)"), std::string::npos) << run.err;
    for (const char* needed : {"cmake", "libsdl1.2-dev", "libsdl-image1.2-dev", "libglew-dev",
                               "freeglut3-dev", "libpng-dev", "x11-utils"}) {
        EXPECT_NE(packageNaming(packages, {needed}), "") << needed << " in\n" << run.err;
    }
    EXPECT_EQ(packageNaming(packages, notForBuilding), "") << run.err;
    ProgramRun listing = runProgram({"/bin/ls", "", {"-A", build}, {}, {}, false, ""}, "", 10);
    EXPECT_EQ(listing.out, "") << "the build folder was used";
}

// Each group of scripts/setup.sh asks for its own packages and none of the others'.
struct SetupGroup {
    const char* name;
    std::vector<std::string> has, hasNot;
};

void PrintTo(const SetupGroup& group, std::ostream* os) {
    *os << group.name;
}

class SetupScript : public ::testing::TestWithParam<SetupGroup> {};

TEST_P(SetupScript, AsksForItsGroupAlone) {
    const SetupGroup& group = GetParam();
    ProgramOptions options;
    options.path = std::string(TARN_SOURCE_DIR) + "/scripts/setup.sh";
    options.args = {group.name};
    options.probe = false;
    options.env = askNothingInstalled();
    ProgramRun run = runProgram(options, "", 30);
    EXPECT_EQ(run.exitCode, 1);
    std::vector<std::string> packages = askedPackages(run.err);
    ASSERT_FALSE(packages.empty()) << run.err;
    for (const std::string& needed : group.has) {
        EXPECT_NE(packageNaming(packages, {needed}), "") << needed << " in\n" << run.err;
    }
    EXPECT_EQ(packageNaming(packages, group.hasNot), "") << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Groups, SetupScript,
    ::testing::Values(
        SetupGroup{"build", {"cmake", "libsdl1.2-dev", "libglew-dev"}, notForBuilding},
        SetupGroup{"web",
                   {"emscripten", "chromium", "nodejs", "libsdl1.2-dev", "xvfb"},
                   {"wine", "mingw", "gtest", "benchmark", "clang", "glfw", "apitrace"}},
        SetupGroup{"windows",
                   {"mingw-w64", "wine", "dpkg-dev", "zip", "cmake"},
                   {"emscripten", "chromium", "gtest", "benchmark", "clang", "libsdl"}},
        SetupGroup{"s390x",
                   {"g++-s390x-linux-gnu", "qemu-user", "cmake"},
                   {"emscripten", "chromium", "wine", "mingw", "gtest", "clang", "libsdl"}},
        SetupGroup{"test",
                   {"libsdl1.2-dev", "emscripten", "mingw-w64", "wine", "libgtest-dev",
                    "libglfw3-dev", "nlohmann-json3-dev", "clang", "apitrace", "xdotool",
                    "libsdl2-2.0-0", "weston", "g++-s390x-linux-gnu", "qemu-user"},
                   {}}),
    [](const ::testing::TestParamInfo<SetupGroup>& info) { return std::string(info.param.name); });

TEST(SetupScriptAnswer, AGroupThatDoesNotExistIsNamed) {
    ProgramOptions options;
    options.path = std::string(TARN_SOURCE_DIR) + "/scripts/setup.sh";
    options.args = {"nothing"};
    options.probe = false;
    ProgramRun run = runProgram(options, "", 30);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("no group \"nothing\""), std::string::npos) << run.err;
}
