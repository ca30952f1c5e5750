// Test program on tarn: opens its window at the size its two arguments give, prints the size of
// the video surface it got ("surface W H"), then ends with 0 after printing "survived" (it
// should not return from tarnCreateWindow for a size that the display cannot make).
//   window_probe WIDTH HEIGHT
#include "tarn.h"

#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    tarnCreateWindow("window_probe", atoi(argv[1]), atoi(argv[2]), false);
    SDL_Surface* screen = SDL_GetVideoSurface();
    printf("surface %d %d\n", screen->w, screen->h);
    printf("survived\n");
    tarnQuit();
    return 0;
}
