// Copies of the source tree, for the tests that add programs or build in a tree of their own.
#ifndef TARN_TEST_SOURCE_TREE_H
#define TARN_TEST_SOURCE_TREE_H

#include <string>

// Copies the source tree at source into a new temporary folder named prefix-XXXXXX, as a fresh
// clone has it (no .git, no build folders), and returns the folder; empty on failure, with the
// copy's error added to the test's failures.
std::string copySourceTree(const std::string& source, const std::string& prefix);

#endif
