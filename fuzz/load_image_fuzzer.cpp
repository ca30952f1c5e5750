// libFuzzer target for tarnLoadImage: each input is a picture file's bytes.
//
// Every input first goes through tarn_decodePictureBytes, in memory, as tarnLoadImage's read of
// a file hands it over: its kind told by the signature (the file is named input.tga, so that an
// input without a signature can reach the TGA decoder), the header read and checked, the kind's
// decoder run. tarnLoadImage ends the process when that gives no surface, so only inputs that
// give one go on: they are written to the file and loaded from there by tarnLoadImage. The
// header must give the decoder's size and depth. The block must then hold every pixel of the
// surface that tarnLoadImage was given as R, G, B(A) bytes, tightly packed. That surface is
// copied as the decoder hands it over (the wrappers below): decoding the same input twice need
// not give the same pixels, since a decoder leaves parts of a truncated picture as they happened
// to be in memory.
//
// Pictures over a cap of pixels are refused by the surface allocator below, so that a small
// header cannot ask for gigabytes: TARN_FUZZ_PIXELS sets it (default 2048 x 2048).
// TARN_FUZZ_DECODER=png, jpeg, bmp or tga skips the inputs of every other kind, so that a run
// spends its time on one decoder.
#include "tarn_internal.h"

#include <SDL_image.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <vector>

// The largest picture decoded while fuzzing, in pixels.
static int64_t pixelCap = 2048 * 2048;
// The one kind fuzzed, or TARN_PICTURE_OTHER for every kind.
static TarnPictureKind onlyKind = TARN_PICTURE_OTHER;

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

// Whether a decoder returned a surface since the last reset, its depth, and a copy of it when
// it has 24 or 32 bits per pixel (tarnLoadImage gives no image of any other depth).
static bool decodedAny = false;
static int decodedDepth = 0;
static SDL_Surface* lastDecoded = NULL;

// Forgets the last decoded surface.
static void forgetDecoded() {
    if (lastDecoded != NULL) {
        SDL_FreeSurface(lastDecoded);
        lastDecoded = NULL;
    }
    decodedAny = false;
    decodedDepth = 0;
}

// Keeps a copy of the surface for the comparison (tarnLoadImage releases its surface before it
// returns).
static SDL_Surface* keepCopy(SDL_Surface* surface) {
    forgetDecoded();
    if (surface == NULL) {
        return NULL;
    }
    decodedAny = true;
    const SDL_PixelFormat* f = surface->format;
    decodedDepth = f->BitsPerPixel;
    // A surface whose memory does not hold what its format says gives no image, like one of
    // another depth.
    if (f->BytesPerPixel * 8 != f->BitsPerPixel ||
        surface->pitch < (long)surface->w * f->BytesPerPixel ||
        (surface->pixels == NULL && surface->w > 0 && surface->h > 0)) {
        decodedDepth = -1;
    }
    if (decodedDepth != 24 && decodedDepth != 32) {
        return surface;
    }
    lastDecoded = SDL_CreateRGBSurface(SDL_SWSURFACE, surface->w, surface->h, f->BitsPerPixel,
                                       f->Rmask, f->Gmask, f->Bmask, f->Amask);
    if (lastDecoded == NULL || lastDecoded->pitch != surface->pitch) {
        fprintf(stderr, "copy %p of %dx%d pitch %d depth %d: %s\n", (void*)lastDecoded, surface->w,
                surface->h, surface->pitch, decodedDepth, SDL_GetError());
        abort();
    }
    // An empty picture (no rows or no columns) has no pixel memory at all.
    if (surface->pixels != NULL && lastDecoded->pixels != NULL) {
        SDL_LockSurface(surface);
        memcpy(lastDecoded->pixels, surface->pixels, (size_t)surface->pitch * surface->h);
        SDL_UnlockSurface(surface);
    }
    return surface;
}

typedef SDL_Surface* (*LoadImage)(SDL_RWops*);

// The decoders tarn runs, each wrapped to keep a copy of what it returns.
#define TARN_WRAP_DECODER(name)                                                                    \
    extern "C" SDL_Surface* name(SDL_RWops* source) {                                              \
        static LoadImage real = (LoadImage)dlsym(RTLD_NEXT, #name);                                \
        return keepCopy(real(source));                                                             \
    }
TARN_WRAP_DECODER(IMG_LoadPNG_RW)
TARN_WRAP_DECODER(IMG_LoadJPG_RW)
TARN_WRAP_DECODER(IMG_LoadBMP_RW)
TARN_WRAP_DECODER(IMG_LoadTGA_RW)

// The input file's folder and name.
static char folder[] = "/tmp/tarn-fuzz-XXXXXX";
static char path[64];

static void removeInputFile() {
    unlink(path);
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
    snprintf(path, sizeof path, "%s/input.tga", folder);
    atexit(removeInputFile);
    const char* pixels = getenv("TARN_FUZZ_PIXELS");
    if (pixels != NULL && atoll(pixels) > 0) {
        pixelCap = atoll(pixels);
    }
    const char* decoder = getenv("TARN_FUZZ_DECODER");
    if (decoder != NULL && *decoder != '\0') {
        static const struct {
            const char* name;
            TarnPictureKind kind;
        } kinds[] = {{"png", TARN_PICTURE_PNG},
                     {"jpeg", TARN_PICTURE_JPEG},
                     {"bmp", TARN_PICTURE_BMP},
                     {"tga", TARN_PICTURE_TGA}};
        for (const auto& k : kinds) {
            if (strcmp(decoder, k.name) == 0) {
                onlyKind = k.kind;
            }
        }
        if (onlyKind == TARN_PICTURE_OTHER) {
            fprintf(stderr, "TARN_FUZZ_DECODER: png, jpeg, bmp or tga, not %s\n", decoder);
            exit(1);
        }
    }
    return 0;
}

// Compares the image with the decoded surface, pixel by pixel.
static void compareImage(const TarnImage* image, const TarnPictureHeader& header) {
    if (decodedDepth != 24 && decodedDepth != 32) {
        if (image != NULL) {
            fail("an image for a depth other than 24 or 32 bits");
        }
        return;
    }
    SDL_Surface* surface = lastDecoded;
    int depth = decodedDepth;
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (onlyKind != TARN_PICTURE_OTHER && tarn_pictureKindOf(path, data, size) != onlyKind) {
        return 0;
    }
    // The decode tarnLoadImage makes of the file's bytes, on a copy it may change.
    std::vector<unsigned char> bytes(data, data + size);
    TarnPictureLoad load;
    memset(&load, 0, sizeof load);
    SDL_Surface* surface = tarn_decodePictureBytes(path, bytes.data(), size, &load);
    forgetDecoded();
    if (surface == NULL) {
        return 0; // a line and status 1, or no image
    }
    const TarnPictureHeader header = load.header;
    if (header.kind != TARN_PICTURE_OTHER &&
        (header.width != (Uint32)surface->w || header.height != (Uint32)surface->h)) {
        fail("the header gives another size than the decoder");
    }
    if (header.bytesPerPixel != 0 && header.bytesPerPixel != surface->format->BytesPerPixel) {
        fail("the header gives another depth than the decoder");
    }
    SDL_FreeSurface(surface);

    FILE* file = fopen(path, "wb");
    if (file == NULL || fwrite(data, 1, size, file) != size || fclose(file) != 0) {
        fail("cannot write the input file");
    }
    TarnImage* image = tarnLoadImage(path);
    if (!decodedAny) {
        fail("tarnLoadImage returned without decoding the file");
    }
    compareImage(image, header);
    if (image != NULL) {
        tarnFreeImage(image);
    }
    forgetDecoded();
    return 0;
}
