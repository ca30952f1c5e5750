// Picture files on Windows, where a path names no FIFO: SDL opens the file, which is read once,
// whole, into memory; standard error caught for a decoder's reason.
#include "tarn_internal.h"

#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

unsigned char* tarn_platformReadPictureFile(const char* file, size_t* sizeRead,
                                            TarnPictureLoad* load) {
    SDL_RWops* source = SDL_RWFromFile(file, "rb");
    if (source == NULL) {
        return NULL; // with SDL's "Couldn't open" text
    }
    int end = SDL_RWseek(source, 0, RW_SEEK_END);
    if (end < 0) {
        SDL_RWclose(source);
        tarn_setPictureLine(load, "Couldn't read %s", file);
        return NULL;
    }
    // A file over the cap is judged by the header in its first bytes.
    if ((long long)end > tarn_pictureFileCap) {
        unsigned char* head = (unsigned char*)malloc(tarn_pictureHeadBytes);
        int got = head != NULL && SDL_RWseek(source, 0, RW_SEEK_SET) == 0
                      ? SDL_RWread(source, head, 1, (int)tarn_pictureHeadBytes)
                      : 0;
        long long limit =
            tarn_pictureFileLimit(file, head, got > 0 ? (size_t)got : 0, (long long)end, load);
        free(head);
        if (limit < 0) {
            SDL_RWclose(source);
            return NULL;
        }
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

bool tarn_platformCatchStandardError(void (*run)(void*), void* context, char* text, size_t size) {
    text[0] = '\0';
    // A file of the user's temporary folder, deleted when it is closed ("D"): the C library's
    // tmpfile() writes into the root of the drive, which a user may not write to.
    char folder[MAX_PATH], path[MAX_PATH];
    if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "trn", 0, path) == 0) {
        return false;
    }
    FILE* caught = fopen(path, "w+bD");
    fflush(stderr);
    int saved = caught != NULL ? _dup(_fileno(stderr)) : -1;
    if (saved < 0 || _dup2(_fileno(caught), _fileno(stderr)) != 0) {
        if (saved >= 0) {
            _close(saved);
        }
        if (caught != NULL) {
            fclose(caught);
        } else {
            DeleteFileA(path);
        }
        return false;
    }
    run(context);
    fflush(stderr);
    _dup2(saved, _fileno(stderr));
    _close(saved);
    rewind(caught);
    size_t got = fread(text, 1, size - 1, caught);
    text[got] = '\0';
    fclose(caught);
    return true;
}
