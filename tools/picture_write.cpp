// Picture file writers: PNG through libpng, JPEG through libjpeg, BMP and TGA by hand.
#include "picture_write.h"

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>
#include <stdio.h>

// Writes a PNG row by row; row(y) gives the bytes of row y.
template <typename RowFunction>
static bool writePngRows(const std::string& path, int width, int height, int colorType,
                         int bitDepth, const std::vector<png_color>& palette, bool fast,
                         RowFunction row) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // With null handlers libpng keeps its default error handling, which prints a message and then
    // longjmps to the setjmp point below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A libpng error in any later call lands here with a nonzero result. png and info are set
    // before setjmp and not changed after it, so their values are still defined when they are
    // released.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        return false;
    }
    png_init_io(png, file);
    // Trades file size for speed: no row filtering and the lightest zlib level. The decoded pixels
    // are the same either way.
    if (fast) {
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
    }
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, bitDepth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Only writePalettePng passes entries. The palette has to be set before png_write_info, which
    // writes the chunks that precede the image data.
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), (int)palette.size());
    }
    png_write_info(png, info);
    // Without interlacing one pass is enough, so row(y) is called once for each row, from the top
    // down, and may return the same buffer every time.
    for (int y = 0; y < height; y++) {
        png_write_row(png, row(y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at fclose, so its result decides success too.
    return fclose(file) == 0;
}

// Every count other than 1 and 3 is taken as RGBA, so callers must pass 1, 3 or 4.
static int pngColorType(int channels) {
    return channels == 1   ? PNG_COLOR_TYPE_GRAY
           : channels == 3 ? PNG_COLOR_TYPE_RGB
                           : PNG_COLOR_TYPE_RGB_ALPHA;
}

bool writePng(const std::string& path, int width, int height, int channels, int bitDepth,
              const unsigned char* data) {
    // The cast comes first so that the product is computed in size_t. At width 256 with 4 channels
    // a row is 1024 bytes at 8 bits and 2048 at 16.
    size_t rowBytes = (size_t)width * channels * (bitDepth / 8);
    return writePngRows(path, width, height, pngColorType(channels), bitDepth, {}, false,
                        [&](int y) { return (png_bytep)(data + (size_t)y * rowBytes); });
}

bool writeBlankPng(const std::string& path, int width, int height, int channels) {
    // One zeroed row serves the whole picture, so memory grows with the width and not with the
    // height. With 4 channels the alpha is zero as well.
    std::vector<unsigned char> row((size_t)width * channels, 0);
    return writePngRows(path, width, height, pngColorType(channels), 8, {}, true,
                        [&](int) { return row.data(); });
}

bool writePalettePng(const std::string& path, int width, int height,
                     const std::vector<unsigned char>& palette, const unsigned char* indices) {
    // Three bytes make an entry, and a leftover one or two are dropped: 7 bytes give 2 entries.
    std::vector<png_color> entries(palette.size() / 3);
    for (size_t i = 0; i < entries.size(); i++) {
        entries[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    }
    return writePngRows(path, width, height, PNG_COLOR_TYPE_PALETTE, 8, entries, false,
                        [&](int y) { return (png_bytep)(indices + (size_t)y * width); });
}

// Writes a JPEG of the given colour space and components a pixel, with a restart marker after
// every restartInterval MCUs when it is above 0.
static bool writeJpegOf(const std::string& path, int width, int height, const unsigned char* data,
                        int components, J_COLOR_SPACE space, int quality, bool progressive = false,
                        unsigned restartInterval = 0) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // errors through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    // These four fields must be set before jpeg_set_defaults, which chooses the file's colour
    // space and its components from in_color_space.
    cinfo.image_width = (JDIMENSION)width;
    cinfo.image_height = (JDIMENSION)height;
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo); // CMYK: libjpeg writes Adobe's marker, no colour transform
    // Must follow jpeg_set_defaults, which would reset the quality. TRUE limits the quantization
    // values to the 8-bit range baseline JPEG allows.
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive) {
        jpeg_simple_progression(&cinfo);
    }
    // Set after jpeg_set_defaults, which clears it; 0 means no restart markers.
    cinfo.restart_interval = restartInterval;
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and finds the row: at
    // width 256 with 3 components, scanline 2 starts at byte 1536.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)(data + (size_t)cinfo.next_scanline * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Writes out what is still buffered and the end marker, so it has to come before the destroy
    // and the fclose.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return fclose(file) == 0;
}

bool writeJpeg(const std::string& path, int width, int height, const unsigned char* rgb,
               int quality) {
    return writeJpegOf(path, width, height, rgb, 3, JCS_RGB, quality);
}

bool writeProgressiveJpeg(const std::string& path, int width, int height, const unsigned char* rgb,
                          int quality, unsigned restartInterval) {
    return writeJpegOf(path, width, height, rgb, 3, JCS_RGB, quality, true, restartInterval);
}

bool writeCmykJpeg(const std::string& path, int width, int height, const unsigned char* cmyk,
                   int quality) {
    return writeJpegOf(path, width, height, cmyk, 4, JCS_CMYK, quality);
}

// Appends value as count little-endian bytes.
static void putLittle(std::vector<unsigned char>* out, unsigned long value, int count) {
    // Lowest byte first: 256 in two bytes becomes 0x00, 0x01. Bits above count bytes are dropped.
    for (int i = 0; i < count; i++) {
        out->push_back((unsigned char)(value >> (8 * i)));
    }
}

static bool writeAll(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    bool ok = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first in the && so that the file is closed even after a short write.
    return fclose(file) == 0 && ok;
}

bool writeBmp(const std::string& path, int width, int height, const unsigned char* rgb) {
    // Rounds the row up to a multiple of 4: width 5 needs 15 bytes and takes 16, while width 4
    // needs 12 and stays at 12.
    size_t rowBytes = ((size_t)width * 3 + 3) / 4 * 4;
    size_t dataBytes = rowBytes * height;
    std::vector<unsigned char> out;
    out.push_back('B');
    out.push_back('M');
    // The whole file's size: 54 bytes of headers (14 for the file, 40 for the picture) and the
    // padded rows.
    putLittle(&out, 54 + dataBytes, 4);
    putLittle(&out, 0, 4);
    putLittle(&out, 54, 4); // offset of the pixel data
    putLittle(&out, 40, 4); // BITMAPINFOHEADER
    putLittle(&out, width, 4);
    putLittle(&out, height, 4); // positive: bottom row first
    putLittle(&out, 1, 2);
    putLittle(&out, 24, 2);
    putLittle(&out, 0, 4); // no compression
    putLittle(&out, dataBytes, 4);
    putLittle(&out, 2835, 4);
    putLittle(&out, 2835, 4);
    putLittle(&out, 0, 4);
    putLittle(&out, 0, 4);
    // Walks the top-first input backwards to match the positive height in the header.
    for (int y = height - 1; y >= 0; y--) {
        const unsigned char* row = rgb + (size_t)y * width * 3;
        for (int x = 0; x < width; x++) {
            out.push_back(row[x * 3 + 2]);
            out.push_back(row[x * 3 + 1]);
            out.push_back(row[x * 3]);
        }
        // Adds the zeros counted in rowBytes, one for width 5 and none for width 4; without them
        // later rows would be read from the wrong offset.
        for (size_t pad = (size_t)width * 3; pad < rowBytes; pad++) {
            out.push_back(0);
        }
    }
    return writeAll(path, out);
}

bool writeTga(const std::string& path, int width, int height, int channels,
              const unsigned char* data) {
    std::vector<unsigned char> out;
    out.push_back(0); // no image id
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    // The colour map's description, all zero as there is no map, and then the x and y origin. The
    // fields keep their place even when unused, as the header is always 18 bytes.
    putLittle(&out, 0, 5);
    putLittle(&out, 0, 2);
    putLittle(&out, 0, 2);
    // Width and height have two bytes each, so neither may exceed 65535.
    putLittle(&out, width, 2);
    putLittle(&out, height, 2);
    // Bits per pixel, 24 or 32. The descriptor byte after it is 0x20 or 0x28 accordingly.
    out.push_back((unsigned char)(channels * 8));
    // Origin at the top left; for 32 bits, 8 attribute (alpha) bits.
    out.push_back((unsigned char)(0x20 | (channels == 4 ? 8 : 0)));
    // TGA rows have no padding and the origin is at the top, so the pixels are copied in one run,
    // in input order.
    for (size_t i = 0; i < (size_t)width * height; i++) {
        const unsigned char* p = data + i * channels;
        out.push_back(p[2]);
        out.push_back(p[1]);
        out.push_back(p[0]);
        if (channels == 4) {
            out.push_back(p[3]);
        }
    }
    return writeAll(path, out);
}

void appendPngChunk(std::vector<unsigned char>* out, const char* type,
                    const std::vector<unsigned char>& data) {
    // Counts the data alone, without the type or the CRC, and is stored highest byte first: 13
    // becomes 0, 0, 0, 13.
    size_t length = data.size();
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back((unsigned char)(length >> shift));
    }
    // Marks where the type begins, since the CRC covers type and data but not the length. It is an
    // index, not a pointer, because the inserts below may move the buffer.
    size_t start = out->size();
    out->insert(out->end(), type, type + 4);
    out->insert(out->end(), data.begin(), data.end());
    unsigned long crc = crc32(0, out->data() + start, (uInt)(out->size() - start));
    for (int shift = 24; shift >= 0; shift -= 8) {
        out->push_back((unsigned char)(crc >> shift));
    }
}
