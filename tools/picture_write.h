// Writers of picture files in the formats the image decoder reads: PNG and JPEG through their
// reference libraries, BMP and TGA by hand. Used by the picture generator and by the tests.
// Pixel data are rows top first, tightly packed; every writer returns false when it fails.
#ifndef TARN_TOOLS_PICTURE_WRITE_H
#define TARN_TOOLS_PICTURE_WRITE_H

#include <string>
#include <vector>

// Appends a PNG chunk of that type (four letters) and data to out, with its length and CRC.
void appendPngChunk(std::vector<unsigned char>* out, const char* type,
                    const std::vector<unsigned char>& data);
// PNG of 1 (grey), 3 (RGB) or 4 (RGBA) channels of 8 or 16 bits; 16-bit samples are big-endian
// byte pairs, as PNG stores them.
bool writePng(const std::string& path, int width, int height, int channels, int bitDepth,
              const unsigned char* data);
// RGB or RGBA PNG whose pixels are all zero, written a row at a time (for very large pictures).
bool writeBlankPng(const std::string& path, int width, int height, int channels);
// PNG with an 8-bit palette: palette holds R, G, B per entry, indices one byte per pixel.
bool writePalettePng(const std::string& path, int width, int height,
                     const std::vector<unsigned char>& palette, const unsigned char* indices);
// Baseline JPEG of R, G, B pixels.
bool writeJpeg(const std::string& path, int width, int height, const unsigned char* rgb,
               int quality);
// Progressive JPEG of R, G, B pixels, in libjpeg's usual sequence of scans; a restartInterval
// above 0 puts a restart marker after every that many MCUs.
bool writeProgressiveJpeg(const std::string& path, int width, int height, const unsigned char* rgb,
                          int quality, unsigned restartInterval = 0);
// JPEG of C, M, Y, K samples, stored as given under Adobe's marker (so, as Adobe's programs
// write them, 255 is no ink).
bool writeCmykJpeg(const std::string& path, int width, int height, const unsigned char* cmyk,
                   int quality);
// Uncompressed 24-bit BMP (stored bottom row first, B, G, R, rows padded to 4 bytes).
bool writeBmp(const std::string& path, int width, int height, const unsigned char* rgb);
// Uncompressed true-colour TGA of 3 (R, G, B) or 4 (R, G, B, A) channels, stored B, G, R(, A).
bool writeTga(const std::string& path, int width, int height, int channels,
              const unsigned char* data);

#endif
