// Reading whole text files.
#include "text_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <unistd.h>

// Loads whole files into strings and searches, splits or waits on such text, the wait rereading
// the file on each pass.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string readTextWithoutCarriageReturns(const std::string& path) {
    std::string text = readText(path);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

bool waitForText(const std::string& path, const std::string& text, double timeoutSeconds) {
    // Adds up only the sleeps, not the time spent reading; a limit of zero returns false without a
    // look.
    for (double waited = 0; waited < timeoutSeconds; waited += 0.01) {
        if (readText(path).find(text) != std::string::npos) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

long countOccurrences(const std::string& text, const std::string& part) {
    long n = 0;
    // Stepping on by one character keeps overlaps: "aa" in "aaa" is found at 0 and 1, giving 2.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        n++;
    }
    return n;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}
