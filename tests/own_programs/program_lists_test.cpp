// Programs added with their folders and their one tarn_add_program line each reach every list
// that is taken from the program table: scripts/run.sh --help, the Windows folder (what
// scripts/windows.sh --list says it packages) and, with the web group, the web gallery's index
// page with the programs' pages; and the suite's own checks of every program pass with them, on
// every group of the build: the docs check, the gallery, the lifecycle and window tests, the
// benchmark's bare loops, and with the web and Windows groups their tests of every program. Two
// added programs open windows of their own size, each a picture.png of its own colour, with
// neither a picture in docs/gallery/ nor a row in the README; their descriptions come from
// header comments that begin with a copyright block and with the file's name. The third is a
// program as users write them (user_program/): a C++ main with a C helper, every
// public call of tarn.h, lines on standard output, a tulip.png of its own beside another
// picture, no header comment and a window of 320 x 240. It all happens in a copy of the source
// tree, built once.
#include "frame_image.h"
#include "picture_write.h"
#include "program_run.h"
#include "source_tree.h"
#include "temp_folder.h"
#include "text_file.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

// An added program: its name, line, header comment, caption, the description the header
// comment gives and the colour of its picture.png.
struct AddedProgram {
    std::string name, line, header, caption, description;
    unsigned char colour[3];
};

const AddedProgram added[] = {
    {"red_picture",
     "tarn_add_program(red_picture PICTURES picture.png STILL_FRAME 7)",
     "// Copyright 2026 A. Person. Licensed under the zlib licence.\n"
     "\n"
     "// red_picture/main.cpp: its own picture.png, all red, over the whole window. It opens the\n"
     "// picture by bare name.\n",
     "Red Picture",
     "its own picture.png, all red, over the whole window",
     {230, 20, 20}},
    {"blue_picture",
     "tarn_add_program(blue_picture PICTURES picture.png)",
     "/*\n"
     " * Copyright (c) 2026 Another Person\n"
     " * SPDX-License-Identifier: Zlib\n"
     " */\n"
     "// blue_picture: a picture of the same name as red_picture's, blue, filling the window.\n",
     "Blue Picture",
     "a picture of the same name as red_picture's, blue, filling the window",
     {20, 20, 230}},
};

// The program as users write them: its files (copied from user_program/), its line
// and its two pictures, 2 x 2 and 4 x 4 RGB, written by the test.
const char* const userProgram = "user_program";
const char* const userProgramLine =
    "tarn_add_program(user_program SOURCES main.cpp helper.c PICTURES tulip.png sky.png)";
const unsigned char userTulip[] = {200, 40, 60, 240, 200, 40, 30, 160, 60, 250, 250, 250};
const unsigned char userSky[] = {
    40,  90,  200, 230, 230, 250, 40,  90,  200, 230, 230, 250, 230, 230, 250, 40,
    90,  200, 230, 230, 250, 40,  90,  200, 40,  90,  200, 230, 230, 250, 40,  90,
    200, 230, 230, 250, 230, 230, 250, 40,  90,  200, 230, 230, 250, 40,  90,  200,
};

// The program's main.cpp: its picture stretched over its 250 x 250 window.
std::string mainSource(const AddedProgram& program) {
    return program.header +
           "#include \"tarn.h\"\n\n"
           "int main(int, char**) {\n"
           "    tarnCreateWindow(\"" +
           program.caption +
           "\", 250, 250, false);\n"
           "    tarnLoadTexture(\"picture.png\", GL_NEAREST, GL_NEAREST);\n"
           "    glEnable(GL_TEXTURE_2D);\n"
           "    while (!tarnIsKeyDown(SDLK_ESCAPE)) {\n"
           "        glClear(GL_COLOR_BUFFER_BIT);\n"
           "        glBegin(GL_QUADS);\n"
           "        glTexCoord2f(0.0f, 0.0f);\n"
           "        glVertex2f(-1.0f, -1.0f);\n"
           "        glTexCoord2f(1.0f, 0.0f);\n"
           "        glVertex2f(1.0f, -1.0f);\n"
           "        glTexCoord2f(1.0f, 1.0f);\n"
           "        glVertex2f(1.0f, 1.0f);\n"
           "        glTexCoord2f(0.0f, 1.0f);\n"
           "        glVertex2f(-1.0f, 1.0f);\n"
           "        glEnd();\n"
           "        tarnSwapBuffer();\n"
           "    }\n"
           "    tarnQuit();\n"
           "    return 0;\n"
           "}\n";
}

// The fields of a tab-separated line.
std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

class ListedProgram : public ::testing::Test {
  protected:
    // One copy of the sources for all the cases, with the programs' folders, pictures and lines.
    static void SetUpTestSuite() {
        tree = copySourceTree(TARN_SOURCE_DIR, "tarn-listed-program");
        copied = !tree.empty();
        for (const AddedProgram& program : added) {
            std::string folder = tree + "/programs/" + program.name;
            std::string mkdir = "mkdir -p '" + folder + "'";
            copied = copied && system(mkdir.c_str()) == 0;
            std::ofstream(folder + "/main.cpp") << mainSource(program);
            copied = copied && writePng(folder + "/picture.png", 1, 1, 3, 8, program.colour);
            std::ofstream(tree + "/programs/CMakeLists.txt", std::ios::app) << program.line << "\n";
        }
        std::string folder = tree + "/programs/" + userProgram;
        copied = copied && runShell("mkdir -p '" + folder + "' && cp '" + TARN_SOURCE_DIR +
                                        "'/tests/own_programs/user_program/* '" + folder + "'",
                                    tree)
                                   .exitCode == 0;
        copied = copied && writePng(folder + "/tulip.png", 2, 2, 3, 8, userTulip) &&
                 writePng(folder + "/sky.png", 4, 4, 3, 8, userSky);
        std::ofstream(tree + "/programs/CMakeLists.txt", std::ios::app) << userProgramLine << "\n";
        // The table as the sources give it, the new programs last: a header row of the
        // column names, then a line a program.
        ProgramRun listed = runShell("cmake -P cmake/tarnListPrograms.cmake", tree);
        listError = listed.err;
        std::vector<std::string> lines = splitLines(listed.out);
        if (!lines.empty()) {
            columns = fieldsOf(lines[0]);
            lines.erase(lines.begin());
        }
        for (const std::string& l : lines) {
            table.push_back(fieldsOf(l));
            names.push_back(table.back()[0]);
        }
    }
    static void TearDownTestSuite() {
        if (!tree.empty()) {
            removeFolder(tree);
        }
    }
    void SetUp() override {
        ASSERT_TRUE(copied) << "could not copy the sources into " << tree;
        ASSERT_GE(names.size(), 4u) << listError;
        ASSERT_EQ(names[names.size() - 3], added[0].name) << "the table does not end with them";
        ASSERT_EQ(names[names.size() - 2], added[1].name) << "the table does not end with them";
        ASSERT_EQ(names.back(), userProgram) << "the table does not end with them";
    }

    // The field of the table's column of that name for the program of that name.
    static std::string field(const std::string& name, const std::string& column) {
        for (size_t c = 0; c < columns.size(); c++) {
            if (columns[c] != column) {
                continue;
            }
            for (const std::vector<std::string>& row : table) {
                if (row[0] == name && c < row.size()) {
                    return row[c];
                }
            }
        }
        return "(no " + column + " of " + name + ")";
    }

    static std::string tree, listError;
    static bool copied;
    static std::vector<std::string> names, columns;
    static std::vector<std::vector<std::string>> table;
};

std::string ListedProgram::tree;
std::string ListedProgram::listError;
bool ListedProgram::copied = false;
std::vector<std::string> ListedProgram::names;
std::vector<std::string> ListedProgram::columns;
std::vector<std::vector<std::string>> ListedProgram::table;

// The table gives each its caption and size from its tarnCreateWindow call, and the first
// sentence of its header comment after the copyright block, without the file's name.
TEST_F(ListedProgram, TheTableDescribesThemFromTheirSources) {
    for (const AddedProgram& program : added) {
        SCOPED_TRACE(program.name);
        EXPECT_EQ(field(program.name, "description"), program.description);
        EXPECT_EQ(field(program.name, "caption"), program.caption);
        EXPECT_EQ(field(program.name, "width"), "250");
        EXPECT_EQ(field(program.name, "height"), "250");
        EXPECT_EQ(field(program.name, "pictures"), "picture.png");
    }
    EXPECT_EQ(field("red_picture", "still"), "7");
    // The program without a header comment: its caption for its description, said as such.
    EXPECT_EQ(field(userProgram, "description"), "User Program");
    EXPECT_EQ(field(userProgram, "caption"), "User Program");
    EXPECT_EQ(field(userProgram, "width"), "320");
    EXPECT_EQ(field(userProgram, "height"), "240");
    EXPECT_EQ(field(userProgram, "pictures"), "tulip.png sky.png");
    EXPECT_EQ(field(userProgram, "silent"), "-");
    EXPECT_EQ(field(userProgram, "defaulted"), "description");
    EXPECT_NE(listError.find("warning: tarn_add_program(user_program): "
                             "programs/user_program/main.cpp begins with no comment"),
              std::string::npos)
        << listError;
    EXPECT_EQ(field("spinning_quad", "description"),
              "a coloured quad turned about the z and y axes by a growing angle");
}

// What the table gives a program whose sources do not say what it shows, or whose window's
// caption or size is not written as a string and two numbers: one case a row, each a main.cpp
// of the program no_comment and the line "tarn_add_program(no_comment)".
struct DefaultCase {
    const char* what;
    const char* header;  // the main source's first lines
    const char* call;    // its tarnCreateWindow call's arguments
    const char* columns; // description, caption, width, height, defaulted: tab-separated
    const char* warning; // a part of the warning the listing gives ("" for none)
};

const DefaultCase defaultCases[] = {
    {"no comment", "", "\"No Comment\", 320, 200, false",
     "No Comment\tNo Comment\t320\t200\tdescription",
     "tarn_add_program(no_comment): programs/no_comment/main.cpp begins with no comment that "
     "says what it shows: the table takes its caption, \"No Comment\" (begin "
     "programs/no_comment/main.cpp with a comment such as \"// no_comment: what the program "
     "shows.\" or give the line DESCRIPTION \"...\")"},
    {"a copyright block alone", "// Copyright 2026 A. Person\n// SPDX-License-Identifier: Zlib\n",
     "\"No Comment\", 320, 200, false", "No Comment\tNo Comment\t320\t200\tdescription",
     "begins with no comment that says what it shows"},
    {"a vendor's notices, then the file's name and a sentence, and argv[0] for the caption",
     "/*\n * Copyright (c) 1993, A Vendor, Inc.\n * ALL RIGHTS RESERVED\n"
     " * Permission to use, copy, modify, and distribute this software for any purpose\n"
     " * and without fee is hereby granted.\n *\n"
     " * THE MATERIAL EMBODIED ON THIS SOFTWARE IS PROVIDED TO YOU \"AS-IS\"\n"
     " * AND WITHOUT WARRANTY OF ANY KIND, EXPRESS, IMPLIED OR OTHERWISE.\n *\n"
     " * US Government Users Restricted Rights\n * Use, duplication, or disclosure by the\n"
     " * Government is subject to restrictions.\n *\n"
     " * OpenGL(R) is a registered trademark of A Vendor, Inc.\n */\n\n"
     "/*\n *  hello.c\n *  This is a simple, introductory OpenGL program.\n */\n",
     "argv[0], 250, 250, false",
     "This is a simple, introductory OpenGL program\tno_comment\t250\t250\tcaption",
     "tarn_add_program(no_comment): the caption is not written as a string in "
     "programs/no_comment/main.cpp's tarnCreateWindow call: the table takes the program's name, "
     "\"no_comment\" (give the line CAPTION \"...\")"},
    {"code commented out first, and variables for the caption and the size",
     "// #include <stdio.h>\n", "title, side, side, false",
     "no_comment\tno_comment\t640\t480\tcaption size description",
     "tarn_add_program(no_comment): the window's size is not written as two numbers in "
     "programs/no_comment/main.cpp's tarnCreateWindow call: the table takes 640 x 480 (give the "
     "line SIZE width height)"},
};

// A main source that says nothing of what it shows still lists, and so configures: its
// description is its caption (its name when the caption is not read either), never a licence
// or warranty notice nor code; a caption that is not a string is its name, a size that is not
// two numbers 640 x 480; the table marks each default, and the listing says it on standard
// error in one line.
TEST_F(ListedProgram, WhatTheSourcesDoNotSayGetsADefaultThatIsSaid) {
    std::string folder = tree + "/programs/no_comment";
    ASSERT_EQ(runShell("mkdir -p '" + folder + "'", tree).exitCode, 0);
    for (const DefaultCase& c : defaultCases) {
        SCOPED_TRACE(c.what);
        std::ofstream(folder + "/main.cpp")
            << c.header << "#include \"tarn.h\"\nint main(int, char** argv) {\n"
            << "    const char* title = argv[0];\n    int side = 100;\n"
            << "    tarnCreateWindow(" << c.call << ");\n    return 0;\n}\n";
        ProgramRun listed = runShell("cp programs/CMakeLists.txt lines.txt && "
                                     "echo 'tarn_add_program(no_comment)' >>programs/CMakeLists.txt"
                                     " && cmake -P cmake/tarnListPrograms.cmake; status=$?; "
                                     "mv lines.txt programs/CMakeLists.txt; exit $status",
                                     tree);
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        std::vector<std::string> lines = splitLines(listed.out);
        ASSERT_FALSE(lines.empty());
        std::vector<std::string> header = fieldsOf(lines[0]), row;
        for (const std::string& l : lines) {
            if (l.rfind("no_comment\t", 0) == 0) {
                row = fieldsOf(l);
            }
        }
        ASSERT_EQ(row.size(), header.size()) << listed.out;
        std::string shown, defaults;
        for (const char* column : {"description", "caption", "width", "height", "defaulted"}) {
            size_t at = std::find(header.begin(), header.end(), column) - header.begin();
            ASSERT_LT(at, header.size()) << column;
            shown += (shown.empty() ? "" : "\t") + row[at];
            defaults = row[at]; // the last column named
        }
        EXPECT_EQ(shown, c.columns);
        EXPECT_NE(listed.err.find(c.warning), std::string::npos) << listed.err;
        std::vector<std::string> said = splitLines(listed.err);
        long warnings = std::count_if(said.begin(), said.end(), [](const std::string& l) {
            return l.rfind("warning: tarn_add_program(no_comment): ", 0) == 0;
        });
        std::istringstream defaulted(defaults);
        std::string fact;
        long facts = 0;
        while (defaulted >> fact) {
            facts++;
        }
        EXPECT_EQ(warnings, facts) << "a line for each default\n" << listed.err;
    }
    removeFolder(folder);
}

// The program as users write them calls every public call of tarn.h, as the build reads them
// from tarn.h (cmake/tarnPublicCalls.cmake): a call added to tarn.h is added to it too
// (user_program/), so that the suite builds and runs every call on every group.
TEST_F(ListedProgram, TheUserProgramCallsEveryPublicCall) {
    ProgramRun listed =
        runShell("cmake -DHEADER=framework/tarn.h -DOUT=calls.c "
                 "-P cmake/tarnPublicCalls.cmake && sed -n -E "
                 "'s/^ *[(]void [(][*][)][(]void[)][)][(]([A-Za-z0-9_]+)[)],$/\\1/p' "
                 "calls.c",
                 tree);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    std::vector<std::string> calls = splitLines(listed.out);
    EXPECT_GE(calls.size(), 14u) << listed.out;
    std::string folder = tree + "/programs/" + userProgram;
    std::string sources = readText(folder + "/main.cpp") + readText(folder + "/helper.c");
    for (const std::string& call : calls) {
        EXPECT_TRUE(std::regex_search(sources, std::regex("\\b" + call + "\\(")))
            << call << " is not called by tests/own_programs/user_program/";
    }
}

// run.sh --help lists every program of the table, the added ones with their descriptions.
TEST_F(ListedProgram, RunHelpListsThem) {
    ProgramRun help = runShell("scripts/run.sh --help", tree);
    ASSERT_EQ(help.exitCode, 0) << help.err;
    for (const std::string& n : names) {
        EXPECT_NE(help.out.find("  " + n + " "), std::string::npos) << n << "\n" << help.out;
    }
    for (const AddedProgram& program : added) {
        EXPECT_NE(help.out.find(" " + program.description + "\n"), std::string::npos) << help.out;
    }
}

// windows.sh packages each program of the table in a folder of its own with its pictures, so
// that pictures of the same name (the added programs' picture.png) stay apart: the files it
// lists are each program's exe and the pictures its line names, and nothing else.
TEST_F(ListedProgram, WindowsFolderPackagesEachInItsOwnFolder) {
    ProgramRun list = runShell("scripts/windows.sh --list", tree);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> files = splitLines(list.out);
    std::multiset<std::string> packaged(files.begin(), files.end());
    std::multiset<std::string> expected;
    for (const std::string& n : names) {
        expected.insert(n + "/" + n + ".exe");
        std::istringstream pictures(field(n, "pictures"));
        std::string picture;
        while (pictures >> picture) {
            if (picture != "-") {
                expected.insert(n + "/" + picture);
            }
        }
    }
    for (const AddedProgram& program : added) {
        EXPECT_EQ(expected.count(program.name + "/picture.png"), 1u) << "not in the table";
    }
    EXPECT_EQ(packaged, expected) << list.out;
}

// In a build of the copy, the suite's own checks of every program pass with the added ones:
// the docs check (which names the programs without a README row, and the one without a
// description of its own), the gallery test (which checks the pictures it draws at every
// window's size and names the programs without committed pictures), and every test of the
// added programs on each group this build has (scripts/test.sh --program's choice of tests,
// tarn_program_tests): the lifecycle and window tests, and with the web and Windows groups their
// tests of every program, after the web and Windows builds of the added programs alone. The
// build makes what those tests need (the targets NAME_tests), the benchmark's bare loops of
// the added programs among them. The gallery draws each picture program at its size in its
// own picture's colour.
TEST_F(ListedProgram, TheSuitesOwnChecksPassWithThem) {
    ProgramRun docs = runShell("bash tests/docs/docs_check.sh", tree, 60);
    EXPECT_EQ(docs.exitCode, 0) << docs.out << docs.err;
    for (const AddedProgram& program : added) {
        EXPECT_NE(docs.out.find(program.name), std::string::npos) << docs.out;
    }
    EXPECT_NE(docs.out.find("scripts/gallery.sh NAME"), std::string::npos) << docs.out;
    EXPECT_NE(docs.out.find("user_program has no description of its own"), std::string::npos)
        << docs.out;
    EXPECT_NE(docs.out.find("\"// user_program: what the program shows.\""), std::string::npos)
        << docs.out;

    std::string programs = std::string(added[0].name) + " " + added[1].name + " " + userProgram;
    std::string targets;
    for (const std::string& name : {added[0].name, added[1].name, std::string(userProgram)}) {
        targets += " " + name + "_tests";
    }
    std::string groups;
#if TARN_TEST_WEB_INDEX
    groups += " -DTARN_TEST_WEB=ON";
    targets += " tarn_capture_teapot";
#endif
    [[maybe_unused]] const char* deps = getenv("TARN_DEPS_DIR"); // unread without the group
#if TARN_TEST_WINDOWS_GROUP
    if (deps != nullptr) {
        groups += " -DTARN_TEST_WINDOWS=ON";
    } else {
        std::cout << "TARN_DEPS_DIR is not set: the Windows group is left out here\n";
    }
#endif
    ProgramRun build = runShell("cmake -S . -B build -DTARN_BUILD_TESTS=ON -DTARN_FUZZ=OFF "
                                "-DTARN_WERROR=ON" +
                                    groups +
                                    " >/dev/null && cmake --build build -j \"$(nproc)\" "
                                    "--target gallery_test" +
                                    targets +
                                    " >build.log 2>&1; status=$?; tail -n 30 build.log; "
                                    "exit $status",
                                tree, 900);
    ASSERT_EQ(build.exitCode, 0) << build.out << build.err;
    for (const std::string& name : {added[0].name, added[1].name, std::string(userProgram)}) {
        EXPECT_EQ(access((tree + "/build/bench/loops/bare_" + name).c_str(), X_OK), 0)
            << "no bare loop of " << name;
    }

#if TARN_TEST_WEB_INDEX
    // The web build of the added programs' pages, with the node modules of this build.
    ProgramRun web = runShell("ln -s '" + std::string(TARN_BUILD_DIR) +
                                  "/web-node' build/web-node && TARN_BUILD_TARGETS='" + programs +
                                  "' scripts/web.sh",
                              tree, 600);
    ASSERT_EQ(web.exitCode, 0) << web.out << web.err;
#endif
#if TARN_TEST_WINDOWS_GROUP
    if (deps != nullptr) {
        // The Windows build of the added programs, in a copy of this build's wine prefix
        // (linked file by file, or copied across file systems).
        std::string prefix = std::string(TARN_BUILD_DIR) + "/windows/wineprefix";
        ProgramRun windows =
            runShell("mkdir -p build/windows && { cp -al '" + prefix +
                         "' build/windows/ 2>/dev/null || { rm -rf "
                         "build/windows/wineprefix && cp -a '" +
                         prefix + "' build/windows/; }; } && TARN_BUILD_TARGETS='" + programs +
                         "' scripts/windows.sh",
                     tree, 900);
        ASSERT_EQ(windows.exitCode, 0) << windows.out << windows.err;
    }
#endif

    // The added programs' stills, drawn by the gallery's command.
    std::string drawn = tree + "/drawn";
    ProgramRun gallery =
        runShell("scripts/gallery.sh --out '" + drawn + "' " + programs, tree, 240);
    ASSERT_EQ(gallery.exitCode, 0) << gallery.out << gallery.err;
    for (const AddedProgram& program : added) {
        SCOPED_TRACE(program.name);
        std::string ppm = drawn + "/" + program.name + ".ppm";
        ASSERT_EQ(runShell("convert '" + drawn + "/" + program.name + ".png' '" + ppm + "'", tree)
                      .exitCode,
                  0);
        Frame still;
        ASSERT_TRUE(loadFrame(ppm, &still));
        EXPECT_EQ(still.width, 250);
        EXPECT_EQ(still.height, 250);
        Rgb colour = {program.colour[0], program.colour[1], program.colour[2]};
        for (int at : {5, 125, 244}) {
            EXPECT_TRUE(pixelNear(still, at, at, colour, 2));
        }
    }

    ProgramRun galleryTest = runShell("build/tests/gallery_test", tree, 600);
    EXPECT_EQ(galleryTest.exitCode, 0) << galleryTest.out << galleryTest.err;
    for (const std::string& name : {added[0].name, added[1].name, std::string(userProgram)}) {
        EXPECT_NE(galleryTest.out.find("docs/gallery/" + name + ".png is not there"),
                  std::string::npos)
            << galleryTest.out;
    }

    // Every test of the added programs, on each group of the copy's build.
    ProgramRun tests = runShell("bash -c 'source scripts/lib/common.sh && ctest --test-dir build "
                                "--output-on-failure --parallel \"$(nproc)\" -R "
                                "\"$(tarn_program_tests build " +
                                    programs + ")\"'",
                                tree, 900);
    EXPECT_EQ(tests.exitCode, 0) << tests.out << tests.err;
    EXPECT_NE(tests.out.find("100% tests passed"), std::string::npos) << tests.out;
    std::vector<std::string> cases = {
        "Programs/ProgramLifecycle.ThreeHundredFramesEndCleanly/\"user_program\"",
        "Programs/ProgramWindow.TitleIsTheCaptionOfItsMainAndEscapeFromOutsideEndsIt/user_program",
    };
#if TARN_TEST_WEB_INDEX
    cases.push_back("Programs/WebFrameTest.FrameMatchesTheDesktop/user_program");
    cases.push_back("Pictures/WebMissingPicture.ShowsTheDecodersLine/user_program");
#endif
#if TARN_TEST_WINDOWS_GROUP
    if (deps != nullptr) {
        cases.push_back("Programs/WineProgram.OpensItsWindowAndEndsWithZeroOnEscape/user_program");
        cases.push_back("Still/WineSameFrame.ShowsTheFrameOfTheLinuxBuild/user_program");
        cases.push_back("Pictures/WineMissingPicture.OneLineOnStandardOutputAndStatusOne/"
                        "user_program");
    }
#endif
    for (const std::string& c : cases) {
        EXPECT_NE(tests.out.find(c), std::string::npos) << c << " did not run\n" << tests.out;
    }
}

#if TARN_TEST_WEB_INDEX
// The web build, configured, makes the index page with a tile per program of the table, the
// added ones with their captions, descriptions and still frames, and a page for each.
TEST_F(ListedProgram, WebIndexHasTheirTilesAndPages) {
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
    EXPECT_NE(index.find("“Red Picture”"), std::string::npos) << index;
    EXPECT_NE(index.find("Its own picture.png, all red, over the whole window."), std::string::npos)
        << index;
    EXPECT_NE(index.find("alt=\"red_picture, frame 7\""), std::string::npos) << index;
    // The page gives no count of the programs ("height" is no count).
    EXPECT_FALSE(std::regex_search(index, std::regex("\\beight\\b", std::regex::icase)));
    // The table beside the pages, for the stills, holds them with their still frames.
    std::string tsv = readText(site + "/tarn_programs.tsv");
    EXPECT_NE(tsv.find("\nred_picture\t"), std::string::npos) << tsv;

    // The web build's targets for them make their pages in the site.
    ProgramRun targets = runShell("cmake --build web-tree --target help", tree);
    for (const AddedProgram& program : added) {
        EXPECT_NE(targets.out.find(" " + program.name + "\n"), std::string::npos) << targets.out;
        ProgramRun output = runShell("grep -rl '" + site + "/" + program.name +
                                         ".html' web-tree/programs/CMakeFiles/",
                                     tree);
        EXPECT_EQ(output.exitCode, 0) << "no rule makes " << program.name << ".html";
    }
}
#endif

} // namespace
