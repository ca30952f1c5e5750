// The Windows zip as scripts/windows.sh ships it, unpacked: a folder for every program of the
// program table with its exe, its pictures and the DLLs it loads, the licence text of tarn and
// of each library whose DLL is in it, and a README.txt, wrapped for Notepad, that names the
// licences' folder, each licence file beside its DLL, every program and the folders' layout,
// and says how to run a program.
#include "program_run.h"
#include "tarn_programs.h"
#include "temp_folder.h"
#include "text_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

const std::string zipFile = std::string(TARN_WINDOWS_DIR) + "/tarn-windows.zip";

// The width README.txt is wrapped to (readme_width in scripts/windows.sh).
const size_t readmeWidth = 78;

// The licence files: each with a line of its text that shows it is that licence.
struct Licence {
    const char* file;
    const char* line;
};

const Licence licences[] = {
    {"SDL-1.2.txt", "GNU LESSER GENERAL PUBLIC LICENSE"},
    {"SDL_image.txt", "SDL_image:  An example image loading library for use with SDL"},
    {"libpng.txt", "PNG Reference Library License version 2"},
    {"zlib.txt", "(C) 1995-2022 Jean-loup Gailly and Mark Adler"},
    {"libjpeg-turbo.txt", "The Independent JPEG Group's JPEG software"},
    {"GLEW.txt", "The OpenGL Extension Wrangler Library"},
    {"freeglut.txt", "Freeglut Copyright"},
};

// The names in a folder, without . and ..
std::set<std::string> folderNames(const std::string& folder) {
    std::set<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        closedir(dir);
    }
    return names;
}

// The entry of README.txt whose first line is the line at `at` (an index into its lines): that
// line and the wrapped lines after it, which are indented further, joined by single spaces.
std::string entryAt(const std::vector<std::string>& lines, size_t at) {
    std::string entry = lines[at];
    size_t indent = lines[at].find_first_not_of(' ');
    for (size_t i = at + 1; i < lines.size() && lines[i].find_first_not_of(' ') > indent &&
                            lines[i].find_first_not_of(' ') != std::string::npos;
         i++) {
        entry += " " + lines[i].substr(lines[i].find_first_not_of(' '));
    }
    return entry;
}

// The text with each run of spaces and line ends made one space, as wrapping leaves its words.
std::string singleSpaced(const std::string& text) {
    std::string out;
    for (char c : text) {
        c = c == '\n' ? ' ' : c;
        if (c != ' ' || out.empty() || out.back() != ' ') {
            out += c;
        }
    }
    return out;
}

// Splits a space-separated list.
std::vector<std::string> words(const std::string& list) {
    std::istringstream in(list);
    std::vector<std::string> out;
    std::string word;
    while (in >> word) {
        out.push_back(word);
    }
    return out;
}

class WindowsPackage : public ::testing::Test {
  protected:
    // Unpacks the zip into a folder of the test's own, with CMake's own unpacker.
    void SetUp() override {
        ASSERT_EQ(access(zipFile.c_str(), R_OK), 0)
            << "no " << zipFile << ": run scripts/windows.sh first";
        unpacked = makeTempFolder("tarn-windows-zip");
        ASSERT_FALSE(unpacked.empty());
        ProgramOptions options;
        options.path = TARN_CMAKE;
        options.args = {"-E", "tar", "xf", zipFile};
        options.workdir = unpacked;
        options.probe = false;
        ProgramRun run = runProgram(options, "", 60);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        folder = unpacked + "/tarn";
        readme = readTextWithoutCarriageReturns(folder + "/README.txt");
        ASSERT_FALSE(readme.empty()) << "no README.txt in the zip";
    }
    void TearDown() override {
        if (!unpacked.empty()) {
            removeFolder(unpacked);
        }
    }
    std::string unpacked, folder, readme;
};

// Each library's licence text lies in licenses/ and README.txt names it; tarn's is LICENSE.
TEST_F(WindowsPackage, HoldsEachLicenceText) {
    EXPECT_NE(readme.find("The folder licenses holds"), std::string::npos) << readme;
    for (const Licence& licence : licences) {
        SCOPED_TRACE(licence.file);
        std::string text = readTextWithoutCarriageReturns(folder + "/licenses/" + licence.file);
        EXPECT_NE(text.find(licence.line), std::string::npos) << "licenses/" << licence.file;
        EXPECT_NE(readme.find(licence.file), std::string::npos);
    }
    std::string tarn = readTextWithoutCarriageReturns(folder + "/licenses/tarn.txt");
    EXPECT_EQ(tarn, readTextWithoutCarriageReturns(std::string(TARN_SOURCE_DIR) + "/LICENSE"));
    EXPECT_NE(readme.find("tarn.txt"), std::string::npos);
}

// The DLLs of the programs' folders, by name.
std::set<std::string> dllsOf(const std::string& folder) {
    std::set<std::string> dlls;
    for (const TarnProgramInfo& program : tarnPrograms) {
        for (const std::string& name : folderNames(folder + "/" + program.name)) {
            if (name.size() >= 4 && name.substr(name.size() - 4) == ".dll") {
                dlls.insert(name);
            }
        }
    }
    return dlls;
}

// Every DLL of the zip has its entry in README.txt's list of licences, and that entry's
// licence file is in licenses/.
TEST_F(WindowsPackage, NamesTheLicenceOfEveryDll) {
    std::set<std::string> licenceFiles = folderNames(folder + "/licenses");
    std::vector<std::string> lines = splitLines(readme);
    int dlls = 0;
    for (const std::string& name : dllsOf(folder)) {
        dlls++;
        SCOPED_TRACE(name);
        // The entry's first line: the one at or above the DLL's name indented by two spaces.
        size_t at = 0;
        while (at < lines.size() && lines[at].find("(" + name + ")") == std::string::npos) {
            at++;
        }
        ASSERT_LT(at, lines.size()) << readme;
        while (at > 0 && lines[at].find_first_not_of(' ') != 2) {
            at--;
        }
        std::vector<std::string> entry = words(entryAt(lines, at));
        ASSERT_FALSE(entry.empty());
        EXPECT_EQ(licenceFiles.count(entry[0]), 1u) << entry[0] << " is not in licenses/";
    }
    EXPECT_GE(dlls, 7) << "SDL, SDL_image, libpng, zlib, libjpeg, GLEW and freeglut";
}

// README.txt reads in a plain editor: no line is wider than its width (the programs'
// descriptions, which come from the program table, wrapped too), and it says how to run a
// program on Windows rather than under wine.
TEST_F(WindowsPackage, ReadmeIsWrappedAndSpeaksToAWindowsUser) {
    std::vector<std::string> lines = splitLines(readme);
    for (size_t i = 0; i < lines.size(); i++) {
        EXPECT_LE(lines[i].size(), readmeWidth) << "line " << i + 1 << ": " << lines[i];
    }
    for (const char* phrase : {"double-click", "command prompt", "hold Escape"}) {
        EXPECT_NE(singleSpaced(readme).find(phrase), std::string::npos) << phrase << "\n" << readme;
    }
    for (const char* phrase : {"wine", "DISPLAY"}) {
        EXPECT_EQ(readme.find(phrase), std::string::npos) << phrase << "\n" << readme;
    }
}

// Every program of the table is in the zip, in a folder of its own with its pictures and the
// DLLs it loads (SDL's and GLEW's beside every program, SDL_image's beside every program that
// opens pictures, freeglut's beside a program that links GLUT, and no other program's), and
// nothing else: the top folder holds only the programs' folders, licenses/ and README.txt.
// README.txt lists each program with its description and says the layout.
TEST_F(WindowsPackage, HoldsEveryProgramOfTheTableInItsOwnFolderAndNamesIt) {
    std::set<std::string> top = {"README.txt", "licenses"};
    for (const TarnProgramInfo& program : tarnPrograms) {
        top.insert(program.name);
    }
    EXPECT_EQ(folderNames(folder), top);
    EXPECT_NE(readme.find("NAME\\NAME.exe"), std::string::npos) << readme;
    for (const TarnProgramInfo& program : tarnPrograms) {
        SCOPED_TRACE(program.name);
        std::set<std::string> names = folderNames(folder + "/" + program.name);
        EXPECT_EQ(names.count(std::string(program.name) + ".exe"), 1u);
        for (const std::string& picture : words(program.pictures)) {
            EXPECT_EQ(names.count(picture), 1u) << picture;
        }
        for (const char* dll : {"SDL.dll", "glew32.dll"}) {
            EXPECT_EQ(names.count(dll), 1u) << dll;
        }
        if (!words(program.pictures).empty()) {
            EXPECT_EQ(names.count("SDL_image.dll"), 1u);
        }
        bool glut = std::string(program.libraries).find("GLUT::GLUT") != std::string::npos;
        EXPECT_EQ(names.count("libglut.dll"), glut ? 1u : 0u);
        size_t shipped = 1 + words(program.pictures).size();
        for (const std::string& name : names) {
            if (name.size() >= 4 && name.substr(name.size() - 4) == ".dll") {
                shipped++;
            }
        }
        EXPECT_EQ(names.size(), shipped) << "only the exe, its pictures and DLLs";
        std::vector<std::string> lines = splitLines(readme);
        size_t at = 0;
        while (at < lines.size() &&
               lines[at].rfind("  " + std::string(program.name) + " ", 0) != 0) {
            at++;
        }
        ASSERT_LT(at, lines.size()) << readme;
        std::string entry = singleSpaced(entryAt(lines, at));
        EXPECT_NE(entry.find(singleSpaced(program.description)), std::string::npos) << entry;
    }
}

} // namespace
