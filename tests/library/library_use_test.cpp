// tarn used as a library by outside projects: the installed CMake package and tarn.pc, from C99
// and C++11; tarn built from its sources with add_subdirectory and FetchContent. Each consumer
// program is built here, then run on the test's X server and checked by its pixels.
#include "tarn.h"
#include "text_file.h"
#include "xvfb_test.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <unistd.h>

namespace {

std::string describe(const ProgramRun& run) {
    return "exit " + std::to_string(run.exitCode) + (run.timedOut ? " (timed out)" : "") +
           "\n--- stdout\n" + run.out + "\n--- stderr\n" + run.err;
}

// Installs the build tree's tarn into a new folder and returns it (empty on failure).
std::string installTarn() {
    std::string prefix = makeTempFolder("tarn-prefix");
    if (prefix.empty()) {
        return "";
    }
    ProgramRun run = runShell(std::string("'") + TARN_CMAKE + "' --install '" + TARN_BUILD_DIR +
                                  "' --prefix '" + prefix + "'",
                              prefix);
    EXPECT_EQ(run.exitCode, 0) << describe(run);
    return run.exitCode == 0 ? prefix : "";
}

// The version at the top of CHANGELOG.md, from its first "## X.Y.Z" heading.
std::string changelogVersion() {
    std::ifstream in(std::string(TARN_SOURCE_DIR) + "/CHANGELOG.md");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            std::istringstream words(line.substr(3));
            std::string version;
            words >> version;
            return version;
        }
    }
    return "";
}

std::string trimmed(const std::string& text) {
    size_t end = text.find_last_not_of(" \n");
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// A consumer program and the colours it draws: a square over the middle half of each axis.
struct ColourProgram {
    const char* name;
    Rgb background;
    Rgb square;
};

const ColourProgram colourC = {"colour_c", {0, 64, 128}, {255, 128, 0}};
const ColourProgram colourCpp = {"colour_cpp", {128, 0, 0}, {0, 255, 64}};

} // namespace

class LibraryUse : public XvfbTest {
  protected:
    // Runs the built consumer program and checks its third frame and what it printed; libraryDir
    // is where a shared libtarn is found when nothing else says.
    void expectDraws(const std::string& path, const ColourProgram& program,
                     const std::string& libraryDir = "") {
        SCOPED_TRACE(path);
        ProgramOptions options;
        options.path = path;
        if (!libraryDir.empty()) {
            options.env.push_back({"LD_LIBRARY_PATH", libraryDir});
        }
        options.env.push_back({"TARN_PROBE_FRAMES", "2"});
        options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "3"});
        ProgramRun run = runProgram(options, server.display, 60);
        ASSERT_EQ(run.exitCode, 0) << describe(run);
        EXPECT_EQ(run.out, "tarn " + headerVersion() + "\n");
        Frame frame;
        ASSERT_TRUE(loadProbeFrame(run.dir, 2, &frame));
        ASSERT_EQ(frame.width, 640);
        ASSERT_EQ(frame.height, 480);
        // The square spans columns 160..479 and rows 120..359.
        const int inside[][2] = {{320, 240}, {162, 122}, {477, 357}, {162, 357}};
        const int outside[][2] = {{5, 5}, {634, 474}, {157, 240}, {320, 362}};
        for (const auto& p : inside) {
            EXPECT_TRUE(pixelNear(frame, p[0], p[1], program.square, 2));
        }
        for (const auto& p : outside) {
            EXPECT_TRUE(pixelNear(frame, p[0], p[1], program.background, 2));
        }
    }

    // The version that tarn.h's macros give.
    static std::string headerVersion() {
        return std::to_string(TARN_VERSION_MAJOR) + "." + std::to_string(TARN_VERSION_MINOR) + "." +
               std::to_string(TARN_VERSION_PATCH);
    }
};

TEST_F(LibraryUse, FindPackageBuildsACAndACppProgramAgainstTheInstalledCopyAlone) {
    std::string prefix = installTarn();
    ASSERT_FALSE(prefix.empty());
    std::string build = makeTempFolder("tarn-consumer");
    // No registry and no other prefix: the installed copy is the only tarn to be found.
    ProgramRun configure =
        runShell(std::string("'") + TARN_CMAKE + "' -S '" + TARN_SOURCE_DIR +
                     "/tests/library/consumer/package' -B . -DCMAKE_PREFIX_PATH='" + prefix +
                     "' -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF && '" + TARN_CMAKE + "' --build .",
                 build);
    ASSERT_EQ(configure.exitCode, 0) << describe(configure);
    EXPECT_NE(configure.out.find("tarn package version: " + headerVersion() + "\n"),
              std::string::npos)
        << configure.out;
    expectDraws(build + "/colour_c", colourC);
    expectDraws(build + "/colour_cpp", colourCpp);
}

TEST_F(LibraryUse, PkgConfigAloneBuildsTheC99Program) {
    std::string prefix = installTarn();
    ASSERT_FALSE(prefix.empty());
    std::string pc = "PKG_CONFIG_PATH='" + prefix + "/lib/pkgconfig' pkg-config";
    ProgramRun version = runShell(pc + " --modversion tarn", prefix);
    ASSERT_EQ(version.exitCode, 0) << describe(version);
    EXPECT_EQ(trimmed(version.out), headerVersion());
    std::string source = std::string(TARN_SOURCE_DIR) + "/tests/library/consumer/colour.c";
    ProgramRun build = runShell("cc -std=c99 -pedantic -Wall -Wextra -Werror '" + source +
                                    "' -o colour_c $(" + pc + " --cflags --libs tarn)",
                                prefix);
    ASSERT_EQ(build.exitCode, 0) << describe(build);
    expectDraws(prefix + "/colour_c", colourC, prefix + "/lib");
}

// The version that tarn.h's macros give, against what the build makes of it on its own roads:
// the installed CMake package's version file, tarn.pc as pkg-config reads it, the installed
// header and the shared library's file name; and against the changelog's newest entry.
TEST_F(LibraryUse, TheHeaderPackageAndChangelogNameOneVersion) {
    const std::string version = headerVersion();
    std::string prefix = installTarn();
    ASSERT_FALSE(prefix.empty());

    std::smatch match;
    std::string config = readText(prefix + "/lib/cmake/tarn/tarnConfigVersion.cmake");
    ASSERT_TRUE(
        std::regex_search(config, match, std::regex("set\\(PACKAGE_VERSION \"([^\"]*)\"\\)")))
        << config;
    EXPECT_EQ(match[1], version) << "tarnConfigVersion.cmake";

    ProgramRun pc = runShell(
        "PKG_CONFIG_PATH='" + prefix + "/lib/pkgconfig' pkg-config --modversion tarn", prefix);
    ASSERT_EQ(pc.exitCode, 0) << describe(pc);
    EXPECT_EQ(trimmed(pc.out), version) << "tarn.pc";

    std::string header = readText(prefix + "/include/tarn.h");
    std::string installed;
    for (const char* part : {"MAJOR", "MINOR", "PATCH"}) {
        ASSERT_TRUE(std::regex_search(
            header, match, std::regex(std::string("#define TARN_VERSION_") + part + " ([0-9]+)")))
            << part;
        installed += (installed.empty() ? "" : ".") + match[1].str();
    }
    EXPECT_EQ(installed, version) << "the installed tarn.h";

    // A shared library is named for its version; a static one has no version in its name.
    if (access((prefix + "/lib/libtarn.a").c_str(), F_OK) != 0) {
        EXPECT_EQ(access((prefix + "/lib/libtarn.so." + version).c_str(), F_OK), 0)
            << "no libtarn.so." << version;
    }

    EXPECT_EQ(changelogVersion(), version) << "CHANGELOG.md";
}

// tarn brought into another project's build: the library alone, the consumer's settings kept.
class Subproject : public LibraryUse, public ::testing::WithParamInterface<const char*> {};

TEST_P(Subproject, GivesTarnTarnAndNothingElse) {
    std::string build = makeTempFolder("tarn-subproject");
    ProgramRun run = runShell(std::string("'") + TARN_CMAKE + "' -S '" + TARN_SOURCE_DIR +
                                  "/tests/library/consumer/subproject' -B . -DTARN_SOURCE_DIR='" +
                                  TARN_SOURCE_DIR + "' " + GetParam() + " && '" + TARN_CMAKE +
                                  "' --build . --parallel 4",
                              build);
    ASSERT_EQ(run.exitCode, 0) << describe(run);
    expectDraws(build + "/colour_cpp", colourCpp);
}

INSTANTIATE_TEST_SUITE_P(Ways, Subproject,
                         ::testing::Values("-DUSE_FETCHCONTENT=OFF", "-DUSE_FETCHCONTENT=ON"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "AddSubdirectory"
                                                                : "FetchContent");
                         });
