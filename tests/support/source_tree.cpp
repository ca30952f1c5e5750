// Copying the source tree.
#include "source_tree.h"

#include "program_run.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

std::string copySourceTree(const std::string& source, const std::string& prefix) {
    std::string tree = makeTempFolder(prefix);
    if (tree.empty()) {
        ADD_FAILURE() << "no temporary folder for a copy of the sources";
        return "";
    }
    // The first tar reads from source through -C; the second unpacks into the folder the command
    // runs in, the new one. runShell waits, so the exit code is set on return.
    ProgramRun copy = runShell(
        "tar -C '" + source + "' --exclude='./build*' --exclude=./.git -cf - . | tar -xf -", tree);
    EXPECT_EQ(copy.exitCode, 0) << copy.err;
    return copy.exitCode == 0 ? tree : "";
}
