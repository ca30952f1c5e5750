// A program added with its folder and its one tarn_add_program line reaches every list that is
// taken from the program table: scripts/run.sh --help, the Windows folder (what
// scripts/windows.sh --list says it packages) and, with the web group, the web gallery's index
// page with the program's page. It all happens in a copy of the source tree, configured only.
#include "picture_write.h"
#include "program_run.h"
#include "temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sstream>

namespace {

const std::string name = "listed_program";
const std::string line = "tarn_add_program(listed_program PICTURES listed.png STILL_FRAME 7)";
const std::string mainSource =
    "// listed_program: a program of one's own on tarn. It shows a grey screen.\n"
    "#include \"tarn.h\"\n\n"
    "int main(int, char**) {\n"
    "    tarnCreateWindow(\"Listed Example\", 640, 480, false);\n"
    "    while (!tarnIsKeyDown(SDLK_ESCAPE)) {\n"
    "        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);\n"
    "        glClear(GL_COLOR_BUFFER_BIT);\n"
    "        tarnSwapBuffer();\n"
    "    }\n"
    "    tarnQuit();\n"
    "    return 0;\n"
    "}\n";

// Reads a whole file (the web case alone uses it).
[[maybe_unused]] std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a text.
std::vector<std::string> linesOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string l;
    while (std::getline(in, l)) {
        lines.push_back(l);
    }
    return lines;
}

class ListedProgram : public ::testing::Test {
  protected:
    // One copy of the sources for all the cases, with the program's folder, picture and line.
    static void SetUpTestSuite() {
        tree = makeTempFolder("tarn-listed-program");
        ProgramRun copy =
            runShell(std::string("tar -C '") + TARN_SOURCE_DIR +
                         "' --exclude='./build*' --exclude=./.git -cf - . | tar -xf -",
                     tree);
        std::string folder = tree + "/programs/" + name;
        std::string mkdir = "mkdir -p '" + folder + "'";
        copied = copy.exitCode == 0 && system(mkdir.c_str()) == 0;
        std::ofstream(folder + "/main.cpp") << mainSource;
        const unsigned char grey[3] = {128, 128, 128};
        copied = copied && writePng(folder + "/listed.png", 1, 1, 3, 8, grey);
        std::ofstream(tree + "/programs/CMakeLists.txt", std::ios::app) << line << "\n";
        // The table as the sources give it, the new program last.
        ProgramRun listed = runShell("cmake -P cmake/tarnListPrograms.cmake", tree);
        for (const std::string& l : linesOf(listed.out)) {
            names.push_back(l.substr(0, l.find('\t')));
        }
    }
    static void TearDownTestSuite() {
        if (!tree.empty()) {
            removeFolder(tree);
        }
    }
    void SetUp() override {
        ASSERT_TRUE(copied) << "could not copy the sources into " << tree;
        ASSERT_FALSE(names.empty());
        ASSERT_EQ(names.back(), name) << "the table does not end with the added program";
    }

    static std::string tree;
    static bool copied;
    static std::vector<std::string> names;
};

std::string ListedProgram::tree;
bool ListedProgram::copied = false;
std::vector<std::string> ListedProgram::names;

// run.sh --help lists every program of the table, the added one with its description. (Its
// list is the table's through cmake -P, or the programs' folders with a main source.)
TEST_F(ListedProgram, RunHelpListsIt) {
    ProgramRun help = runShell("scripts/run.sh --help", tree);
    ASSERT_EQ(help.exitCode, 0) << help.err;
    for (const std::string& n : names) {
        EXPECT_NE(help.out.find("  " + n + " "), std::string::npos) << n << "\n" << help.out;
    }
    EXPECT_NE(help.out.find("a program of one's own on tarn"), std::string::npos) << help.out;
}

// windows.sh packages each program of the table with its pictures: the added one too.
TEST_F(ListedProgram, WindowsFolderPackagesIt) {
    ProgramRun list = runShell("scripts/windows.sh --list", tree);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> files = linesOf(list.out);
    std::set<std::string> packaged(files.begin(), files.end());
    for (const std::string& n : names) {
        EXPECT_EQ(packaged.count(n + ".exe"), 1u) << n << "\n" << list.out;
    }
    EXPECT_EQ(packaged.count("listed.png"), 1u) << list.out;
    EXPECT_EQ(files.size(), names.size() + 3) << "the programs and their three pictures\n"
                                              << list.out;
}

#if TARN_TEST_WEB_INDEX
// The web build, configured, makes the index page with a tile per program of the table, the
// added one with its caption, description and still frame, and a page for it.
TEST_F(ListedProgram, WebIndexHasItsTileAndPage) {
    std::string site = tree + "/site";
    ProgramRun configure = runShell(std::string("NODE_PATH=/usr/share/nodejs '") + TARN_EMCMAKE +
                                        "' cmake -S . -B web-tree -DTARN_NATIVE_BUILD_DIR='" +
                                        TARN_BUILD_DIR + "' -DTARN_WEB_OUTPUT_DIR='" + site + "'",
                                    tree, 180);
    ASSERT_EQ(configure.exitCode, 0) << configure.out << configure.err;
    std::string index = readText(site + "/index.html");
    for (const std::string& n : names) {
        EXPECT_NE(index.find("<a class=\"tile\" href=\"" + n + ".html\">"), std::string::npos) << n;
        EXPECT_NE(index.find("src=\"stills/" + n + ".png\""), std::string::npos) << n;
    }
    EXPECT_NE(index.find("“Listed Example”"), std::string::npos) << index;
    EXPECT_NE(index.find("A program of one's own on tarn."), std::string::npos) << index;
    EXPECT_NE(index.find("alt=\"listed_program, frame 7\""), std::string::npos) << index;
    // The page gives no count of the programs ("height" is no count).
    EXPECT_FALSE(std::regex_search(index, std::regex("\\beight\\b", std::regex::icase)));

    // The web build's target for it makes listed_program.html in the site.
    ProgramRun targets = runShell("cmake --build web-tree --target help", tree);
    EXPECT_NE(targets.out.find(" " + name + "\n"), std::string::npos) << targets.out;
    ProgramRun output =
        runShell("grep -rl '" + site + "/listed_program.html' web-tree/programs/CMakeFiles/", tree);
    EXPECT_EQ(output.exitCode, 0) << "no rule makes listed_program.html";
}
#endif

} // namespace
