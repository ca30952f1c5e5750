// Decoded surfaces on the desktops: SDL's own lock, which a surface in video memory needs
// before its pixels are read.
#include "tarn_internal.h"

void tarn_platformLockDecodedSurface(SDL_Surface* surface) {
    SDL_LockSurface(surface);
}

void tarn_platformUnlockDecodedSurface(SDL_Surface* surface) {
    SDL_UnlockSurface(surface);
}
