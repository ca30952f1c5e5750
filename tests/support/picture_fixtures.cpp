// The tests' small picture files, written through the project's picture writers.
#include "picture_fixtures.h"

#include "picture_write.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

// Reads a whole file; empty when it cannot.
static std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

static bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write((const char*)bytes.data(), (std::streamsize)bytes.size());
    out.close();
    return out.good();
}

// The place of the first marker FF code at or after from in a JPEG's bytes, or 0.
static size_t findMarker(const std::vector<unsigned char>& bytes, int code, size_t from = 2) {
    for (size_t i = from; i + 1 < bytes.size(); i++) {
        if (bytes[i] == 0xFF && bytes[i + 1] == code) {
            return i;
        }
    }
    return 0;
}

// The length of the segment whose marker stands at, marker and length bytes included.
static size_t segmentLength(const std::vector<unsigned char>& bytes, size_t at) {
    return 2 + ((size_t)bytes[at + 2] << 8 | bytes[at + 3]);
}

// Moves a JPEG's Adobe APP14 segment from before the frame header to just after it.
static bool moveAdobeAfterFrame(const std::string& path) {
    std::vector<unsigned char> bytes = readBytes(path);
    size_t adobe = findMarker(bytes, 0xEE);
    if (adobe == 0) {
        return false;
    }
    size_t adobeLength = segmentLength(bytes, adobe);
    std::vector<unsigned char> segment(bytes.begin() + adobe, bytes.begin() + adobe + adobeLength);
    bytes.erase(bytes.begin() + adobe, bytes.begin() + adobe + adobeLength);
    size_t frame = findMarker(bytes, 0xC0);
    if (frame == 0 || frame < adobe) {
        return false;
    }
    size_t after = frame + segmentLength(bytes, frame);
    bytes.insert(bytes.begin() + after, segment.begin(), segment.end());
    return writeBytes(path, bytes);
}

const std::vector<PictureFixture>& pictureFixtures() {
    static const std::vector<PictureFixture> fixtures = {
        {"png_rgb_7x5", PictureKind::Png, 7, 5, 3}, // 21-byte rows: padded to 24 in the surface
        {"png_rgb_8x4", PictureKind::Png, 8, 4, 3}, // rows need no padding
        {"png_rgba_5x3", PictureKind::Png, 5, 3, 4},
        {"png_rgb_1x1", PictureKind::Png, 1, 1, 3},
        {"png_rgba_1x1", PictureKind::Png, 1, 1, 4},
        {"png16_rgb_5x3", PictureKind::Png16, 5, 3, 3},
        {"png16_rgba_3x2", PictureKind::Png16, 3, 2, 4},
        {"jpeg_rgb_7x48", PictureKind::Jpeg, 7, 48, 3},
        {"jpeg_cmyk_9x48", PictureKind::CmykJpeg, 9, 48, 3}, // shown as R, G, B
        {"jpeg_cmyk_adobe_after_frame_9x48", PictureKind::CmykJpegAdobeLate, 9, 48, 3},
        {"bmp_rgb_7x5", PictureKind::Bmp, 7, 5, 3},
        {"bmp_rgb_1x1", PictureKind::Bmp, 1, 1, 3},
        {"tga_rgb_7x5", PictureKind::Tga, 7, 5, 3},
        {"tga_rgba_5x3", PictureKind::Tga, 5, 3, 4},
        {"palette_png_4x4", PictureKind::PalettePng, 4, 4, 1},
        {"grey_png_4x4", PictureKind::GreyPng, 4, 4, 1},
    };
    return fixtures;
}

const PictureFixture& pictureFixture(const std::string& name) {
    for (const PictureFixture& fixture : pictureFixtures()) {
        if (name == fixture.name) {
            return fixture;
        }
    }
    fprintf(stderr, "no picture fixture named %s\n", name.c_str());
    abort();
}

std::string fixtureFileName(const PictureFixture& fixture) {
    const char* extension = ".png";
    if (fixture.kind == PictureKind::Jpeg || fixture.kind == PictureKind::CmykJpeg ||
        fixture.kind == PictureKind::CmykJpegAdobeLate) {
        extension = ".jpeg";
    } else if (fixture.kind == PictureKind::Bmp) {
        extension = ".bmp";
    } else if (fixture.kind == PictureKind::Tga) {
        extension = ".tga"; // TGA has no signature: the decoder goes by the extension
    }
    return std::string(fixture.name) + extension;
}

std::vector<unsigned char> fixtureCmykSamples(const PictureFixture& fixture) {
    // Ink amounts of three bands: a red-brown brick, a green, a dark blue; stored inverted.
    static const unsigned char inks[3][4] = {
        {40, 170, 190, 60}, {180, 20, 160, 30}, {200, 150, 10, 90}};
    std::vector<unsigned char> samples((size_t)fixture.width * fixture.height * 4);
    for (int y = 0; y < fixture.height; y++) {
        for (int x = 0; x < fixture.width; x++) {
            const unsigned char* ink = inks[(y / 16) % 3];
            for (int c = 0; c < 4; c++) {
                samples[((size_t)y * fixture.width + x) * 4 + c] = (unsigned char)(255 - ink[c]);
            }
        }
    }
    return samples;
}

std::vector<unsigned char> fixturePixels(const PictureFixture& fixture) {
    int channels = fixture.channels;
    if (fixture.kind == PictureKind::CmykJpeg || fixture.kind == PictureKind::CmykJpegAdobeLate) {
        // The colour of inverted samples: R = C * K / 255, G = M * K / 255, B = Y * K / 255.
        std::vector<unsigned char> cmyk = fixtureCmykSamples(fixture);
        std::vector<unsigned char> rgb((size_t)fixture.width * fixture.height * 3);
        for (size_t i = 0; i < rgb.size() / 3; i++) {
            for (int c = 0; c < 3; c++) {
                rgb[i * 3 + c] = (unsigned char)((cmyk[i * 4 + c] * cmyk[i * 4 + 3] + 127) / 255);
            }
        }
        return rgb;
    }
    std::vector<unsigned char> pixels((size_t)fixture.width * fixture.height * channels);
    for (int y = 0; y < fixture.height; y++) {
        for (int x = 0; x < fixture.width; x++) {
            int i = y * fixture.width + x;
            unsigned char* p = &pixels[(size_t)i * channels];
            if (fixture.kind == PictureKind::Jpeg) {
                static const unsigned char bands[3][3] = {
                    {200, 40, 40}, {40, 190, 60}, {50, 60, 210}};
                const unsigned char* band = bands[(y / 16) % 3];
                p[0] = band[0];
                p[1] = band[1];
                p[2] = band[2];
                continue;
            }
            if (channels == 1) {
                p[0] = (unsigned char)(16 + 14 * i);
                continue;
            }
            // Red follows the column and green the row, so no two texels share a colour.
            p[0] = (unsigned char)(16 + 32 * x);
            p[1] = (unsigned char)(24 + 40 * y);
            p[2] = (unsigned char)(220 - 23 * ((x + 2 * y) % 9));
            if (channels == 4) {
                p[3] = (unsigned char)(40 + (i * 53) % 200);
            }
        }
    }
    return pixels;
}

bool fixtureGivesNoImage(const PictureFixture& fixture) {
    return fixture.kind == PictureKind::PalettePng || fixture.kind == PictureKind::GreyPng;
}

int fixtureTolerance(const PictureFixture& fixture) {
    return fixture.kind == PictureKind::Jpeg || fixture.kind == PictureKind::CmykJpeg ||
                   fixture.kind == PictureKind::CmykJpegAdobeLate
               ? 12
               : 0;
}

bool writeFixture(const PictureFixture& fixture, const std::string& path) {
    std::vector<unsigned char> pixels = fixturePixels(fixture);
    int w = fixture.width, h = fixture.height;
    switch (fixture.kind) {
    case PictureKind::Png:
    case PictureKind::GreyPng:
        return writePng(path, w, h, fixture.channels, 8, pixels.data());
    case PictureKind::Png16: {
        // The high byte is the 8-bit value; the low byte differs, so a decoder that kept the
        // wrong byte would show.
        std::vector<unsigned char> wide(pixels.size() * 2);
        for (size_t i = 0; i < pixels.size(); i++) {
            wide[i * 2] = pixels[i];
            wide[i * 2 + 1] = (unsigned char)(255 - pixels[i]);
        }
        return writePng(path, w, h, fixture.channels, 16, wide.data());
    }
    case PictureKind::PalettePng: {
        std::vector<unsigned char> palette;
        std::vector<unsigned char> indices((size_t)w * h);
        for (size_t i = 0; i < indices.size(); i++) {
            indices[i] = (unsigned char)i;
            palette.push_back(pixels[i]);
            palette.push_back((unsigned char)(255 - pixels[i]));
            palette.push_back(128);
        }
        return writePalettePng(path, w, h, palette, indices.data());
    }
    case PictureKind::Jpeg:
        return writeJpeg(path, w, h, pixels.data(), 100);
    case PictureKind::CmykJpeg:
        return writeCmykJpeg(path, w, h, fixtureCmykSamples(fixture).data(), 100);
    case PictureKind::CmykJpegAdobeLate:
        return writeCmykJpeg(path, w, h, fixtureCmykSamples(fixture).data(), 100) &&
               moveAdobeAfterFrame(path);
    case PictureKind::Bmp:
        return writeBmp(path, w, h, pixels.data());
    case PictureKind::Tga:
        return writeTga(path, w, h, fixture.channels, pixels.data());
    }
    return false;
}

// Writes a JPEG of noise whose frame header is then made to say width x height: the decoder
// would allocate the whole picture and fill what the data leave out.
static bool writeJpegClaiming(const std::string& path, int width, int height) {
    const int side = 160;
    std::vector<unsigned char> noise((size_t)side * side * 3);
    unsigned state = 12345;
    for (unsigned char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = (unsigned char)(state >> 16);
    }
    if (!writeJpeg(path, side, side, noise.data(), 90)) {
        return false;
    }
    FILE* file = fopen(path.c_str(), "r+b");
    if (file == nullptr) {
        return false;
    }
    std::vector<unsigned char> bytes(1 << 16);
    size_t size = fread(bytes.data(), 1, bytes.size(), file);
    // The baseline frame header: FF C0, length (2), precision (1), height (2), width (2).
    bool patched = false;
    for (size_t i = 2; i + 9 < size && !patched; i++) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            unsigned char sizes[4] = {(unsigned char)(height >> 8), (unsigned char)height,
                                      (unsigned char)(width >> 8), (unsigned char)width};
            patched = fseek(file, (long)i + 5, SEEK_SET) == 0 && fwrite(sizes, 1, 4, file) == 4;
        }
    }
    return fclose(file) == 0 && patched;
}

bool writePictureBomb(PictureBomb bomb, const std::string& path) {
    if (bomb == PictureBomb::Jpeg) {
        return writeJpegClaiming(path, 16383, 43000);
    }
    return writeBlankPng(path, 16383, 16383, 4);
}

// A 64 x 64 RGB PNG of the fixtures' colours, with the chunks of extra inserted after IHDR.
static bool writePngWithChunks(const std::string& path, const std::vector<unsigned char>& extra) {
    PictureFixture plain = {"plain", PictureKind::Png, 64, 64, 3};
    if (!writePng(path, 64, 64, 3, 8, fixturePixels(plain).data())) {
        return false;
    }
    std::vector<unsigned char> bytes = readBytes(path);
    const size_t afterHeader = 8 + 25; // the signature, then IHDR's 13 bytes in 25
    if (bytes.size() < afterHeader) {
        return false;
    }
    bytes.insert(bytes.begin() + afterHeader, extra.begin(), extra.end());
    return writeBytes(path, bytes);
}

// The place of a JPEG's last scan header (SOS), or 0 when it has none or its bytes do not end
// with the end of image (EOI, at bytes.size() - 2).
static size_t lastScanBeforeEnd(const std::vector<unsigned char>& bytes) {
    size_t last = 0;
    for (size_t at = findMarker(bytes, 0xDA); at != 0; at = findMarker(bytes, 0xDA, at + 2)) {
        last = at;
    }
    size_t end = bytes.size() - 2;
    if (last == 0 || bytes[end] != 0xFF || bytes[end + 1] != 0xD9) {
        return 0;
    }
    return last;
}

// Repeats a JPEG's last scan, SOS to EOI, so that it is there 1 + repeats times.
static bool repeatLastScan(const std::string& path, int repeats) {
    std::vector<unsigned char> bytes = readBytes(path);
    size_t last = lastScanBeforeEnd(bytes);
    if (last == 0) {
        return false;
    }
    size_t end = bytes.size() - 2; // EOI
    std::vector<unsigned char> scan(bytes.begin() + last, bytes.begin() + end);
    for (int i = 0; i < repeats; i++) {
        bytes.insert(bytes.begin() + end, scan.begin(), scan.end());
        end += scan.size();
    }
    return writeBytes(path, bytes);
}

// A 64 x 64 progressive JPEG whose last scan, SOS to EOI, is there 1 + repeats times.
static bool writeRepeatedScanJpeg(const std::string& path, int repeats) {
    PictureFixture band = {"band", PictureKind::Jpeg, 64, 64, 3};
    return writeProgressiveJpeg(path, 64, 64, fixturePixels(band).data(), 90) &&
           repeatLastScan(path, repeats);
}

// Writes a progressive 64 x 64 JPEG of the fixtures' bands with a restart marker after every
// MCU (libjpeg's restart interval of 1).
static bool writeRestartJpeg(const std::string& path) {
    PictureFixture band = {"band", PictureKind::Jpeg, 64, 64, 3};
    return writeProgressiveJpeg(path, 64, 64, fixturePixels(band).data(), 90, 1);
}

// Puts FF 59 FF FF before the first restart marker of a JPEG's first scan: FF 59 is no marker
// libjpeg knows, and FF FF are fill bytes.
static bool insertBeforeFirstRestart(const std::string& path) {
    std::vector<unsigned char> bytes = readBytes(path);
    size_t scan = findMarker(bytes, 0xDA);
    size_t restart = scan == 0 ? 0 : findMarker(bytes, 0xD0, scan + 2);
    if (restart == 0) {
        return false;
    }
    const unsigned char odd[] = {0xFF, 0x59, 0xFF, 0xFF};
    bytes.insert(bytes.begin() + restart, odd, odd + sizeof odd);
    return writeBytes(path, bytes);
}

// Replaces a JPEG's end of image by its last scan's header without the header's last byte.
static bool cutAfterLastScanHeader(const std::string& path) {
    std::vector<unsigned char> bytes = readBytes(path);
    size_t last = lastScanBeforeEnd(bytes);
    if (last == 0) {
        return false;
    }
    std::vector<unsigned char> header(bytes.begin() + last,
                                      bytes.begin() + last + segmentLength(bytes, last) - 1);
    bytes.resize(bytes.size() - 2); // EOI
    bytes.insert(bytes.end(), header.begin(), header.end());
    return writeBytes(path, bytes);
}

// Writes a PNG signature and header of that size and format, then zeros (a sparse file) up to
// bytes in all.
static bool writePngHeaderInFileOf(const std::string& path, unsigned width, unsigned height,
                                   int bitDepth, int colourType, off_t bytes) {
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    for (unsigned side : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.push_back((unsigned char)(side >> shift));
        }
    }
    header.insert(header.end(), {(unsigned char)bitDepth, (unsigned char)colourType, 0, 0, 0});
    appendPngChunk(&out, "IHDR", header);
    return writeBytes(path, out) && truncate(path.c_str(), bytes) == 0;
}

bool writeTroublePicture(TroublePicture picture, const std::string& path) {
    switch (picture) {
    case TroublePicture::CutPng: {
        // cHRM: white point and primaries, eight 4-byte numbers.
        std::vector<unsigned char> chunks;
        appendPngChunk(&chunks, "cHRM", std::vector<unsigned char>(32, 0x01));
        if (!writePngWithChunks(path, chunks)) {
            return false;
        }
        std::vector<unsigned char> bytes = readBytes(path);
        bytes.resize(60);
        return writeBytes(path, bytes);
    }
    case TroublePicture::TextBombPng: {
        // Each chunk: a keyword, its NUL, compression method 0, then 8 MiB of spaces deflated.
        std::vector<unsigned char> text(8 << 20, ' ');
        uLongf packedSize = compressBound((uLong)text.size());
        std::vector<unsigned char> data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0};
        std::vector<unsigned char> packed(packedSize);
        if (compress2(packed.data(), &packedSize, text.data(), (uLong)text.size(), 9) != Z_OK) {
            return false;
        }
        data.insert(data.end(), packed.begin(), packed.begin() + packedSize);
        std::vector<unsigned char> chunks;
        for (int i = 0; i < 300; i++) {
            appendPngChunk(&chunks, "zTXt", data);
        }
        return writePngWithChunks(path, chunks);
    }
    case TroublePicture::PlainPng:
        return writePngWithChunks(path, {});
    case TroublePicture::BadCrcPng: {
        if (!writePngWithChunks(path, {})) {
            return false;
        }
        std::vector<unsigned char> bytes = readBytes(path);
        const size_t idat = 8 + 25; // the first chunk after the signature and IHDR
        if (bytes.size() < idat + 12 || memcmp(&bytes[idat + 4], "IDAT", 4) != 0) {
            return false;
        }
        size_t length = (size_t)bytes[idat] << 24 | bytes[idat + 1] << 16 | bytes[idat + 2] << 8 |
                        bytes[idat + 3];
        bytes[idat + 8 + length] ^= 0xFF; // the checksum's first byte
        return writeBytes(path, bytes);
    }
    case TroublePicture::BadMarkerJpeg: {
        PictureFixture band = {"band", PictureKind::Jpeg, 64, 64, 3};
        if (!writeJpeg(path, 64, 64, fixturePixels(band).data(), 90)) {
            return false;
        }
        std::vector<unsigned char> bytes = readBytes(path);
        bytes.insert(bytes.end() - 2, {0xFF, 0x59});
        return writeBytes(path, bytes);
    }
    case TroublePicture::LongIdatPng: {
        // A 64 x 64 PNG whose image data chunk says it holds 352 MiB, of which the file holds
        // 197 bytes and a damaged stream (the fuzzer's find): libpng went on reading zeros.
        static const unsigned char bytes[] = {
            0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40, 0x08, 0x02, 0x00, 0x00,
            0x00, 0x25, 0x0b, 0xe6, 0x89, 0x16, 0x00, 0x00, 0x00, 0x49, 0x44, 0x41, 0x54, 0x68,
            0x81, 0xed, 0xd5, 0xb1, 0x0d, 0xc2, 0x40, 0x10, 0x05, 0xd1, 0x8f, 0xe4, 0x02, 0x1c,
            0x12, 0x12, 0xba, 0x6d, 0xba, 0x70, 0x1d, 0xc4, 0x34, 0x70, 0x5d, 0x10, 0x58, 0x42,
            0x16, 0x36, 0xda, 0x80, 0x60, 0x16, 0x69, 0xa4, 0xcb, 0x5e, 0xf2, 0x37, 0x38, 0xcd,
            0x65, 0xbe, 0x3e, 0x6f, 0x19, 0x5f, 0xde, 0xda, 0x9f, 0xa6, 0x2c, 0x8f, 0x64, 0x1c,
            0xde, 0x9a, 0x8c, 0xe4, 0x0f, 0xe8, 0x78, 0x40, 0xaf, 0x7d, 0x25, 0xed, 0x0f, 0xe8,
            0xb8, 0xaf, 0xa4, 0xed, 0x80, 0xbe, 0xfb, 0x4a, 0x9a, 0xb2, 0xdc, 0xf1, 0x11, 0xbf,
            0xd0, 0xe9, 0x27, 0x6e, 0xb4, 0xaf, 0xa4, 0x8f, 0x03, 0xda, 0xed, 0x2b, 0xe9, 0x7d,
            0x40, 0xd3, 0x7d, 0x25, 0x6d, 0x7f, 0xa0, 0xef, 0xbe, 0x92, 0x0c, 0x19, 0x4d, 0x86,
            0x8c, 0x26, 0x43, 0x46, 0x93, 0x21, 0xa3, 0xc9, 0x90, 0xd1, 0x64, 0xc8, 0x68, 0x32,
            0x64, 0x34, 0x19, 0x32, 0x9a, 0x0c, 0x19, 0x4d, 0x86, 0x8c, 0x26, 0x43, 0x46, 0x93,
            0x21, 0xa3, 0xc9, 0x90, 0xd1, 0x64, 0xc8, 0x68, 0x32, 0x64, 0x34, 0x19, 0x32, 0x9a,
            0x0c, 0x19, 0x4d, 0x86, 0x8c, 0x26, 0x43, 0x46, 0x93, 0x21, 0xa3, 0xc9, 0x90, 0xd1,
            0x64, 0xc8, 0x68, 0x32, 0x64, 0x34, 0x19, 0x32, 0x9a, 0x0c, 0x19, 0x4d, 0x86, 0x8c,
            0x26, 0x43, 0x46, 0xd3, 0x80, 0x0b, 0x9f, 0xa4, 0x1d, 0xed, 0xa5, 0x7c, 0x44, 0xce,
            0x00, 0x42, 0x60, 0x82,
        };
        return writeBytes(path, std::vector<unsigned char>(bytes, bytes + sizeof bytes));
    }
    case TroublePicture::ManyScanJpeg:
        return writeRepeatedScanJpeg(path, 300);
    case TroublePicture::FewScanJpeg:
        return writeRepeatedScanJpeg(path, 0);
    case TroublePicture::ResyncManyScanJpeg:
        return writeRestartJpeg(path) && insertBeforeFirstRestart(path) &&
               repeatLastScan(path, 300);
    case TroublePicture::ResyncFewScanJpeg:
        return writeRestartJpeg(path) && insertBeforeFirstRestart(path);
    case TroublePicture::CutScanJpeg:
        return writeRepeatedScanJpeg(path, 90) && cutAfterLastScanHeader(path);
    case TroublePicture::WidePng:
        return writeBlankPng(path, 16384, 1, 4);
    case TroublePicture::WidestPng:
        return writeBlankPng(path, 16383, 1, 4);
    case TroublePicture::Gif:
        return writeBytes(path, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'});
    case TroublePicture::Xpm: {
        const char* text = "/* XPM */\nstatic char* x[] = {\"1 1 1 1\", \". c None\", \".\"};\n";
        return writeBytes(path, std::vector<unsigned char>(text, text + strlen(text)));
    }
    case TroublePicture::Xcf: {
        const char* text = "gimp xcf file\0\0\0\0\1\0\0\0\1";
        return writeBytes(path, std::vector<unsigned char>(text, text + 22));
    }
    case TroublePicture::Pnm:
        return writeBytes(path,
                          {'P', '6', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 1, 2, 3});
    case TroublePicture::Pcx: {
        std::vector<unsigned char> header(128, 0);
        header[0] = 0x0A, header[1] = 5, header[2] = 1, header[3] = 8;
        return writeBytes(path, header);
    }
    case TroublePicture::OddDepthBmp: {
        PictureFixture bmp = {"odd", PictureKind::Bmp, 7, 5, 3};
        if (!writeFixture(bmp, path)) {
            return false;
        }
        std::vector<unsigned char> bytes = readBytes(path);
        bytes[28] = 294 & 0xFF, bytes[29] = 294 >> 8; // the information header's bit count
        return writeBytes(path, bytes);
    }
    case TroublePicture::InRangeLargePng:
        return writePngHeaderInFileOf(path, 8192, 8192, 16, 2, 300L << 20);
    case TroublePicture::OverHeaderCapPng:
        return writePngHeaderInFileOf(path, 8192, 8192, 8, 2, (832L << 20) + 1);
    case TroublePicture::OverCapPng:
        return writeBytes(path, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}) &&
               truncate(path.c_str(), (256L << 20) + 1) == 0;
    case TroublePicture::Lbm:
        return writeBytes(path, {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'I', 'L', 'B', 'M'});
    }
    return false;
}
