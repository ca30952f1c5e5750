// Temporary folders for the tests and the benchmark: run folders, traces, picture fixtures.
#ifndef TARN_TEST_TEMP_FOLDER_H
#define TARN_TEST_TEMP_FOLDER_H

#include <string>

// A new empty folder under TMPDIR (or /tmp), named prefix-XXXXXX; empty string on failure. It
// is removed with everything in it when the process ends, so a test that stops at a failed
// assertion leaves nothing behind either.
std::string makeTempFolder(const std::string& prefix);
// Removes a folder and everything in it now.
void removeFolder(const std::string& folder);

#endif
