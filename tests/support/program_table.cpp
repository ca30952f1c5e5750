// The program table for the tests.
#include "program_table.h"

// The records are copies, so a test may change what it gets without touching the table that the
// other functions here read.
std::vector<TarnProgramInfo> allPrograms() {
    return std::vector<TarnProgramInfo>(std::begin(tarnPrograms), std::end(tarnPrograms));
}

std::vector<const char*> programNames() {
    std::vector<const char*> names;
    for (const TarnProgramInfo& program : tarnPrograms) {
        // Only the pointer is stored; the characters stay in the table's record.
        names.push_back(program.name);
    }
    return names;
}

// A plain function pointer takes programMoves, programHasPictures or a lambda without captures,
// not one that captures.
std::vector<TarnProgramInfo> programsWhere(bool (*keep)(const TarnProgramInfo&)) {
    std::vector<TarnProgramInfo> kept;
    for (const TarnProgramInfo& program : tarnPrograms) {
        if (keep(program)) {
            kept.push_back(program);
        }
    }
    return kept;
}

TarnProgramInfo programNamed(const std::string& name) {
    for (const TarnProgramInfo& program : tarnPrograms) {
        if (name == program.name) {
            return program;
        }
    }
    // ADD_FAILURE marks the test failed but does not leave the function, so a record still has to
    // be returned.
    ADD_FAILURE() << "no program " << name << " in the program table";
    return TarnProgramInfo{"", "", 0, 0, "", 1, 0, 0, 0, "", "", false, ""};
}

std::string programCaption(const std::string& name) {
    return programNamed(name).caption;
}

bool programMoves(const TarnProgramInfo& program) {
    return program.animationCount > 0;
}

bool programHasPictures(const TarnProgramInfo& program) {
    // Reads the first character without a null check, so a program without pictures needs an empty
    // string in the table.
    return program.pictures[0] != '\0';
}

std::string firstPicture(const TarnProgramInfo& program) {
    std::string pictures = program.pictures;
    // Without a space find gives npos and substr keeps the whole string; "a.bmp b.bmp" gives
    // "a.bmp".
    return pictures.substr(0, pictures.find(' '));
}

::testing::AssertionResult printsAsTheTableSays(const TarnProgramInfo& program,
                                                const std::string& output) {
    if (!program.silent || output.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << program.name << ", marked SILENT in programs/CMakeLists.txt, printed:\n"
           << output;
}

void PrintTo(const TarnProgramInfo& program, std::ostream* out) {
    *out << program.name;
}

std::string programCaseName(const ::testing::TestParamInfo<TarnProgramInfo>& info) {
    // GoogleTest wants parameter names that are unique and made of letters, digits and
    // underscores, which binds the table's names wherever this generates them.
    return info.param.name;
}
