// Whole text files read into a string, for the tests that compare or search what a script, a
// build or a package wrote.
#ifndef TARN_TEST_TEXT_FILE_H
#define TARN_TEST_TEXT_FILE_H

#include <string>
#include <vector>

// Reads a whole file byte for byte; empty when it cannot be opened.
std::string readText(const std::string& path);
// Reads a whole file without its carriage returns (a text with Windows line ends).
std::string readTextWithoutCarriageReturns(const std::string& path);
// Waits until the file holds text, looking every 10 ms; false after timeoutSeconds (a guard
// against a program that never gets there, not a measurement).
bool waitForText(const std::string& path, const std::string& text, double timeoutSeconds);
// The number of places where part begins in text, overlapping ones included.
long countOccurrences(const std::string& text, const std::string& part);
// The lines of a text, without their line ends; a last line without one counts too.
std::vector<std::string> splitLines(const std::string& text);

#endif
