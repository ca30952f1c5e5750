// Images: tarnLoadImage decodes a picture file into a tightly packed R, G, B(A) block.
#include "tarn_internal.h"

#include <SDL_image.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Tells whether the surface already stores R, G, B(A) bytes in that order, so rows can be
// copied as they are (PNG and JPEG decode that way; BMP and TGA decode to B, G, R).
static bool tarn_isByteOrderRgba(const SDL_PixelFormat* format, int bytesPerPixel) {
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    Uint32 r = 0x000000FF, g = 0x0000FF00, b = 0x00FF0000, a = 0xFF000000;
    if (bytesPerPixel == 3) {
        a = 0;
    }
#else
    Uint32 r = 0xFF000000, g = 0x00FF0000, b = 0x0000FF00, a = 0x000000FF;
    if (bytesPerPixel == 3) {
        r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF, a = 0;
    }
#endif
    return format->Rmask == r && format->Gmask == g && format->Bmask == b &&
           (bytesPerPixel == 3 || format->Amask == a);
}

// Reads the pixel value of 3 or 4 bytes at p, in the surface's byte order.
static Uint32 tarn_readPixel(const Uint8* p, int bytesPerPixel) {
    if (bytesPerPixel == 4) {
        Uint32 value;
        memcpy(&value, p, 4);
        return value;
    }
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
    return (Uint32)p[0] | (Uint32)p[1] << 8 | (Uint32)p[2] << 16;
#else
    return (Uint32)p[0] << 16 | (Uint32)p[1] << 8 | (Uint32)p[2];
#endif
}

// Copies the surface into the block row by row: the surface's rows may be padded to its pitch,
// the block's are not; pixels whose masks are not in R, G, B(A) byte order are rearranged.
static void tarn_packPixels(SDL_Surface* surface, int bytesPerPixel, unsigned char* block) {
    size_t rowBytes = (size_t)surface->w * bytesPerPixel;
    bool plain = tarn_isByteOrderRgba(surface->format, bytesPerPixel);
    for (int y = 0; y < surface->h; y++) {
        const Uint8* row = (const Uint8*)surface->pixels + (size_t)y * surface->pitch;
        unsigned char* out = block + (size_t)y * rowBytes;
        if (plain) {
            memcpy(out, row, rowBytes);
            continue;
        }
        for (int x = 0; x < surface->w; x++) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(tarn_readPixel(row + (size_t)x * bytesPerPixel, bytesPerPixel),
                        surface->format, &r, &g, &b, &a);
            out[0] = r;
            out[1] = g;
            out[2] = b;
            if (bytesPerPixel == 4) {
                out[3] = a;
            }
            out += bytesPerPixel;
        }
    }
}

TarnImage* tarnLoadImage(const char* file) {
    TarnImage* image = (TarnImage*)malloc(sizeof(TarnImage));
    if (image == NULL) {
        return NULL;
    }
    memset(image, 0, sizeof(TarnImage));

    // As IMG_Load does, with the opening left to tarn_openPictureFile; the name's extension
    // tells the decoder the type of a picture without a signature (TGA).
    SDL_Surface* surface = NULL;
    SDL_RWops* source = NULL;
    if (file == NULL) {
        SDL_SetError("Couldn't open (no file name)");
    } else {
        source = tarn_openPictureFile(file);
    }
    if (source != NULL) {
        const char* extension = strrchr(file, '.');
        surface = IMG_LoadTyped_RW(source, 1, (char*)(extension != NULL ? extension + 1 : NULL));
    }
    if (surface == NULL) {
        printf("%s\n", SDL_GetError());
        exit(1);
    }
    image->width = surface->w;
    image->height = surface->h;

    int bitsPerPixel = surface->format->BitsPerPixel;
    if (bitsPerPixel == 32) {
        image->format = GL_RGBA;
    } else if (bitsPerPixel == 24) {
        image->format = GL_RGB;
    } else {
        SDL_FreeSurface(surface);
        free(image);
        return NULL;
    }

    // The bit count is formed in 64 bits; a picture whose bit count does not fit a signed
    // 32-bit integer lies outside the supported range and gives no image.
    int64_t bits = (int64_t)image->width * image->height * bitsPerPixel;
    if (bits > INT32_MAX) {
        SDL_FreeSurface(surface);
        free(image);
        return NULL;
    }
    image->pixels = (unsigned char*)malloc((size_t)(bits / 8));
    if (image->pixels == NULL) {
        SDL_FreeSurface(surface);
        free(image);
        return NULL;
    }

    tarn_platformLockDecodedSurface(surface);
    tarn_packPixels(surface, bitsPerPixel / 8, image->pixels);
    tarn_platformUnlockDecodedSurface(surface);
    SDL_FreeSurface(surface);
    return image;
}

void tarnFreeImage(TarnImage* image) {
    if (image == NULL) {
        return; // so that tarnFreeImage(tarnLoadImage(file)) is always safe
    }
    free(image->pixels);
    free(image);
}
