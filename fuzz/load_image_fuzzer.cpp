// libFuzzer target for tarnLoadImage: each input is written to a file and loaded from there.
//
// The file is named for what the input begins with: a PNG or JPEG signature gives a .png or
// .jpeg name, anything else a .tga one (TGA has no signature, and a .tga name sends every file
// to the TGA decoder). Every input first goes through the picture header reader, which must
// leave the position where it was and, when the decoder takes the picture, read the decoder's
// size. tarnLoadImage ends the process when the decoder gives no surface, so every input is
// then decoded here, in memory, with the decoder's own entry point and the type hint the
// file's name gives; inputs it rejects are skipped. Pictures over a cap
// are refused by the surface allocator below, so that a small header cannot ask for gigabytes.
// The block must then hold every pixel of the surface that tarnLoadImage was given as R, G, B(A)
// bytes, tightly packed. That surface is copied as the decoder hands it over (the wrapper below):
// decoding the same input twice need not give the same pixels, since the decoder leaves parts of
// a truncated picture as they happened to be in memory.
#include "tarn_internal.h"

#include <SDL_image.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// The largest picture decoded while fuzzing, in pixels.
static const int64_t pixelCap = 2048 * 2048;

typedef SDL_Surface* (*CreateSurface)(Uint32, int, int, int, Uint32, Uint32, Uint32, Uint32);

// Refuses surfaces over the cap, as an allocator out of memory would; the decoders allocate
// their pictures through this call.
extern "C" SDL_Surface* SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth,
                                             Uint32 rmask, Uint32 gmask, Uint32 bmask,
                                             Uint32 amask) {
    static CreateSurface real = (CreateSurface)dlsym(RTLD_NEXT, "SDL_CreateRGBSurface");
    if (width < 0 || height < 0 || (int64_t)width * height > pixelCap) {
        SDL_SetError("picture over the fuzzing cap");
        return NULL;
    }
    return real(flags, width, height, depth, rmask, gmask, bmask, amask);
}

typedef SDL_Surface* (*LoadImage)(SDL_RWops*, int, char*);

// A copy of the surface that IMG_LoadTyped_RW last returned, or null.
static SDL_Surface* lastDecoded = NULL;

// Keeps a copy of every surface decoded from a file, for the comparison (tarnLoadImage decodes
// through this call and releases its surface before it returns).
extern "C" SDL_Surface* IMG_LoadTyped_RW(SDL_RWops* source, int freeSource, char* type) {
    static LoadImage real = (LoadImage)dlsym(RTLD_NEXT, "IMG_LoadTyped_RW");
    SDL_Surface* surface = real(source, freeSource, type);
    if (lastDecoded != NULL) {
        SDL_FreeSurface(lastDecoded);
        lastDecoded = NULL;
    }
    if (surface != NULL) {
        const SDL_PixelFormat* f = surface->format;
        lastDecoded = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, f->BitsPerPixel,
                                           f->Rmask, f->Gmask, f->Bmask, f->Amask);
        if (lastDecoded == NULL || lastDecoded->pitch != surface->pitch) {
            abort();
        }
        // An empty picture (no rows or no columns) has no pixel memory at all.
        if (surface->pixels != NULL && lastDecoded->pixels != NULL) {
            SDL_LockSurface(surface);
            memcpy(lastDecoded->pixels, surface->pixels, (size_t)surface->pitch * surface->h);
            SDL_UnlockSurface(surface);
        }
    }
    return surface;
}

// The input file's folder and its three names.
static char folder[] = "/tmp/tarn-fuzz-XXXXXX";
static char tgaPath[64], pngPath[64], jpegPath[64];

static void removeInputFiles() {
    unlink(tgaPath);
    unlink(pngPath);
    unlink(jpegPath);
    rmdir(folder);
}

// Reads the pixel value of the surface at (x, y), in its own byte order.
static Uint32 pixelOf(const SDL_Surface* surface, int x, int y) {
    int bytes = surface->format->BytesPerPixel;
    const Uint8* p = (const Uint8*)surface->pixels + (size_t)y * surface->pitch + (size_t)x * bytes;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return bytes == 4 ? (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16 | (Uint32)p[3] << 24
                      : (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16;
#else
    return bytes == 4 ? (Uint32)p[0] << 24 | (Uint32)p[1] << 16 | (Uint32)p[2] << 8 | (Uint32)p[3]
                      : (Uint32)p[0] << 16 | (Uint32)p[1] << 8 | (Uint32)p[2];
#endif
}

// Ends the run with a report the fuzzer records as a crash.
static void fail(const char* what) {
    fprintf(stderr, "tarnLoadImage: %s\n", what);
    abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (mkdtemp(folder) == NULL) {
        perror("mkdtemp");
        exit(1);
    }
    snprintf(tgaPath, sizeof tgaPath, "%s/input.tga", folder);
    snprintf(pngPath, sizeof pngPath, "%s/input.png", folder);
    snprintf(jpegPath, sizeof jpegPath, "%s/input.jpeg", folder);
    atexit(removeInputFiles);
    return 0;
}

// Reads the input's header in memory; the position must come back to the start.
static void readHeader(const uint8_t* data, size_t size, TarnPictureHeader* header) {
    SDL_RWops* memory = SDL_RWFromConstMem(data, (int)size);
    tarn_readPictureHeader(memory, header);
    if (SDL_RWtell(memory) != 0) {
        fail("the header reader left the position elsewhere");
    }
    SDL_RWclose(memory);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = tgaPath;
    const char* type = "TGA";
    if (size >= 8 && memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) {
        path = pngPath;
        type = "PNG";
    } else if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) {
        path = jpegPath;
        type = "JPEG";
    }
    TarnPictureHeader header;
    readHeader(data, size, &header);

    SDL_RWops* memory = SDL_RWFromConstMem(data, (int)size);
    SDL_Surface* surface = IMG_LoadTyped_RW(memory, 1, (char*)type);
    // From here lastDecoded is what tarnLoadImage decodes, if anything.
    if (lastDecoded != NULL) {
        SDL_FreeSurface(lastDecoded);
        lastDecoded = NULL;
    }
    if (surface == NULL) {
        return 0;
    }
    if (path != tgaPath && header.kind != TARN_PICTURE_UNREAD &&
        (header.width != (Uint32)surface->w || header.height != (Uint32)surface->h)) {
        fail("the header gives another size than the decoder");
    }
    FILE* file = fopen(path, "wb");
    if (file == NULL || fwrite(data, 1, size, file) != size || fclose(file) != 0) {
        fail("cannot write the input file");
    }

    SDL_FreeSurface(surface);
    TarnImage* image = tarnLoadImage(path);
    surface = lastDecoded;
    if (surface == NULL) {
        fail("tarnLoadImage returned without decoding the file");
    }
    int depth = surface->format->BitsPerPixel;
    if (depth != 24 && depth != 32) {
        if (image != NULL) {
            fail("an image for a depth other than 24 or 32 bits");
        }
    } else {
        if (image == NULL) {
            fail("no image for a 24- or 32-bit picture under the cap");
        }
        if (image->width != surface->w || image->height != surface->h) {
            fail("the size differs from the picture's");
        }
        // The decoder's CMYK: four bytes C, M, Y, K under masks that make K the alpha.
        const SDL_PixelFormat* f = surface->format;
        bool cmyk = header.kind == TARN_PICTURE_JPEG && header.components == 4 && depth == 32 &&
                    f->Bmask == 0x000000FF && f->Amask == 0xFF000000;
        if (image->format != (depth == 32 && !cmyk ? (GLenum)GL_RGBA : (GLenum)GL_RGB)) {
            fail("the format does not follow the depth");
        }
        SDL_LockSurface(surface);
        int bytes = cmyk ? 3 : depth / 8;
        for (int y = 0; y < surface->h; y++) {
            for (int x = 0; x < surface->w; x++) {
                Uint8 rgba[4];
                SDL_GetRGBA(pixelOf(surface, x, y), surface->format, &rgba[0], &rgba[1], &rgba[2],
                            &rgba[3]);
                if (cmyk) {
                    // Adobe's inverted samples: R = C * K / 255; plain ink amounts otherwise.
                    const Uint8* in =
                        (const Uint8*)surface->pixels + (size_t)y * surface->pitch + (size_t)x * 4;
                    unsigned k = header.adobe ? in[3] : 255u - in[3];
                    for (int c = 0; c < 3; c++) {
                        unsigned ink = header.adobe ? in[c] : 255u - in[c];
                        rgba[c] = (Uint8)((ink * k + 127) / 255);
                    }
                }
                const unsigned char* got = image->pixels + ((size_t)y * surface->w + x) * bytes;
                if (memcmp(got, rgba, bytes) != 0) {
                    fail("a pixel is not the picture's R, G, B(A)");
                }
            }
        }
        SDL_UnlockSurface(surface);
    }
    if (image != NULL) {
        tarnFreeImage(image);
    }
    SDL_FreeSurface(lastDecoded);
    lastDecoded = NULL;
    return 0;
}
