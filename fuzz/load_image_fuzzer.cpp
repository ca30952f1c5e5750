// libFuzzer target for tarnLoadImage: each input is written to a file and loaded from there.
//
// tarnLoadImage ends the process when the decoder gives no surface, so every input is first
// decoded here, in memory, with the decoder's own entry point and the same type hint the file's
// name gives ("tga": TGA has no signature); inputs it rejects are skipped. Pictures over a cap
// are refused by the surface allocator below, so that a small header cannot ask for gigabytes.
// The block must then hold every pixel of the surface that tarnLoadImage was given as R, G, B(A)
// bytes, tightly packed. That surface is copied as the decoder hands it over (the wrapper below):
// decoding the same input twice need not give the same pixels, since the decoder leaves parts of
// a truncated picture as they happened to be in memory.
#include "tarn.h"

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

static char path[] = "/tmp/tarn-fuzz-XXXXXX.tga";

static void removeInputFile() {
    unlink(path);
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
    int fd = mkstemps(path, 4);
    if (fd < 0) {
        perror("mkstemps");
        exit(1);
    }
    close(fd);
    atexit(removeInputFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SDL_RWops* memory = SDL_RWFromConstMem(data, (int)size);
    SDL_Surface* surface = IMG_LoadTyped_RW(memory, 1, (char*)"TGA");
    if (surface == NULL) {
        return 0;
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
        if (image->format != (depth == 32 ? (GLenum)GL_RGBA : (GLenum)GL_RGB)) {
            fail("the format does not follow the depth");
        }
        SDL_LockSurface(surface);
        int bytes = depth / 8;
        for (int y = 0; y < surface->h; y++) {
            for (int x = 0; x < surface->w; x++) {
                Uint8 rgba[4];
                SDL_GetRGBA(pixelOf(surface, x, y), surface->format, &rgba[0], &rgba[1], &rgba[2],
                            &rgba[3]);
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
