// Images: tarnLoadImage decodes a picture file into a tightly packed R, G, B(A) block.
#include "tarn_internal.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Gives the offset in a Uint32's memory at which SDL keeps a pixel of bytesPerPixel bytes when
// it reads the pixel as a number: the number's low bytes, which come first on a little-endian
// machine and last on a big-endian one.
static int tarn_pixelOffset(int bytesPerPixel) {
    Uint32 one = 1;
    Uint8 bytes[4];
    memcpy(bytes, &one, 4);
    return bytes[0] == 1 ? 0 : 4 - bytesPerPixel;
}

// Finds the byte of a pixel that a colour mask selects, by storing the mask in memory as the
// pixel is stored; -1 when the mask selects anything but one whole byte of the pixel.
static int tarn_maskByte(Uint32 mask, int bytesPerPixel) {
    Uint8 bytes[4];
    memcpy(bytes, &mask, 4);
    int offset = tarn_pixelOffset(bytesPerPixel), found = -1;
    for (int i = 0; i < 4; i++) {
        bool inPixel = i >= offset && i < offset + bytesPerPixel;
        if (bytes[i] == 0xFF && inPixel && found < 0) {
            found = i - offset;
        } else if (bytes[i] != 0) {
            return -1;
        }
    }
    return found;
}

// Tells whether the surface already stores R, G, B(A) bytes in that order, so rows can be
// copied as they are (PNG and JPEG decode that way; BMP and TGA decode to B, G, R).
static bool tarn_isByteOrderRgba(const SDL_PixelFormat* format, int bytesPerPixel) {
    return tarn_maskByte(format->Rmask, bytesPerPixel) == 0 &&
           tarn_maskByte(format->Gmask, bytesPerPixel) == 1 &&
           tarn_maskByte(format->Bmask, bytesPerPixel) == 2 &&
           (bytesPerPixel == 3 || tarn_maskByte(format->Amask, bytesPerPixel) == 3);
}

// Reads the pixel value of 3 or 4 bytes at p, in the surface's byte order.
static Uint32 tarn_readPixel(const Uint8* p, int bytesPerPixel) {
    Uint32 value = 0;
    memcpy((Uint8*)&value + tarn_pixelOffset(bytesPerPixel), p, (size_t)bytesPerPixel);
    return value;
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

// Tells whether the surface holds libjpeg's CMYK samples as SDL_image hands them over: four
// bytes a pixel, C, M, Y, K in memory order, under masks that make K an alpha channel. SDL_image
// writes the masks for the machine's byte order, so they are compared by the byte they select.
static bool tarn_isCmykSurface(const SDL_Surface* surface, const TarnPictureHeader* header) {
    // A decoder that turns CMYK into colours itself (the browser's) gives other masks.
    const SDL_PixelFormat* f = surface->format;
    return header->kind == TARN_PICTURE_JPEG && header->components == 4 && f->BitsPerPixel == 32 &&
           tarn_maskByte(f->Rmask, 4) == 2 && tarn_maskByte(f->Gmask, 4) == 1 &&
           tarn_maskByte(f->Bmask, 4) == 0 && tarn_maskByte(f->Amask, 4) == 3;
}

// Converts CMYK samples row by row into R, G, B bytes. Adobe's programs store the samples
// inverted (255 is no ink), which libjpeg hands over as they are: R = C * K / 255 and so on.
// Without Adobe's segment the samples are ink amounts: R = (255 - C) * (255 - K) / 255.
static void tarn_packCmyk(SDL_Surface* surface, bool inverted, unsigned char* block) {
    for (int y = 0; y < surface->h; y++) {
        const Uint8* in = (const Uint8*)surface->pixels + (size_t)y * surface->pitch;
        unsigned char* out = block + (size_t)y * surface->w * 3;
        for (int x = 0; x < surface->w; x++, in += 4, out += 3) {
            unsigned k = inverted ? in[3] : 255u - in[3];
            for (int c = 0; c < 3; c++) {
                unsigned ink = inverted ? in[c] : 255u - in[c];
                out[c] = (unsigned char)((ink * k + 127) / 255);
            }
        }
    }
}

// Tells whether the surface's pixel memory holds what its format says: whole bytes per pixel
// that make its bits per pixel, and rows of at least width x bytes per pixel.
// A decoder given a depth no picture has (SDL keeps the bits per pixel in 8 bits, the bytes in
// full, and a pitch that does not fit in 16 bits as 0) can return a surface that does not.
static bool tarn_isWholeSurface(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (surface->w <= 0 || surface->h <= 0) {
        return surface->w == 0 || surface->h == 0;
    }
    return f->BytesPerPixel * 8 == f->BitsPerPixel &&
           surface->pitch >= (long)surface->w * f->BytesPerPixel;
}

static TarnImageResult tarn_lastResult = TARN_IMAGE_LOADED;

// Releases what a load without an image holds and notes why.
static TarnImage* tarn_noImage(SDL_Surface* surface, TarnImage* image, TarnImageResult why) {
    if (surface != NULL) {
        SDL_FreeSurface(surface);
    }
    free(image);
    tarn_lastResult = why;
    return NULL;
}

TarnImageResult tarnLastImageResult(void) {
    return tarn_lastResult;
}

TarnImage* tarnLoadImage(const char* file) {
    tarn_lastResult = TARN_IMAGE_LOADED;
    TarnImage* image = (TarnImage*)malloc(sizeof(TarnImage));
    if (image == NULL) {
        return tarn_noImage(NULL, NULL, TARN_IMAGE_NO_MEMORY);
    }
    memset(image, 0, sizeof(TarnImage));

    // The platform's file reads the picture once; its decoder alone sees those bytes.
    TarnPictureLoad load;
    memset(&load, 0, sizeof load);
    load.noImage = TARN_IMAGE_LOADED;
    SDL_Surface* surface = NULL;
    if (file == NULL) {
        SDL_SetError("Couldn't open (no file name)");
    } else {
        surface = tarn_platformLoadPictureSurface(file, &load);
    }
    if (surface == NULL && load.noImage != TARN_IMAGE_LOADED) {
        return tarn_noImage(NULL, image, load.noImage);
    }
    if (surface == NULL) {
        printf("%s\n", load.line[0] != '\0' ? load.line : SDL_GetError());
        exit(1);
    }
    const TarnPictureHeader& header = load.header;
    image->width = surface->w;
    image->height = surface->h;
    if (!tarn_isWholeSurface(surface)) {
        return tarn_noImage(surface, image, TARN_IMAGE_UNSUPPORTED);
    }

    bool cmyk = tarn_isCmykSurface(surface, &header);
    int bitsPerPixel = surface->format->BitsPerPixel;
    if (cmyk) {
        bitsPerPixel = 24; // shown opaque, as R, G, B
        image->format = GL_RGB;
    } else if (bitsPerPixel == 32) {
        image->format = GL_RGBA;
    } else if (bitsPerPixel == 24) {
        image->format = GL_RGB;
    } else {
        return tarn_noImage(surface, image, TARN_IMAGE_UNSUPPORTED);
    }

    // The bit count is formed in 64 bits; a picture whose bit count does not fit a signed
    // 32-bit integer lies outside the supported range and gives no image.
    int64_t bits = (int64_t)image->width * image->height * bitsPerPixel;
    if (bits > INT32_MAX) {
        return tarn_noImage(surface, image, TARN_IMAGE_TOO_LARGE);
    }
    image->pixels = (unsigned char*)malloc((size_t)(bits / 8));
    if (image->pixels == NULL) {
        return tarn_noImage(surface, image, TARN_IMAGE_NO_MEMORY);
    }

    tarn_platformLockDecodedSurface(surface);
    if (cmyk) {
        tarn_packCmyk(surface, header.adobe, image->pixels);
    } else {
        tarn_packPixels(surface, bitsPerPixel / 8, image->pixels);
    }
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
