// Test program on tarn: shows the fatal-error box with a message made from its argument and
// ends as tarnCriticalError ends.
//   box_probe utf8 | long_line | many_lines | TEXT
#include "tarn.h"

#include <string.h>

#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    std::string text;
    if (strcmp(argv[1], "utf8") == 0) {
        // The same letters with and without their marks, one line each.
        text = "\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f\xc3\xa9\n"
               "AOUaouse\n";
    } else if (strcmp(argv[1], "long_line") == 0) {
        for (int i = 0; i < 120; i++) {
            text += "word" + std::to_string(i % 10) + " ";
        }
        text += "end";
    } else if (strcmp(argv[1], "many_lines") == 0) {
        for (int i = 0; i < 100; i++) {
            text += "line " + std::to_string(i) + "\n";
        }
    } else {
        text = argv[1];
    }
    tarnCriticalError("%s", text.c_str());
}
