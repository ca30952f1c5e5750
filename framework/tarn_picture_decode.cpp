// Picture decoding from one copy of a file's bytes: its kind told by its signature, its header
// checked, and only that kind's decoder run, on the same bytes; and a desktop's whole load of a
// picture file, read with its tarn_platformReadPictureFile.
#include "tarn_internal.h"

#include <SDL_image.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

void tarn_setPictureLine(TarnPictureLoad* load, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(load->line, sizeof load->line, format, args);
    va_end(args);
}

// Runs the decoder of the kind on the bytes.
static SDL_Surface* tarn_runDecoder(TarnPictureKind kind, const unsigned char* bytes, size_t size) {
    SDL_RWops* source = tarn_openPictureBytes(bytes, size);
    if (source == NULL) {
        return NULL;
    }
    SDL_Surface* surface = NULL;
    switch (kind) {
    case TARN_PICTURE_PNG:
        surface = IMG_LoadPNG_RW(source);
        break;
    case TARN_PICTURE_JPEG:
        surface = IMG_LoadJPG_RW(source);
        break;
    case TARN_PICTURE_BMP:
        surface = IMG_LoadBMP_RW(source);
        break;
    case TARN_PICTURE_TGA:
        surface = IMG_LoadTGA_RW(source);
        break;
    case TARN_PICTURE_OTHER:
        break;
    }
    SDL_RWclose(source);
    return surface;
}

// The bytes a decoder is run on again.
typedef struct TarnDecoderRun {
    TarnPictureKind kind;
    const unsigned char* bytes;
    size_t size;
} TarnDecoderRun;

// Runs the decoder of a TarnDecoderRun and releases what it makes.
static void tarn_runDecoderAgain(void* context) {
    const TarnDecoderRun* run = (const TarnDecoderRun*)context;
    SDL_Surface* surface = tarn_runDecoder(run->kind, run->bytes, run->size);
    if (surface != NULL) {
        SDL_FreeSurface(surface);
    }
}

// Copies into reason the rest of the first line of text that begins with prefix; false when
// there is none.
static bool tarn_findLine(const char* text, const char* prefix, char* reason, size_t size) {
    const char* found = strstr(text, prefix);
    if (found == NULL) {
        return false;
    }
    found += strlen(prefix);
    size_t length = strcspn(found, "\r\n");
    if (length >= size) {
        length = size - 1;
    }
    memcpy(reason, found, length);
    reason[length] = '\0';
    return length > 0;
}

// Sets the line of a decoder's failure: the file, SDL_image's text and, for a PNG, libpng's
// reason. libpng writes its reason only to standard error, and SDL_image says no more than
// "Error reading the PNG file.", so the decoder runs again on the same bytes with standard error
// caught (the first run has written it there already); what else was written meanwhile is
// written on. libjpeg's reason never leaves SDL_image, which silences its messages.
static void tarn_setDecoderLine(const char* file, TarnPictureKind kind, const unsigned char* bytes,
                                size_t size, TarnPictureLoad* load) {
    char decoderText[512];
    const char* error = SDL_GetError();
    snprintf(decoderText, sizeof decoderText, "%s",
             error != NULL && error[0] != '\0' ? error : "the decoder gave no reason");
    char reason[256] = "";
    if (kind == TARN_PICTURE_PNG) {
        TarnDecoderRun run = {kind, bytes, size};
        static char caught[8192];
        if (tarn_platformCatchStandardError(tarn_runDecoderAgain, &run, caught, sizeof caught)) {
            tarn_findLine(caught, "libpng error: ", reason, sizeof reason);
            for (const char* line = caught; *line != '\0';) {
                size_t length = strcspn(line, "\n");
                if (strncmp(line, "libpng ", 7) != 0) {
                    fprintf(stderr, "%.*s\n", (int)length, line);
                }
                line += length + (line[length] == '\n');
            }
        }
        SDL_SetError("%s", decoderText);
    }
    if (reason[0] != '\0') {
        tarn_setPictureLine(load, "%s could not be decoded: %s (libpng: %s)", file, decoderText,
                            reason);
    } else {
        tarn_setPictureLine(load, "%s could not be decoded: %s", file, decoderText);
    }
}

SDL_Surface* tarn_decodePictureBytes(const char* file, unsigned char* bytes, size_t size,
                                     TarnPictureLoad* load) {
    TarnPictureKind kind = tarn_pictureKindOf(file, bytes, size);
    if (kind == TARN_PICTURE_OTHER) {
        const char* refused = tarn_refusedPictureKind(bytes, size);
        if (refused != NULL) {
            tarn_setPictureLine(load, "%s is %s %s picture; tarn decodes PNG, JPEG, BMP and TGA",
                                file, tarn_kindArticle(refused), refused);
        } else {
            tarn_setPictureLine(load, "%s is not a PNG, JPEG, BMP or TGA picture", file);
        }
        return NULL;
    }
    if (kind == TARN_PICTURE_PNG) {
        size = tarn_dropUnusedPngChunks(bytes, size);
    }
    TarnPictureHeader* header = &load->header;
    tarn_readPictureHeader(kind, bytes, size, header);
    if (kind == TARN_PICTURE_JPEG && header->scans > tarn_jpegScanLimit) {
        tarn_setPictureLine(load, "%s is a JPEG of %d scans; tarn decodes at most %d", file,
                            header->scans, tarn_jpegScanLimit);
        return NULL;
    }
    // SDL_image's BMP reader makes a surface of whatever depth the file gives, even one SDL
    // cannot describe.
    if (kind == TARN_PICTURE_BMP && header->kind == TARN_PICTURE_BMP &&
        header->bytesPerPixel == 0) {
        tarn_setPictureLine(load,
                            "%s is a BMP of a depth no BMP has; a BMP of 24 or 32 bits per pixel "
                            "gives an image",
                            file);
        return NULL;
    }
    // A picture that can only give no image is not decoded: its surface alone could take
    // gigabytes.
    if (tarn_headerGivesNoImage(header)) {
        load->noImage = TARN_IMAGE_TOO_LARGE;
        return NULL;
    }
    // SDL_image's decoders would fail with "Out of memory" where SDL refuses the surface.
    if (tarn_headerOverSurfaceLimit(header)) {
        tarn_setPictureLine(
            load, "%s is %lu x %lu pixels: SDL 1.2 makes surfaces of at most %lu x %lu pixels",
            file, (unsigned long)header->width, (unsigned long)header->height,
            (unsigned long)tarn_surfaceWidthLimit, (unsigned long)tarn_surfaceHeightLimit);
        return NULL;
    }
    SDL_Surface* surface = tarn_runDecoder(kind, bytes, size);
    if (surface == NULL) {
        tarn_setDecoderLine(file, kind, bytes, size, load);
    }
    return surface;
}

long long tarn_pictureFileLimit(const char* file, const unsigned char* head, size_t headSize,
                                long long size, TarnPictureLoad* load) {
    long long limit = tarn_pictureFileCap;
    TarnPictureHeader header;
    TarnPictureKind kind = tarn_pictureKindOf(file, head, headSize);
    tarn_readPictureHeader(kind, head, headSize, &header);
    bool inRange = header.kind != TARN_PICTURE_OTHER && header.bytesPerPixel > 0 &&
                   header.width > 0 && header.height > 0 && !tarn_headerGivesNoImage(&header) &&
                   !tarn_headerOverSurfaceLimit(&header);
    long long promised = 0;
    if (inRange) {
        long long surfaceBytes = (long long)header.width * header.height * header.bytesPerPixel;
        promised = 4 * surfaceBytes + 64LL * 1024 * 1024;
        limit = promised > limit ? promised : limit;
    }
    if (size <= limit) {
        return limit;
    }
    if (promised > tarn_pictureFileCap) {
        tarn_setPictureLine(load,
                            "%s is over %lld MiB, the largest file tarn reads for a picture of %lu "
                            "x %lu pixels",
                            file, limit / (1024 * 1024), (unsigned long)header.width,
                            (unsigned long)header.height);
    } else {
        tarn_setPictureLine(load, "%s is over %lld MiB, the largest picture file tarn reads", file,
                            tarn_pictureFileCap / (1024 * 1024));
    }
    return -1;
}

SDL_Surface* tarn_platformLoadPictureSurface(const char* file, TarnPictureLoad* load) {
    size_t size = 0;
    unsigned char* bytes = tarn_platformReadPictureFile(file, &size, load);
    if (bytes == NULL) {
        return NULL;
    }
    SDL_Surface* surface = tarn_decodePictureBytes(file, bytes, size, load);
    free(bytes);
    return surface;
}
