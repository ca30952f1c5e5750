// Reading whole text files.
#include "text_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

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
