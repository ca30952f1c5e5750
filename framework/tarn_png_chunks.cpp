// PNG chunks: the decoder is given only the chunks it uses, so that text, profiles and other
// ancillary chunks (zTXt and iCCP are inflated by libpng, however many there are) cost nothing.
#include "tarn_internal.h"

#include <string.h>

// Tells whether SDL_image's PNG reader needs the chunk: every critical chunk (an upper-case
// first letter: IHDR, PLTE, IDAT, IEND, and unknown ones libpng refuses itself) and tRNS.
static bool tarn_isUsedChunk(const unsigned char* type) {
    return (type[0] & 0x20) == 0 || memcmp(type, "tRNS", 4) == 0;
}

size_t tarn_dropUnusedPngChunks(unsigned char* bytes, size_t size) {
    if (size < 8) {
        return size;
    }
    size_t read = 8, written = 8; // after the signature
    while (size - read >= 8) {
        size_t length = (size_t)bytes[read] << 24 | (size_t)bytes[read + 1] << 16 |
                        (size_t)bytes[read + 2] << 8 | bytes[read + 3];
        bool used = tarn_isUsedChunk(bytes + read + 4);
        // A chunk cut short, or a length no PNG has (over 2^31 - 1): the list ends here; what
        // remains goes to the decoder, which refuses it, unless it is a chunk it would not use.
        // A chunk cut short is given the length of the data that is there, so that the decoder
        // meets its end (and a checksum of zeros) there, not after reading zeros for as long as
        // the length said.
        if (length > 0x7FFFFFFF || length + 12 > size - read) {
            if (!used) {
                return written;
            }
            if (length <= 0x7FFFFFFF) {
                size_t there = size - read - 8;
                bytes[read] = (unsigned char)(there >> 24);
                bytes[read + 1] = (unsigned char)(there >> 16);
                bytes[read + 2] = (unsigned char)(there >> 8);
                bytes[read + 3] = (unsigned char)there;
            }
            break;
        }
        size_t whole = length + 12; // length, type, data, CRC
        if (used) {
            if (written != read) {
                memmove(bytes + written, bytes + read, whole);
            }
            written += whole;
        }
        read += whole;
    }
    // The last bytes, too few for a chunk or a chunk cut short, stay as they are.
    if (written != read) {
        memmove(bytes + written, bytes + read, size - read);
    }
    return written + (size - read);
}
