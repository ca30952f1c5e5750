// Picture headers: what a PNG, JPEG, BMP or TGA file says of itself, read from its bytes before
// they are decoded.
#include "tarn_internal.h"

#include <stdint.h>
#include <string.h>

// The largest sides the decoders take: libpng's default limit of a million pixels, libjpeg's
// 65500, BMP's signed 32 bits, TGA's 16 bits. A picture over them is the decoder's to refuse,
// with its own words.
static const Uint32 tarn_pngSideLimit = 1000000;
static const Uint32 tarn_jpegSideLimit = 65500;
static const Uint32 tarn_bmpSideLimit = 0x7FFFFFFF;
static const Uint32 tarn_tgaSideLimit = 0xFFFF;

static Uint32 tarn_bigEndian(const unsigned char* bytes, int count) {
    Uint32 value = 0;
    for (int i = 0; i < count; i++) {
        value = value << 8 | bytes[i];
    }
    return value;
}

static Uint32 tarn_littleEndian(const unsigned char* bytes, int count) {
    Uint32 value = 0;
    for (int i = count - 1; i >= 0; i--) {
        value = value << 8 | bytes[i];
    }
    return value;
}

// Tells whether a palette's tRNS entries make SDL_image expand it to R, G, B, A: any entry
// other than opaque, but for one that is wholly transparent (its colour key).
static bool tarn_paletteTransparencyExpands(const unsigned char* entries, Uint32 count) {
    int transparent = 0;
    for (Uint32 i = 0; i < count; i++) {
        if (entries[i] == 0) {
            transparent++;
        } else if (entries[i] != 255) {
            return true;
        }
    }
    return transparent > 1;
}

// Reads the IHDR chunk that must follow the PNG signature, and the first tRNS before the image
// data: together they give the depth SDL_image's PNG reader makes (16-bit samples stripped to 8,
// grey expanded, grey with alpha turned into R, G, B, A).
static void tarn_readPngHeader(const unsigned char* bytes, size_t size, TarnPictureHeader* header) {
    if (size < 8 + 8 + 13 || tarn_bigEndian(bytes + 8, 4) != 13 ||
        memcmp(bytes + 12, "IHDR", 4) != 0) {
        return;
    }
    const unsigned char* ihdr = bytes + 16;
    header->width = tarn_bigEndian(ihdr, 4);
    header->height = tarn_bigEndian(ihdr + 4, 4);
    header->kind = TARN_PICTURE_PNG;
    int colourType = ihdr[9];
    bool transparency = false, expands = false;
    for (size_t at = 8 + 12 + 13; at + 8 <= size;) {
        Uint32 length = tarn_bigEndian(bytes + at, 4);
        const unsigned char* type = bytes + at + 4;
        if (memcmp(type, "IDAT", 4) == 0 || length > size - at - 8) {
            break;
        }
        if (memcmp(type, "tRNS", 4) == 0) {
            transparency = true;
            expands = tarn_paletteTransparencyExpands(bytes + at + 8, length);
            break;
        }
        if (size - at - 8 - length < 4) {
            break;
        }
        at += 8 + (size_t)length + 4;
    }
    switch (colourType) {
    case 0: // grey; with tRNS, grey and alpha
        header->bytesPerPixel = transparency ? 2 : 1;
        break;
    case 2: // R, G, B; a tRNS colour becomes a colour key
        header->bytesPerPixel = 3;
        break;
    case 3: // palette; tRNS with translucent entries expands it
        header->bytesPerPixel = transparency && expands ? 4 : 1;
        break;
    case 4: // grey and alpha, turned into R, G, B, A
    case 6:
        header->bytesPerPixel = 4;
        break;
    default: // the decoder's to refuse
        header->bytesPerPixel = 0;
        break;
    }
}

// The byte at i as libjpeg reads it through the decoder's source: the file's bytes, then, once
// they run out, the end-of-image marker FF D9 over and over, which the source inserts for them.
static int tarn_jpegByteAt(const unsigned char* bytes, size_t size, size_t i) {
    if (i < size) {
        return bytes[i];
    }
    return (i - size) % 2 == 0 ? 0xFF : 0xD9;
}

// Finds the next marker from at as libjpeg's next_marker does: bytes before a 0xFF are skipped,
// fill bytes of 0xFF too, and a 0xFF followed by 0 (a stuffed byte of entropy data) is no
// marker. Gives the marker's code and leaves at after it; -1 where the bytes end, past which
// libjpeg reads only the end-of-image marker.
static int tarn_nextJpegMarker(const unsigned char* bytes, size_t size, size_t* at) {
    size_t i = *at;
    for (;;) {
        const unsigned char* found =
            i < size ? (const unsigned char*)memchr(bytes + i, 0xFF, size - i) : NULL;
        if (found == NULL) {
            *at = size;
            return -1;
        }
        i = (size_t)(found - bytes);
        while (i < size && bytes[i] == 0xFF) {
            i++;
        }
        if (i >= size) {
            *at = size;
            return -1;
        }
        int code = bytes[i++];
        if (code != 0) {
            *at = i;
            return code;
        }
    }
}

// True for the frame headers (SOFn) of the processes libjpeg decodes: baseline, extended and
// progressive Huffman, extended and progressive arithmetic.
static bool tarn_isDecodedFrame(int marker) {
    return marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
}

// The markers without a segment that libjpeg passes over wherever they stand: the restarts RSTn
// and TEM.
static bool tarn_isLengthlessMarker(int marker) {
    return (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01;
}

// The markers whose segment libjpeg skips or reads by its length: tables, restart interval,
// application data, comments and DNL.
static bool tarn_isSegmentMarker(int marker) {
    return marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDC || marker == 0xDD ||
           (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
}

// What the walk knows of the frame (SOFn).
typedef struct TarnJpegFrame {
    bool seen, progressive, refusedAtFirstScan;
    int components;
    int ids[4]; // the first four components' identifiers, the only ones a scan may name
} TarnJpegFrame;

// Reads a frame header whose length stands at at, as libjpeg's get_sof does; false where libjpeg
// refuses it. The sides and the components go into the header.
static bool tarn_readJpegFrame(const unsigned char* bytes, size_t size, size_t at, int marker,
                               TarnJpegFrame* frame, TarnPictureHeader* header) {
    if (at + 8 > size) {
        return false; // the bytes end inside it: only the end-of-image marker follows
    }
    size_t length = tarn_bigEndian(bytes + at, 2);
    const unsigned char* segment = bytes + at + 2;
    int components = segment[5];
    Uint32 height = tarn_bigEndian(segment + 1, 2), width = tarn_bigEndian(segment + 3, 2);
    if (width == 0 || height == 0 || components == 0 || length != 8 + 3 * (size_t)components) {
        return false;
    }
    header->width = width;
    header->height = height;
    header->components = components;
    header->kind = TARN_PICTURE_JPEG;
    frame->seen = true;
    frame->progressive = marker == 0xC2 || marker == 0xCA;
    frame->components = components;
    // What libjpeg checks once the first scan is counted: 8-bit samples, at most 10
    // components, sides within 65500 and sampling factors of 1 to 4.
    frame->refusedAtFirstScan =
        segment[0] != 8 || components > 10 || width > 65500 || height > 65500;
    for (int c = 0; c < components; c++) {
        size_t place = at + 8 + 3 * (size_t)c;
        int id = tarn_jpegByteAt(bytes, size, place);
        int sampling = tarn_jpegByteAt(bytes, size, place + 1);
        if (c < 4) {
            frame->ids[c] = id;
        }
        int h = sampling >> 4, v = sampling & 15;
        frame->refusedAtFirstScan = frame->refusedAtFirstScan || h < 1 || h > 4 || v < 1 || v > 4;
    }
    return true;
}

// Reads a scan header (SOS) whose length stands at at, as libjpeg's get_sos does, through the
// end of the bytes (a header cut short there still counts for libjpeg, which reads the
// inserted end-of-image marker's bytes for what is missing); false where libjpeg refuses it.
// Leaves at after the header and gives the number of components the scan names.
static bool tarn_readJpegScan(const unsigned char* bytes, size_t size, size_t* at,
                              const TarnJpegFrame* frame, int* scanComponents) {
    size_t i = *at;
    size_t length =
        (size_t)tarn_jpegByteAt(bytes, size, i) << 8 | tarn_jpegByteAt(bytes, size, i + 1);
    int n = tarn_jpegByteAt(bytes, size, i + 2);
    if (n < 1 || n > 4 || length != 2 * (size_t)n + 6) {
        return false;
    }
    // As libjpeg matches them: the first of the frame's first four components with that
    // identifier whose place in the scan's own list is still free, and never one named before.
    int named[4] = {-1, -1, -1, -1};
    int selectable = frame->components < 4 ? frame->components : 4;
    for (int s = 0; s < n; s++) {
        int id = tarn_jpegByteAt(bytes, size, i + 3 + 2 * (size_t)s);
        int found = -1;
        for (int c = 0; c < selectable && found < 0; c++) {
            if (frame->ids[c] == id && named[c] < 0) {
                found = c;
            }
        }
        if (found < 0) {
            return false;
        }
        for (int before = 0; before < s; before++) {
            if (named[before] == found) {
                return false;
            }
        }
        named[s] = found;
    }
    *at = i + length;
    *scanComponents = n;
    return true;
}

// Walks the JPEG after SOI to the end of the image as libjpeg reads it, and counts the scans it
// would decode. The first frame header gives the size; an Adobe APP14 segment anywhere before
// the first scan marks inverted CMYK. After a scan header comes its entropy data, where libjpeg
// stops at the first marker: a restart marker, TEM or a code no marker has (below 0xC0, such as
// FF 59) it passes over, resynchronising at the next restart; any other marker ends the data and
// is read as between scans. Between scans it passes over restarts and TEM, reads segments by
// their length and refuses anything else, as it does a second SOI or frame header, an SOS
// before the frame or naming a component the frame lacks, and a second scan of a picture
// whose first scan was all of it. The count may only run over libjpeg's where libjpeg stops
// with an error, so the scan limit cannot be walked around. Every length is checked before it
// is used.
static void tarn_readJpegHeader(const unsigned char* bytes, size_t size,
                                TarnPictureHeader* header) {
    TarnJpegFrame frame;
    memset(&frame, 0, sizeof frame);
    bool adobe = false, inData = false, single = false;
    int scans = 0;
    size_t at = 2;
    for (;;) {
        int marker = tarn_nextJpegMarker(bytes, size, &at);
        if (marker < 0 || marker == 0xD9) {
            break;
        }
        if (tarn_isLengthlessMarker(marker) || (inData && marker < 0xC0)) {
            continue;
        }
        inData = false;
        if (marker == 0xDA) {
            int scanComponents = 0;
            if (!frame.seen || !tarn_readJpegScan(bytes, size, &at, &frame, &scanComponents)) {
                break;
            }
            scans++;
            if (scans == 1) {
                // libjpeg decodes a second scan only of a picture that has more than one.
                single = !frame.progressive && scanComponents >= frame.components;
                if (frame.refusedAtFirstScan) {
                    break;
                }
            } else if (single) {
                break;
            }
            inData = true;
            continue;
        }
        if (tarn_isDecodedFrame(marker) && !frame.seen) {
            if (!tarn_readJpegFrame(bytes, size, at, marker, &frame, header)) {
                break;
            }
            at += tarn_bigEndian(bytes + at, 2);
            continue;
        }
        if (!tarn_isSegmentMarker(marker) || size - at < 2) {
            break; // SOI again, a second frame, one libjpeg does not decode, or no marker at all
        }
        size_t length = tarn_bigEndian(bytes + at, 2);
        bool table = marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDD;
        if (length < 2) {
            if (table) {
                break; // libjpeg refuses a table of a length shorter than its own two bytes
            }
            at += 2; // libjpeg reads nothing more of such a segment and looks for the next marker
            continue;
        }
        if (length > size - at) {
            break; // only the end-of-image marker follows
        }
        const unsigned char* segment = bytes + at + 2; // the bytes after the length
        if (marker == 0xEE && scans == 0 && length - 2 >= 12) {
            // libjpeg takes an APP14 segment of 12 bytes or more: "Adobe", version, flags and
            // transform.
            adobe = adobe || memcmp(segment, "Adobe", 5) == 0;
        }
        at += length;
    }
    header->adobe = adobe;
    header->scans = scans;
    // SDL_image asks libjpeg for CMYK when there are four components, R, G, B otherwise.
    if (frame.seen) {
        header->bytesPerPixel = header->components == 4 ? 4 : 3;
    }
}

// Reads a BMP's file and information headers as SDL_image's reader does: OS/2's (12 bytes,
// 16-bit sides) or any other (signed 32-bit sides, a negative height for rows top first).
static void tarn_readBmpHeader(const unsigned char* file, size_t size, TarnPictureHeader* header) {
    // The decoder reads zeros past the end of the file: so does the header reader.
    unsigned char bytes[14 + 16] = {0};
    memcpy(bytes, file, size < sizeof bytes ? size : sizeof bytes);
    int bits;
    if (tarn_littleEndian(bytes + 14, 4) == 12) {
        header->width = tarn_littleEndian(bytes + 18, 2);
        header->height = tarn_littleEndian(bytes + 20, 2);
        bits = (int)tarn_littleEndian(bytes + 24, 2);
    } else {
        Sint32 width = (Sint32)tarn_littleEndian(bytes + 18, 4);
        Sint32 height = (Sint32)tarn_littleEndian(bytes + 22, 4);
        if (width < 0 || height == INT32_MIN) {
            return; // the decoder's to refuse
        }
        header->width = (Uint32)width;
        header->height = (Uint32)(height < 0 ? -height : height);
        bits = (int)tarn_littleEndian(bytes + 28, 2);
    }
    header->kind = TARN_PICTURE_BMP;
    // The surface takes the file's depth, 1 and 4 bits expanded to 8; other depths are the
    // decoder's to refuse.
    header->bytesPerPixel = bits == 1 || bits == 4 || bits == 8 ? 1
                            : bits == 15 || bits == 16          ? 2
                            : bits == 24                        ? 3
                            : bits == 32                        ? 4
                                                                : 0;
}

// Reads a TGA header (tarn_isPlausibleTga has taken it).
static void tarn_readTgaHeader(const unsigned char* bytes, size_t size, TarnPictureHeader* header) {
    if (size < 18) {
        return;
    }
    header->width = tarn_littleEndian(bytes + 12, 2);
    header->height = tarn_littleEndian(bytes + 14, 2);
    header->bytesPerPixel = (bytes[16] + 7) / 8;
    header->kind = TARN_PICTURE_TGA;
}

void tarn_readPictureHeader(TarnPictureKind kind, const unsigned char* bytes, size_t size,
                            TarnPictureHeader* header) {
    memset(header, 0, sizeof *header);
    switch (kind) {
    case TARN_PICTURE_PNG:
        tarn_readPngHeader(bytes, size, header);
        break;
    case TARN_PICTURE_JPEG:
        tarn_readJpegHeader(bytes, size, header);
        break;
    case TARN_PICTURE_BMP:
        tarn_readBmpHeader(bytes, size, header);
        break;
    case TARN_PICTURE_TGA:
        tarn_readTgaHeader(bytes, size, header);
        break;
    case TARN_PICTURE_OTHER:
        break;
    }
}

// The largest side the header's decoder takes.
static Uint32 tarn_sideLimit(TarnPictureKind kind) {
    switch (kind) {
    case TARN_PICTURE_PNG:
        return tarn_pngSideLimit;
    case TARN_PICTURE_JPEG:
        return tarn_jpegSideLimit;
    case TARN_PICTURE_BMP:
        return tarn_bmpSideLimit;
    case TARN_PICTURE_TGA:
        return tarn_tgaSideLimit;
    case TARN_PICTURE_OTHER:
        break;
    }
    return 0;
}

bool tarn_headerGivesNoImage(const TarnPictureHeader* header) {
    Uint32 limit = tarn_sideLimit(header->kind);
    if (header->width == 0 || header->height == 0 || header->width > limit ||
        header->height > limit) {
        return false;
    }
    // Every depth tarnLoadImage takes has 24 bits or more: 2^31 bits at 24 give no image.
    return (Uint64)header->width * header->height * 24 >= ((Uint64)1 << 31);
}

bool tarn_headerOverSurfaceLimit(const TarnPictureHeader* header) {
    Uint32 limit = tarn_sideLimit(header->kind);
    if (header->kind == TARN_PICTURE_OTHER || header->width > limit || header->height > limit) {
        return false;
    }
    return header->width > tarn_surfaceWidthLimit || header->height > tarn_surfaceHeightLimit;
}
