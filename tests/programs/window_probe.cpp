// Test program on tarn: opens its window at the size its two arguments give, then ends with 0
// after printing "survived" (it should not return from tarnCreateWindow for a size that the
// display cannot make).
//   window_probe WIDTH HEIGHT
#include "tarn.h"

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    tarnCreateWindow("window_probe", atoi(argv[1]), atoi(argv[2]), false);
    printf("survived\n");
    tarnQuit();
    return 0;
}
