// The tests' small picture files, written through the project's picture writers.
#include "picture_fixtures.h"

#include "picture_write.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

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
    if (fixture.kind == PictureKind::Jpeg || fixture.kind == PictureKind::CmykJpeg) {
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
    if (fixture.kind == PictureKind::CmykJpeg) {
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
    return fixture.kind == PictureKind::Jpeg || fixture.kind == PictureKind::CmykJpeg ? 12 : 0;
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
