// Small picture files made by the tests: each fixture knows how to write itself and which
// tightly packed R, G, B(A) block the image loader must make of it.
#ifndef TARN_TEST_PICTURE_FIXTURES_H
#define TARN_TEST_PICTURE_FIXTURES_H

#include <string>
#include <vector>

enum class PictureKind {
    Png,
    Png16,
    PalettePng,
    GreyPng,
    Jpeg,
    CmykJpeg,
    CmykJpegAdobeLate, // Adobe's APP14 segment after the frame header, as the format allows
    Bmp,
    Tga
};

struct PictureFixture {
    const char* name; // also the test's name: letters, digits and underscores
    PictureKind kind;
    int width, height;
    int channels; // of the picture written: 3 or 4 (palette and grey pictures: 1)
};

// The table of fixtures, small enough to seed a fuzzer with.
const std::vector<PictureFixture>& pictureFixtures();
// The fixture of that name (the program must know it).
const PictureFixture& pictureFixture(const std::string& name);

// The file name a fixture is written under by default ("NAME.png", "NAME.bmp", ...).
std::string fixtureFileName(const PictureFixture& fixture);
// Writes the fixture to path; false when that fails.
bool writeFixture(const PictureFixture& fixture, const std::string& path);

// The pixels the fixture is drawn from, R, G, B(A), top row first: every texel of a lossless
// picture differs from every other in colour; a JPEG is drawn in flat bands of 16 rows, so
// that it decodes close to them. A CMYK JPEG's are the colours of its CMYK samples.
std::vector<unsigned char> fixturePixels(const PictureFixture& fixture);
// True for the fixtures that give no image (8-bit palette and grey).
bool fixtureGivesNoImage(const PictureFixture& fixture);
// The per-channel tolerance of the decoded block against fixturePixels (JPEG is lossy).
int fixtureTolerance(const PictureFixture& fixture);

// The C, M, Y, K samples a CMYK fixture stores, top row first, inverted as Adobe's programs
// store them (255: no ink).
std::vector<unsigned char> fixtureCmykSamples(const PictureFixture& fixture);

// Pictures whose header asks for 2^31 bits or more, as a hostile file would.
enum class PictureBomb {
    Jpeg, // about 23 KB, whose frame header says 16383 x 43000
    Png,  // a few MB, a real RGBA picture of 16383 x 16383 (1 GiB of pixels)
};
// Writes the picture to path; false when that fails.
bool writePictureBomb(PictureBomb bomb, const std::string& path);

// Pictures made to trouble a decoder, and their harmless twins.
enum class TroublePicture {
    CutPng,        // a 64 x 64 PNG cut at byte 60, inside its cHRM chunk
    TextBombPng,   // a 64 x 64 PNG with 300 zTXt chunks of 8 MiB of text each (about 2.3 MB)
    PlainPng,      // the same 64 x 64 PNG without them
    BadCrcPng,     // the same 64 x 64 PNG with its image data's checksum wrong
    BadMarkerJpeg, // a baseline 64 x 64 JPEG with FF 59, a code no marker has, before its end
    LongIdatPng,   // a 64 x 64 PNG of 242 bytes whose image data chunk says it holds 352 MiB
    ManyScanJpeg,  // a progressive 64 x 64 JPEG whose last scan is repeated 300 times
    FewScanJpeg,   // the same JPEG as written, with libjpeg's ten scans
    // A progressive 64 x 64 JPEG with a restart after every MCU and the four bytes FF 59 FF FF
    // before the first restart marker, which libjpeg passes over as it resynchronises: its last
    // scan repeated 300 times, or (ResyncFewScanJpeg) as written.
    ResyncManyScanJpeg,
    ResyncFewScanJpeg,
    // The progressive 64 x 64 JPEG with its last scan repeated to 100 scans, then, where its end
    // of image stood, the last scan's header again without its last byte, cut by the end of the
    // file: libjpeg counts that scan, the 101st.
    CutScanJpeg,
    WidePng,   // RGBA, 16384 x 1: wider than SDL makes a surface
    WidestPng, // RGBA, 16383 x 1: the widest surface
    Gif,       // a few bytes of each of the kinds tarn refuses
    Xpm,
    Xcf,
    Pnm,
    Pcx,
    Lbm,
    OddDepthBmp, // a 7 x 5 BMP of 294 bits per pixel, a depth no BMP has
    OverCapPng,  // a PNG signature in a file of 256 MiB and one byte (sparse: nothing written)
    // The header of an 8192 x 8192 PNG of 16-bit R, G, B samples (an image of 24 bits a pixel
    // once stripped to 8) in a file of 300 MiB, zeros after the header (sparse): under the
    // 832 MiB a file of that picture may take.
    InRangeLargePng,
    // The header of an 8192 x 8192 RGB PNG of 8-bit samples in a file of 832 MiB and one byte
    // (sparse), one byte over what a file of that picture may take.
    OverHeaderCapPng,
};
// Writes the picture to path; false when that fails.
bool writeTroublePicture(TroublePicture picture, const std::string& path);

#endif
