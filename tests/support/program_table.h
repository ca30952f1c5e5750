// The programs of the program table (programs/CMakeLists.txt) as the tests take them: every
// list of programs in a test and every program's caption come from here, so that a program
// added with its one line is tested with the others.
#ifndef TARN_TEST_PROGRAM_TABLE_H
#define TARN_TEST_PROGRAM_TABLE_H

#include "tarn_programs.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Every program, in table order.
std::vector<TarnProgramInfo> allPrograms();
// The names of every program, in table order.
std::vector<const char*> programNames();
// The programs for which keep(program) holds, in table order.
std::vector<TarnProgramInfo> programsWhere(bool (*keep)(const TarnProgramInfo&));
// The program of that name; a failed assertion and an empty record when there is none.
TarnProgramInfo programNamed(const std::string& name);
// The caption of the program's window (its tarnCreateWindow call).
std::string programCaption(const std::string& name);

// True when the program moves (it has an animation).
bool programMoves(const TarnProgramInfo& program);
// True when the program opens pictures.
bool programHasPictures(const TarnProgramInfo& program);
// The first picture the program opens ("" when none).
std::string firstPicture(const TarnProgramInfo& program);

// Passes when the program prints what the table allows: nothing on that output (standard
// output, or standard error) for a program marked SILENT, anything for another, whose output
// is its own.
::testing::AssertionResult printsAsTheTableSays(const TarnProgramInfo& program,
                                                const std::string& output);

// Names a program case in test listings and in the test's name.
void PrintTo(const TarnProgramInfo& program, std::ostream* out);
std::string programCaseName(const ::testing::TestParamInfo<TarnProgramInfo>& info);

#endif
