// Picture kinds: what a picture file holds, told by its first bytes, as the decoders would.
#include "tarn_internal.h"

#include <ctype.h>
#include <string.h>

// Tells whether the bytes begin with the text.
static bool tarn_beginsWith(const unsigned char* bytes, size_t size, const char* text,
                            size_t length) {
    return size >= length && memcmp(bytes, text, length) == 0;
}

const char* tarn_refusedPictureKind(const unsigned char* bytes, size_t size) {
    // Icons and cursors: reserved 0, type 1 or 2, a count of pictures that is not 0.
    if (size >= 6 && bytes[0] == 0 && bytes[1] == 0 && (bytes[2] == 1 || bytes[2] == 2) &&
        bytes[3] == 0 && (bytes[4] != 0 || bytes[5] != 0)) {
        return bytes[2] == 1 ? "ICO" : "CUR";
    }
    if (tarn_beginsWith(bytes, size, "GIF87a", 6) || tarn_beginsWith(bytes, size, "GIF89a", 6)) {
        return "GIF";
    }
    if (size >= 12 && memcmp(bytes, "FORM", 4) == 0 &&
        (memcmp(bytes + 8, "ILBM", 4) == 0 || memcmp(bytes + 8, "PBM ", 4) == 0)) {
        return "LBM";
    }
    // ZSoft's maker byte, a version of 0 to 5, no or run-length encoding.
    if (size >= 3 && bytes[0] == 0x0A && bytes[1] <= 5 && bytes[1] != 1 && bytes[2] <= 1) {
        return "PCX";
    }
    if (tarn_beginsWith(bytes, size, "P7 332", 6)) {
        return "XV";
    }
    if (size >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7') {
        return "PNM";
    }
    if (tarn_beginsWith(bytes, size, "II*\0", 4) || tarn_beginsWith(bytes, size, "MM\0*", 4)) {
        return "TIFF";
    }
    if (tarn_beginsWith(bytes, size, "gimp xcf", 8)) {
        return "XCF";
    }
    if (tarn_beginsWith(bytes, size, "/* XPM */", 9)) {
        return "XPM";
    }
    if (size >= 12 && memcmp(bytes, "RIFF", 4) == 0 && memcmp(bytes + 8, "WEBP", 4) == 0) {
        return "WEBP";
    }
    return NULL;
}

const char* tarn_kindArticle(const char* kind) {
    // The letters whose names begin with a vowel sound (an "eks", an "el", an "eye").
    return strchr("AEFHILMNORSX", kind[0]) != NULL ? "an" : "a";
}

bool tarn_isPlausibleTga(const unsigned char* bytes, size_t size) {
    if (size < 18) {
        return false;
    }
    int colourMapType = bytes[1], imageType = bytes[2], mapEntryBits = bytes[7];
    int width = bytes[12] | bytes[13] << 8, height = bytes[14] | bytes[15] << 8;
    int pixelBits = bytes[16];
    bool mapped = imageType == 1 || imageType == 9;
    bool known = mapped || imageType == 2 || imageType == 3 || imageType == 10 || imageType == 11;
    if (!known || colourMapType > 1 || (mapped && colourMapType != 1) || width == 0 ||
        height == 0) {
        return false;
    }
    if (colourMapType == 1 && mapEntryBits != 15 && mapEntryBits != 16 && mapEntryBits != 24 &&
        mapEntryBits != 32) {
        return false;
    }
    return pixelBits == 8 || pixelBits == 15 || pixelBits == 16 || pixelBits == 24 ||
           pixelBits == 32;
}

bool tarn_hasTgaName(const char* file) {
    // SDL's own comparison is not in every SDL 1.2 the build meets.
    const char* extension = strrchr(file, '.');
    if (extension == NULL) {
        return false;
    }
    const char* tga = ".tga";
    for (int i = 0; i < 4; i++) {
        if (tolower((unsigned char)extension[i]) != tga[i]) {
            return false;
        }
    }
    return extension[4] == '\0';
}

TarnPictureKind tarn_pictureKindOf(const char* file, const unsigned char* bytes, size_t size) {
    // A TGA header may begin like a cursor (0, 0, 2, 0): a .tga name settles it first.
    if (tarn_hasTgaName(file) && tarn_isPlausibleTga(bytes, size)) {
        return TARN_PICTURE_TGA;
    }
    if (tarn_beginsWith(bytes, size, "\x89PNG\r\n\x1a\n", 8)) {
        return TARN_PICTURE_PNG;
    }
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) {
        return TARN_PICTURE_JPEG;
    }
    if (tarn_beginsWith(bytes, size, "BM", 2)) {
        return TARN_PICTURE_BMP;
    }
    return TARN_PICTURE_OTHER;
}
