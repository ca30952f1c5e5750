// Picture files on Windows, where a path names no FIFO: SDL opens the file, which is read once,
// whole, into memory.
#include "tarn_internal.h"

#include <stdlib.h>

unsigned char* tarn_readPictureFile(const char* file, size_t* sizeRead, TarnPictureLoad* load) {
    SDL_RWops* source = SDL_RWFromFile(file, "rb");
    if (source == NULL) {
        return NULL; // with SDL's "Couldn't open" text
    }
    int end = SDL_RWseek(source, 0, RW_SEEK_END);
    if (end < 0 || (long long)end > tarn_pictureFileCap) {
        SDL_RWclose(source);
        if (end < 0) {
            tarn_setPictureLine(load, "Couldn't read %s", file);
        } else {
            tarn_setPictureLine(load, "%s is over %lld MiB, the largest picture file tarn reads",
                                file, tarn_pictureFileCap / (1024 * 1024));
        }
        return NULL;
    }
    // One byte more than the size: a file that grew meanwhile is read only as far as it was.
    unsigned char* bytes = (unsigned char*)malloc((size_t)end + 1);
    if (bytes == NULL) {
        SDL_RWclose(source);
        tarn_setPictureLine(load, "%s gave no image: out of memory for its file", file);
        return NULL;
    }
    int size = 0;
    if (SDL_RWseek(source, 0, RW_SEEK_SET) == 0) {
        int got;
        while (size < end && (got = SDL_RWread(source, bytes + size, 1, end - size)) > 0) {
            size += got;
        }
    }
    SDL_RWclose(source);
    *sizeRead = (size_t)size;
    return bytes;
}
