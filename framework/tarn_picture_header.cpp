// Picture headers: the size a PNG or JPEG file gives for itself, read before it is decoded.
#include "tarn_internal.h"

#include <string.h>

// The largest sides the decoders take: libpng's default limit of a million pixels, libjpeg's
// 65500. A picture over them is the decoder's to refuse, with its own words.
static const Uint32 tarn_pngSideLimit = 1000000;
static const Uint32 tarn_jpegSideLimit = 65500;

// Reads count bytes; false at the end of the file or on a read error.
static bool tarn_readBytes(SDL_RWops* source, unsigned char* bytes, int count) {
    return (int)SDL_RWread(source, bytes, 1, count) == count;
}

static Uint32 tarn_bigEndian(const unsigned char* bytes, int count) {
    Uint32 value = 0;
    for (int i = 0; i < count; i++) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Reads the IHDR chunk that must follow the PNG signature.
static void tarn_readPngHeader(SDL_RWops* source, TarnPictureHeader* header) {
    unsigned char chunk[16]; // length, type, width, height
    if (!tarn_readBytes(source, chunk, sizeof chunk) || tarn_bigEndian(chunk, 4) != 13 ||
        memcmp(chunk + 4, "IHDR", 4) != 0) {
        return;
    }
    header->width = tarn_bigEndian(chunk + 8, 4);
    header->height = tarn_bigEndian(chunk + 12, 4);
    header->kind = TARN_PICTURE_PNG;
}

// Reads the next marker's code as libjpeg finds it: bytes before a 0xFF are skipped, fill
// bytes of 0xFF too, and a 0xFF followed by 0 is no marker. -1 at the end of the file.
static int tarn_nextJpegMarker(SDL_RWops* source) {
    unsigned char c;
    for (;;) {
        do {
            if (!tarn_readBytes(source, &c, 1)) {
                return -1;
            }
        } while (c != 0xFF);
        do {
            if (!tarn_readBytes(source, &c, 1)) {
                return -1;
            }
        } while (c == 0xFF);
        if (c != 0) {
            return c;
        }
    }
}

// True for the frame headers (SOFn) of the processes libjpeg decodes: baseline, extended and
// progressive Huffman, extended and progressive arithmetic. Others it refuses itself.
static bool tarn_isDecodedFrame(int marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// Walks the JPEG segments after SOI up to the first frame header, noting an Adobe APP14
// segment on the way. Every length is checked before it is used; a segment is skipped by
// seeking, so a long one costs nothing.
static void tarn_readJpegHeader(SDL_RWops* source, TarnPictureHeader* header) {
    bool adobe = false;
    for (;;) {
        int marker = tarn_nextJpegMarker(source);
        // The end of the file, the end of the image, a scan or a second SOI before any frame:
        // no frame header, and the decoder's to refuse.
        if (marker < 0 || marker == 0xD9 || marker == 0xDA || marker == 0xD8) {
            return;
        }
        // Markers without a segment: restarts and TEM.
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            continue;
        }
        unsigned char lengthBytes[2];
        if (!tarn_readBytes(source, lengthBytes, 2)) {
            return;
        }
        int length = (int)tarn_bigEndian(lengthBytes, 2) - 2; // the bytes after the length
        if (length < 0) {
            return;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            unsigned char frame[6]; // precision, height, width, components
            if (!tarn_isDecodedFrame(marker) || length < (int)sizeof frame ||
                !tarn_readBytes(source, frame, sizeof frame)) {
                return;
            }
            header->height = tarn_bigEndian(frame + 1, 2);
            header->width = tarn_bigEndian(frame + 3, 2);
            header->components = frame[5];
            header->adobe = adobe;
            header->kind = TARN_PICTURE_JPEG;
            return;
        }
        if (marker == 0xEE && length >= 12) {
            unsigned char app14[12]; // "Adobe", version, flags 0 and 1, transform
            if (!tarn_readBytes(source, app14, sizeof app14)) {
                return;
            }
            adobe = adobe || memcmp(app14, "Adobe", 5) == 0;
            length -= (int)sizeof app14;
        }
        if (SDL_RWseek(source, length, RW_SEEK_CUR) < 0) {
            return;
        }
    }
}

void tarn_readPictureHeader(SDL_RWops* source, TarnPictureHeader* header) {
    memset(header, 0, sizeof *header);
    int start = (int)SDL_RWtell(source);
    if (start < 0) {
        return;
    }
    static const unsigned char pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char signature[8];
    if (tarn_readBytes(source, signature, 2) && signature[0] == 0xFF && signature[1] == 0xD8) {
        tarn_readJpegHeader(source, header);
    } else if (SDL_RWseek(source, start, RW_SEEK_SET) == start &&
               tarn_readBytes(source, signature, sizeof signature) &&
               memcmp(signature, pngSignature, sizeof signature) == 0) {
        tarn_readPngHeader(source, header);
    }
    if (SDL_RWseek(source, start, RW_SEEK_SET) != start) {
        header->kind = TARN_PICTURE_UNREAD; // nothing is known that the decoder will see
    }
}

bool tarn_headerGivesNoImage(const TarnPictureHeader* header) {
    Uint32 limit = header->kind == TARN_PICTURE_PNG    ? tarn_pngSideLimit
                   : header->kind == TARN_PICTURE_JPEG ? tarn_jpegSideLimit
                                                       : 0;
    if (header->width == 0 || header->height == 0 || header->width > limit ||
        header->height > limit) {
        return false;
    }
    // Every depth tarnLoadImage takes has 24 bits or more: 2^31 bits at 24 give no image.
    return (Uint64)header->width * header->height * 24 >= ((Uint64)1 << 31);
}
