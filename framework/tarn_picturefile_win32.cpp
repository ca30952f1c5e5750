// Opening picture files on Windows, where a path names no FIFO: SDL opens it.
#include "tarn_internal.h"

SDL_RWops* tarn_openPictureFile(const char* file) {
    return SDL_RWFromFile(file, "rb");
}
