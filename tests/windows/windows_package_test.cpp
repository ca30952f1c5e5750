// The Windows zip as scripts/windows.sh ships it, unpacked: a folder for every program of the
// program table with its exe, its pictures and the DLLs it loads, the licence text of tarn and
// of each library whose DLL is in it, and a README.txt that names the licences' folder, each
// licence file beside its DLL, every program and the folders' layout.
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
    EXPECT_NE(readme.find("licenses/"), std::string::npos) << readme;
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

// Every DLL of the zip has its line in README.txt's list of licences, and that line's licence
// file is in licenses/.
TEST_F(WindowsPackage, NamesTheLicenceOfEveryDll) {
    std::set<std::string> licenceFiles = folderNames(folder + "/licenses");
    int dlls = 0;
    for (const std::string& name : dllsOf(folder)) {
        dlls++;
        SCOPED_TRACE(name);
        size_t at = readme.find("(" + name + ")");
        ASSERT_NE(at, std::string::npos) << readme;
        size_t lineStart = readme.rfind('\n', at) + 1;
        std::vector<std::string> line = words(readme.substr(lineStart, at - lineStart));
        ASSERT_FALSE(line.empty());
        EXPECT_EQ(licenceFiles.count(line[0]), 1u) << line[0] << " is not in licenses/";
    }
    EXPECT_GE(dlls, 7) << "SDL, SDL_image, libpng, zlib, libjpeg, GLEW and freeglut";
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
        std::string line = std::string(program.name) + " ";
        size_t at = readme.find("\n  " + line);
        ASSERT_NE(at, std::string::npos) << readme;
        size_t end = readme.find('\n', at + 1);
        EXPECT_NE(readme.substr(at, end - at).find(program.description), std::string::npos)
            << readme.substr(at, end - at);
    }
}

} // namespace
