// Bad pictures, in one table: each row a picture file made by the test, a few bytes, a file of
// tests/pictures/hostile or a path that cannot be opened; the program it goes through
// (picture_quad, or tarnLoadImage alone through the image probe); and how that must end: the one
// line (or its start) and status 1, no image, or the picture shown, in bounded time and memory
// where the row says. A pixel block that cannot be allocated and a file changed while it is read
// need a preloaded library each, and are tests of their own with the same expectations.
#include "hostile_pictures.h"
#include "picture_fixtures.h"
#include "picture_write.h"
#include "xvfb_test.h"

#include <GL/gl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// What picture_quad says when tarnLoadImage gives no image, for each reason it may have.
const char* const depthLine =
    "tulip.png gave no image: not 24 or 32 bits per pixel (a palette or grey picture); convert it "
    "to RGB, with ImageMagick: convert tulip.png PNG24:tulip.png\n";
const char* const sizeLine =
    "tulip.png gave no image: width x height x bits per pixel is 2^31 or more, over what an image "
    "holds (8192 x 8192 pixels fit at 24 bits, not at 32)\n";

// The line of a kind tarn refuses, with its article.
#define TARN_REFUSED_LINE(article, kind)                                                           \
    "tulip.png is " article " " kind " picture; tarn decodes PNG, JPEG, BMP and TGA\n"

// The start of the line of a picture its decoder cannot decode.
#define TARN_DECODER_LINE "tulip.png could not be decoded: "

// The end of the line of a picture SDL makes no surface of.
#define SURFACE_LIMIT "SDL 1.2 makes surfaces of at most 16383 x 65535 pixels\n"

// What stands at the row's path.
enum class Source {
    Absent,
    Bytes,          // what: the file's contents
    Fixture,        // what: a fixture of support/picture_fixtures.cpp
    Blank,          // width x height pixels of channels channels
    Bomb,           // bomb
    Trouble,        // trouble
    HostileFile,    // hostile: a file of tests/pictures/hostile
    TruncatedTulip, // the first half of the program's own tulip.png
    HugeHeader,     // a 1 x 1 PNG whose header says 100000 x 100000
    Directory,
    Fifo, // no writer: opening it to read would wait for one
    Device,
    NoName, // tarnLoadImage(NULL)
    SymlinkLoop,
    NotADirectory, // a link through a plain file, as if it were a folder
    NoPermission,
};

// The program the picture goes through.
enum class Through { PictureQuad, ImageProbe };

// How the run must end.
enum class Ending {
    Shown,     // status 0, nothing printed: the picture is shown (a frame or more) on Escape
    Line,      // status 1, line the whole of standard output, no frame
    LineStart, // status 1, one line beginning with line, no frame
    Counted,   // status 1, "LINE N LINEEND" with N the file's own count, over 100
    NoImage,   // the image probe: status 0, nothing printed, no image
};

struct BadPicture {
    std::string name;
    Through through = Through::PictureQuad;
    Source source = Source::Absent;
    std::string file = "tulip.png"; // in the test's folder
    const char* what = nullptr;
    int width = 0, height = 0, channels = 0;
    PictureBomb bomb = PictureBomb::Jpeg;
    TroublePicture trouble = TroublePicture::PlainPng;
    HostilePicture hostile = {};
    Ending ending = Ending::Line;
    std::string line;
    const char* lineEnd = nullptr;
    bool namesPath = false;           // the line is "Couldn't open PATH" for the path given
    long smallestBytes = 0;           // the file's size, to show what a few bytes ask for
    long largestBytes = 0;            // 0: not checked
    long peakKilobytes = 0;           // the most resident memory the run may take; 0: no bound
    bool againstPlain = false;        // no more than twice the processor time of plain_png
    bool timedAgainstMissing = false; // ends within 10 s over ten times a missing picture's run
};

void PrintTo(const BadPicture& c, std::ostream* os) {
    *os << c.name;
}

// A row through picture_quad.
BadPicture quad(const std::string& name, Source source, Ending ending, const std::string& line) {
    BadPicture c;
    c.name = "quad_" + name;
    c.source = source;
    c.ending = ending;
    c.line = line;
    return c;
}

// A row through the image probe, on the file of that name.
BadPicture load(const std::string& name, Source source, const std::string& file, Ending ending) {
    BadPicture c;
    c.name = "load_" + name;
    c.through = Through::ImageProbe;
    c.source = source;
    c.file = file;
    c.ending = ending;
    return c;
}

BadPicture withWhat(BadPicture c, const char* what) {
    c.what = what;
    return c;
}

BadPicture withTrouble(BadPicture c, TroublePicture trouble) {
    c.trouble = trouble;
    return c;
}

BadPicture withPeak(BadPicture c, long kilobytes) {
    c.peakKilobytes = kilobytes;
    return c;
}

BadPicture withBlank(BadPicture c, int width, int height, int channels) {
    c.width = width;
    c.height = height;
    c.channels = channels;
    return c;
}

BadPicture withBomb(BadPicture c, PictureBomb bomb, long smallest, long largest) {
    c.bomb = bomb;
    c.smallestBytes = smallest;
    c.largestBytes = largest;
    return c;
}

// A picture made to trouble a decoder, through picture_quad: the decoder sees no text chunks,
// so every row of these ends in the memory of the same picture without them.
BadPicture trouble(const std::string& name, TroublePicture picture, Ending ending,
                   const std::string& line) {
    return withPeak(withTrouble(quad(name, Source::Trouble, ending, line), picture), 400L * 1024);
}

// Every row of the table.
std::vector<BadPicture> badPictures() {
    std::vector<BadPicture> rows;
    // Headers that ask for gigabytes: never decoded, in the memory a window takes (decoding
    // would take over 1 GiB); tarnLoadImage alone gives no image in less.
    rows.push_back(
        withPeak(withBomb(quad("bomb_jpeg_16383x43000", Source::Bomb, Ending::Line, sizeLine),
                          PictureBomb::Jpeg, 10000, 40000),
                 256L * 1024));
    rows.push_back(
        withPeak(withBomb(quad("bomb_png_rgba_16383x16383", Source::Bomb, Ending::Line, sizeLine),
                          PictureBomb::Png, 500000, 8000000),
                 256L * 1024));
    rows.push_back(
        withPeak(withBomb(load("bomb_jpeg_16383x43000", Source::Bomb, "tulip.png", Ending::NoImage),
                          PictureBomb::Jpeg, 10000, 40000),
                 64L * 1024));
    rows.push_back(withPeak(
        withBomb(load("bomb_png_rgba_16383x16383", Source::Bomb, "tulip.png", Ending::NoImage),
                 PictureBomb::Png, 500000, 8000000),
        64L * 1024));
    rows.push_back(quad("huge_header", Source::HugeHeader, Ending::Line, sizeLine));

    // Files that cannot be opened, each for the reason the system names; a missing one keeps its
    // line.
    rows.push_back(quad("missing", Source::Absent, Ending::Line, "Couldn't open tulip.png\n"));
    rows.push_back(quad("symlink_loop", Source::SymlinkLoop, Ending::Line,
                        "Couldn't open tulip.png: Too many levels of symbolic links\n"));
    rows.push_back(quad("not_a_directory", Source::NotADirectory, Ending::Line,
                        "Couldn't open tulip.png: Not a directory\n"));
    rows.push_back(quad("no_permission", Source::NoPermission, Ending::Line,
                        "Couldn't open tulip.png: Permission denied\n"));
    rows.push_back(quad("directory", Source::Directory, Ending::Line, "Couldn't open tulip.png\n"));
    rows.push_back(
        quad("fifo_without_writer", Source::Fifo, Ending::Line, "Couldn't open tulip.png\n"));

    // Not what the program expects: the no-image line where tarnLoadImage gives no image.
    rows.push_back(withWhat(quad("zero_bytes", Source::Bytes, Ending::Line,
                                 "tulip.png is not a PNG, JPEG, BMP or TGA picture\n"),
                            ""));
    rows.push_back(quad("truncated_tulip", Source::TruncatedTulip, Ending::LineStart,
                        TARN_DECODER_LINE "Error reading the PNG file. (libpng: "));
    rows.push_back(
        withWhat(quad("palette", Source::Fixture, Ending::Line, depthLine), "palette_png_4x4"));
    rows.push_back(
        withWhat(quad("grey", Source::Fixture, Ending::Line, depthLine), "grey_png_4x4"));
    rows.push_back(
        withWhat(quad("sixteen_bit", Source::Fixture, Ending::Shown, ""), "png16_rgb_5x3"));
    // The decoded surface, the image's block and the texture: a few hundred MiB, under 1 GiB.
    rows.push_back(
        withPeak(withBlank(quad("rgb_8192", Source::Blank, Ending::Shown, ""), 8192, 8192, 3),
                 1024L * 1024));
    rows.push_back(
        withPeak(withBlank(quad("rgba_8192", Source::Blank, Ending::Line, sizeLine), 8192, 8192, 4),
                 1024L * 1024));

    // Pictures made to trouble a decoder, each beside a harmless twin where it has one.
    // libpng is given zeros past the end, never the last bytes again.
    rows.push_back(trouble("cut_png", TroublePicture::CutPng, Ending::LineStart,
                           TARN_DECODER_LINE "Error reading the PNG file. (libpng: "));
    // A chunk that says it runs far past the end of the file ends where the file does.
    BadPicture longIdat = trouble("long_idat_png", TroublePicture::LongIdatPng, Ending::LineStart,
                                  TARN_DECODER_LINE "Error reading the PNG file. (libpng: ");
    longIdat.againstPlain = true;
    rows.push_back(longIdat);
    // The 2.3 MB picture of 2.4 GB of text decodes in the memory and time of the same picture
    // without its chunks; a chunk's length says nothing of the time it takes.
    BadPicture textBomb = trouble("text_bomb_png", TroublePicture::TextBombPng, Ending::Shown, "");
    textBomb.againstPlain = true;
    rows.push_back(textBomb);
    rows.push_back(trouble("plain_png", TroublePicture::PlainPng, Ending::Shown, ""));
    // A decoder's failure names the file, SDL_image's text and libpng's reason, which libpng
    // writes only to standard error; libjpeg's never leaves SDL_image.
    rows.push_back(trouble("bad_crc_png", TroublePicture::BadCrcPng, Ending::Line,
                           TARN_DECODER_LINE
                           "Error reading the PNG file. (libpng: IDAT: CRC error)\n"));
    rows.push_back(trouble("bad_marker_jpeg", TroublePicture::BadMarkerJpeg, Ending::Line,
                           TARN_DECODER_LINE "JPEG loading error\n"));
    BadPicture manyScans = trouble("many_scan_jpeg", TroublePicture::ManyScanJpeg, Ending::Counted,
                                   "tulip.png is a JPEG of ");
    manyScans.lineEnd = " scans; tarn decodes at most 100\n";
    rows.push_back(manyScans);
    rows.push_back(trouble("few_scan_jpeg", TroublePicture::FewScanJpeg, Ending::Shown, ""));
    // FF 59 FF FF before a restart marker: libjpeg passes over the code as it resynchronises
    // and decodes every scan after it, so the count goes on past it.
    BadPicture resyncScans = trouble("resync_many_scan_jpeg", TroublePicture::ResyncManyScanJpeg,
                                     Ending::Counted, "tulip.png is a JPEG of ");
    resyncScans.lineEnd = " scans; tarn decodes at most 100\n";
    rows.push_back(resyncScans);
    rows.push_back(
        trouble("resync_few_scan_jpeg", TroublePicture::ResyncFewScanJpeg, Ending::Shown, ""));
    // A last scan header cut short by the end of the file counts for libjpeg.
    rows.push_back(trouble("cut_scan_jpeg", TroublePicture::CutScanJpeg, Ending::Line,
                           "tulip.png is a JPEG of 101 scans; tarn decodes at most 100\n"));
    // SDL makes no surface 16384 pixels wide or 65536 high, whatever its depth.
    rows.push_back(trouble("wide_png", TroublePicture::WidePng, Ending::Line,
                           "tulip.png is 16384 x 1 pixels: " SURFACE_LIMIT));
    rows.push_back(trouble("widest_png", TroublePicture::WidestPng, Ending::Shown, ""));
    rows.push_back(withBlank(quad("wide_rgb_png", Source::Blank, Ending::Line,
                                  "tulip.png is 16384 x 2 pixels: " SURFACE_LIMIT),
                             16384, 2, 3));
    rows.push_back(withBlank(quad("tall_rgb_png", Source::Blank, Ending::Line,
                                  "tulip.png is 1 x 65536 pixels: " SURFACE_LIMIT),
                             1, 65536, 3));
    // SDL_image's BMP reader makes a surface whose format SDL cannot describe.
    rows.push_back(trouble("odd_depth_bmp", TroublePicture::OddDepthBmp, Ending::Line,
                           "tulip.png is a BMP of a depth no BMP has; a BMP of 24 or 32 bits "
                           "per pixel gives an image\n"));
    // Refused from its size, unread: a file over 256 MiB is read only where its header promises
    // a picture that could take it (four times the surface's bytes and 64 MiB).
    rows.push_back(trouble("over_256_mib", TroublePicture::OverCapPng, Ending::Line,
                           "tulip.png is over 256 MiB, the largest picture file tarn reads\n"));
    rows.push_back(trouble("over_header_cap_png", TroublePicture::OverHeaderCapPng, Ending::Line,
                           "tulip.png is over 832 MiB, the largest file tarn reads for a picture "
                           "of 8192 x 8192 pixels\n"));
    // Read whole and handed to the decoder, which finds no picture data after the header.
    rows.push_back(
        withPeak(trouble("in_range_large_png", TroublePicture::InRangeLargePng, Ending::LineStart,
                         TARN_DECODER_LINE "Error reading the PNG file. (libpng: "),
                 640L * 1024));
    rows.push_back(
        trouble("gif", TroublePicture::Gif, Ending::Line, TARN_REFUSED_LINE("a", "GIF")));
    rows.push_back(
        trouble("xpm", TroublePicture::Xpm, Ending::Line, TARN_REFUSED_LINE("an", "XPM")));
    rows.push_back(
        trouble("xcf", TroublePicture::Xcf, Ending::Line, TARN_REFUSED_LINE("an", "XCF")));
    rows.push_back(
        trouble("pnm", TroublePicture::Pnm, Ending::Line, TARN_REFUSED_LINE("a", "PNM")));
    rows.push_back(
        trouble("pcx", TroublePicture::Pcx, Ending::Line, TARN_REFUSED_LINE("a", "PCX")));
    rows.push_back(
        trouble("lbm", TroublePicture::Lbm, Ending::Line, TARN_REFUSED_LINE("an", "LBM")));

    // The files of tests/pictures/hostile, whose readers in SDL_image crash or never end: each
    // refused by its first bytes, before any reader runs, with the line naming its kind.
    for (const HostilePicture& picture : hostilePictures()) {
        BadPicture c = quad("fuzzed_" + hostilePictureName(picture), Source::HostileFile,
                            Ending::LineStart, refusalPrefix("tulip.png", picture));
        c.hostile = picture;
        c.timedAgainstMissing = true;
        rows.push_back(c);
    }

    // tarnLoadImage alone: the decoder's error on one line and status 1, naming the path where
    // it cannot be opened.
    BadPicture missing = load("missing", Source::Absent, "absent.png", Ending::LineStart);
    missing.namesPath = true;
    rows.push_back(missing);
    rows.push_back(withWhat(load("not_a_picture", Source::Bytes, "text.png", Ending::LineStart),
                            "this is no picture at all\n"));
    rows.push_back(withWhat(load("truncated_png", Source::Bytes, "cut.png", Ending::LineStart),
                            "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"));
    for (BadPicture c : {load("directory", Source::Directory, "folder.png", Ending::LineStart),
                         load("fifo_without_writer", Source::Fifo, "pipe.png", Ending::LineStart),
                         load("device", Source::Device, "", Ending::LineStart)}) {
        c.namesPath = true;
        rows.push_back(c);
    }
    rows.push_back(load("null_file_name", Source::NoName, "", Ending::Line));
    rows.back().line = "Couldn't open (no file name)\n";
    // Pictures of 32-bit pixels whose bit count a signed 32-bit integer cannot hold: 8192 x 8192
    // is 2^31 bits, one more than it holds; 16383 x 8193 is 2^32 + 262112 bits, which 32-bit
    // arithmetic wraps round to a block of 32764 bytes for a picture of 512 MiB (16383 is the
    // widest 32-bit row SDL holds).
    rows.push_back(withBlank(
        load("two_to_the_31_bits", Source::Blank, "large.png", Ending::NoImage), 8192, 8192, 4));
    rows.push_back(withBlank(
        load("two_to_the_32_bits", Source::Blank, "large.png", Ending::NoImage), 16383, 8193, 4));
    return rows;
}

// Copies the first half of the program's own tulip.png.
bool writeTruncatedTulip(const std::string& path) {
    std::string tulip = programPath("picture_quad");
    tulip = tulip.substr(0, tulip.rfind('/')) + "/tulip.png";
    std::ifstream in(tulip, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string whole = bytes.str();
    std::ofstream out(path, std::ios::binary);
    out << whole.substr(0, whole.size() / 2);
    return whole.size() > 100 && out.good();
}

// Puts a PNG header's checksum (of its type and data, bytes 12 to 28) right again.
void fixHeaderChecksum(std::vector<unsigned char>* bytes) {
    unsigned long crc = crc32(0, &(*bytes)[12], 17);
    for (int i = 0; i < 4; i++) {
        (*bytes)[29 + i] = (unsigned char)(crc >> (24 - 8 * i));
    }
}

// Reads a whole file.
std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)),
                                      std::istreambuf_iterator<char>());
}

// Writes bytes to path; false when that fails.
bool writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)bytes.data(), bytes.size());
    return out.good();
}

// A 1 x 1 PNG whose header, with a valid checksum, claims 100000 x 100000 pixels.
bool writeHugeHeader(const std::string& path) {
    if (!writeBlankPng(path, 1, 1, 3)) {
        return false;
    }
    std::vector<unsigned char> bytes = fileBytes(path);
    if (bytes.size() < 33) {
        return false;
    }
    const unsigned char huge[8] = {0x00, 0x01, 0x86, 0xA0, 0x00, 0x01, 0x86, 0xA0}; // 100000
    memcpy(&bytes[16], huge, 8);
    fixHeaderChecksum(&bytes);
    return writeBytes(path, bytes);
}

// Makes what the row puts at *path (the row's file in folder; some rows give another path).
bool makeBadPicture(const BadPicture& c, const std::string& folder, std::string* path) {
    *path = folder + "/" + c.file;
    switch (c.source) {
    case Source::Absent:
        return true;
    case Source::Bytes:
        return (std::ofstream(*path, std::ios::binary) << c.what).good();
    case Source::Fixture:
        return writeFixture(pictureFixture(c.what), *path);
    case Source::Blank:
        return writeBlankPng(*path, c.width, c.height, c.channels);
    case Source::Bomb:
        return writePictureBomb(c.bomb, *path);
    case Source::Trouble:
        return writeTroublePicture(c.trouble, *path);
    case Source::HostileFile:
        return copyHostilePicture(c.hostile, *path);
    case Source::TruncatedTulip:
        return writeTruncatedTulip(*path);
    case Source::HugeHeader:
        return writeHugeHeader(*path);
    case Source::Directory:
        return mkdir(path->c_str(), 0755) == 0;
    case Source::Fifo:
        return mkfifo(path->c_str(), 0644) == 0;
    case Source::Device:
        *path = "/dev/zero";
        return true;
    case Source::NoName:
        *path = "--no-file";
        return true;
    case Source::SymlinkLoop:
        return symlink(c.file.c_str(), path->c_str()) == 0;
    case Source::NotADirectory:
        return std::ofstream(folder + "/plain").good() &&
               symlink(("plain/" + c.file).c_str(), path->c_str()) == 0;
    case Source::NoPermission:
        return writeFixture(pictureFixture("png_rgb_8x4"), *path) && chmod(path->c_str(), 0) == 0;
    }
    return false;
}

// What the image probe made of a picture.
struct LoadResult {
    ProgramRun run;
    bool written = false; // the probe wrote its result file: tarnLoadImage returned
    bool image = false;
    std::string header;
    std::vector<unsigned char> pixels;
};

// Runs the image probe on path (no display: decoding needs none) with the environment given,
// and reads its result.
LoadResult loadWithProbe(const std::string& folder, const std::string& path,
                         const std::vector<std::pair<std::string, std::string>>& env = {}) {
    LoadResult result;
    std::string resultPath = folder + "/result.bin";
    ProgramOptions options = testProgramOptions("image_probe");
    options.workdir = folder;
    options.args = {path, resultPath};
    options.env.insert(options.env.end(), env.begin(), env.end());
    result.run = runProgram(options, "", 60);
    std::ifstream in(resultPath, std::ios::binary);
    if (!std::getline(in, result.header)) {
        return result;
    }
    result.written = true;
    result.image = result.header.compare(0, 6, "image ") == 0;
    result.pixels.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}

// Runs picture_quad in the folder, Escape after two frames, killing it after limit seconds;
// *seconds is the time it took.
ProgramRun runPictureQuad(const XServer& server, const std::string& folder, double limit = 60,
                          double* seconds = nullptr) {
    ProgramOptions options = programOptions("picture_quad");
    options.workdir = folder;
    options.env.push_back({"TARN_PROBE_ESCAPE_AFTER", "2"});
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    ProgramRun run = runProgram(options, server.display, limit);
    clock_gettime(CLOCK_MONOTONIC, &end);
    if (seconds != nullptr) {
        *seconds = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    }
    return run;
}

// The run ended by itself with status 1 after one line on standard output that begins with
// prefix: some text, then the one newline that ends it.
void expectOneLineAndStatusOne(const ProgramRun& run, const std::string& prefix) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    ASSERT_GE(run.out.size(), 2u);
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    EXPECT_EQ(run.out.compare(0, prefix.size(), prefix), 0) << run.out;
}

// The image probe's run: tarnLoadImage returned no image, printed nothing, and the probe ended
// with status 0.
void expectNoImage(const LoadResult& result) {
    EXPECT_FALSE(result.run.timedOut);
    EXPECT_EQ(result.run.exitCode, 0) << result.run.err;
    EXPECT_EQ(result.run.out, "");
    ASSERT_TRUE(result.written) << "tarnLoadImage did not return";
    EXPECT_EQ(result.header, "none");
    EXPECT_FALSE(result.image);
}

// The picture was shown: status 0 on Escape, nothing printed, and frames presented.
void expectShown(const ProgramRun& run) {
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << "signal " << run.signal << "; " << run.out << run.err;
    EXPECT_EQ(run.out, "");
}

// The line is "START N END" with N over 100.
void expectCountedLine(const ProgramRun& run, const std::string& start, const std::string& end) {
    expectOneLineAndStatusOne(run, start);
    ASSERT_GT(run.out.size(), start.size() + end.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end) << run.out;
    std::string count = run.out.substr(start.size(), run.out.size() - start.size() - end.size());
    EXPECT_GT(atoi(count.c_str()), 100) << run.out;
}

// The run's standard output and status as the row's ending says.
void expectEnding(const BadPicture& c, const ProgramRun& run) {
    switch (c.ending) {
    case Ending::Shown:
        expectShown(run);
        break;
    case Ending::Line:
        expectOneLineAndStatusOne(run, c.line);
        EXPECT_EQ(run.out, c.line);
        break;
    case Ending::LineStart:
        expectOneLineAndStatusOne(run, c.line);
        break;
    case Ending::Counted:
        expectCountedLine(run, c.line, c.lineEnd);
        break;
    case Ending::NoImage:
        ADD_FAILURE() << "no image is the image probe's ending";
        break;
    }
}

class BadPictureTest : public XvfbFolderTest, public ::testing::WithParamInterface<BadPicture> {};

// The peak memory of a run against the row's bound.
void expectPeak(const BadPicture& c, const ProgramRun& run) {
    if (c.peakKilobytes > 0) {
        std::cout << c.name << ": peak resident memory " << run.peakKilobytes / 1024 << " MiB\n";
        EXPECT_GT(run.peakKilobytes, 0);
        EXPECT_LT(run.peakKilobytes, c.peakKilobytes);
    }
}

} // namespace

TEST_P(BadPictureTest, EndsAsItsRowSays) {
    const BadPicture& c = GetParam();
    if (c.source == Source::NoPermission && geteuid() == 0) {
        GTEST_SKIP() << "root reads a file whatever its permissions";
    }
    // The same start with no picture at all (the same line-and-exit path) sets the time limit
    // of a row that has one, so that a hang is caught by the kill and a slow machine is not
    // taken for one.
    double limit = 60;
    if (c.timedAgainstMissing) {
        double missingSeconds = 0;
        ProgramRun missing = runPictureQuad(server, folder, 60, &missingSeconds);
        ASSERT_EQ(missing.exitCode, 1) << missing.err;
        limit = 10 + 10 * missingSeconds;
        RecordProperty("missing_picture_seconds", std::to_string(missingSeconds));
    }
    std::string path;
    ASSERT_TRUE(makeBadPicture(c, folder, &path)) << "cannot make " << path;
    if (c.largestBytes > 0) {
        struct stat facts;
        ASSERT_EQ(stat(path.c_str(), &facts), 0);
        EXPECT_GE(facts.st_size, c.smallestBytes);
        EXPECT_LE(facts.st_size, c.largestBytes);
    }

    if (c.through == Through::ImageProbe) {
        LoadResult result = loadWithProbe(folder, path);
        RecordProperty("peak_kilobytes", std::to_string(result.run.peakKilobytes));
        expectPeak(c, result.run);
        if (c.ending == Ending::NoImage) {
            expectNoImage(result);
            return;
        }
        expectEnding(c, result.run);
        EXPECT_FALSE(result.written) << "tarnLoadImage returned";
        if (c.namesPath) {
            EXPECT_EQ(result.run.out, "Couldn't open " + path + "\n");
        }
        return;
    }

    double seconds = 0;
    ProgramRun run = runPictureQuad(server, folder, limit, &seconds);
    RecordProperty("peak_kilobytes", std::to_string(run.peakKilobytes));
    RecordProperty("cpu_seconds", std::to_string(run.cpuSeconds));
    RecordProperty("seconds", std::to_string(seconds));
    EXPECT_FALSE(run.timedOut) << "still running after " << limit << " s";
    expectEnding(c, run);
    if (c.ending == Ending::Shown) {
        EXPECT_GE(probeSwaps(run), 3);
    } else {
        EXPECT_EQ(probeSwaps(run), 0);
    }
    expectPeak(c, run);
    if (c.againstPlain) {
        ASSERT_TRUE(writeTroublePicture(TroublePicture::PlainPng, path));
        ProgramRun plain = runPictureQuad(server, folder);
        expectShown(plain);
        std::cout << c.name << ": " << run.cpuSeconds << " s of processor time, "
                  << run.peakKilobytes / 1024 << " MiB at most; without the chunks "
                  << plain.cpuSeconds << " s, " << plain.peakKilobytes / 1024 << " MiB\n";
        EXPECT_LT(run.cpuSeconds, 2 * plain.cpuSeconds);
        EXPECT_LT(run.cpuSeconds, 10.0);
        EXPECT_LT(run.peakKilobytes, plain.peakKilobytes + 64L * 1024);
    }
}

INSTANTIATE_TEST_SUITE_P(BadPictures, BadPictureTest, ::testing::ValuesIn(badPictures()),
                         [](const ::testing::TestParamInfo<BadPicture>& info) {
                             return info.param.name;
                         });

// A picture whose pixel block cannot be allocated (the decoded surface could): picture_quad's
// line names memory. The block of a 999-pixel row is 2997 bytes a row, the surface's 3000, so
// only the block's allocation has the size that fails.
class PictureNoMemory : public XvfbFolderTest {};

TEST_F(PictureNoMemory, NamesMemory) {
    if (getenv("ASAN_OPTIONS") != nullptr) {
        GTEST_SKIP() << "the sanitizers' allocator cannot be stood in front of";
    }
    const int width = 999, height = 300;
    ASSERT_TRUE(writeBlankPng(folder + "/tulip.png", width, height, 3));
    ProgramOptions options;
    options.path = programPath("picture_quad");
    options.workdir = folder;
    options.probe = false;
    options.env.push_back({"LD_PRELOAD", TARN_FAIL_MALLOC_LIBRARY});
    options.env.push_back({"TARN_FAIL_MALLOC_SIZE", std::to_string(width * height * 3)});
    ProgramRun run = runProgram(options, server.display, 60);
    const char* line = "tulip.png gave no image: out of memory for its pixels\n";
    expectOneLineAndStatusOne(run, line);
    EXPECT_EQ(run.out, line);

    // The same picture with every allocation granted is shown.
    run = runPictureQuad(server, folder);
    expectShown(run);
    EXPECT_GE(probeSwaps(run), 1);
}

// A file changed while it loads: tarn reads it once and the header check and the decoder both
// read that one copy. The file is rewritten in place (rewrite_after_read) after the first read
// that gets its bytes, from an 8 x 4 picture into one whose header says 16383 x 16383; the image
// is still the 8 x 4 picture, and the file on disk is the other one by then.
class PictureSnapshot : public XvfbFolderTest {};

TEST_F(PictureSnapshot, AFileRewrittenWhileItLoadsIsNotReadAgain) {
    if (getenv("ASAN_OPTIONS") != nullptr) {
        GTEST_SKIP() << "the sanitizers' runtime must come first among the preloaded libraries";
    }
    const PictureFixture& fixture = pictureFixture("png_rgb_8x4");
    std::string path = folder + "/tulip.png", other = folder + "/other.png";
    ASSERT_TRUE(writeFixture(fixture, path));
    // The same bytes but for the header's sides, with the header's checksum made good again.
    std::vector<unsigned char> bytes = fileBytes(path);
    ASSERT_GT(bytes.size(), 33u);
    const unsigned char sides[8] = {0, 0, 0x3F, 0xFF, 0, 0, 0x3F, 0xFF};
    memcpy(&bytes[16], sides, 8);
    fixHeaderChecksum(&bytes);
    ASSERT_TRUE(writeBytes(other, bytes));

    LoadResult result = loadWithProbe(folder, path,
                                      {{"LD_PRELOAD", TARN_REWRITE_AFTER_READ_LIBRARY},
                                       {"TARN_REWRITE_PATH", path},
                                       {"TARN_REWRITE_WITH", other}});
    expectShown(result.run);

    struct stat facts;
    EXPECT_EQ(stat((path + ".rewritten").c_str(), &facts), 0) << "the file was never read()";
    EXPECT_EQ(fileBytes(path), bytes) << "the file was not rewritten";

    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.header, "image 8 4 " + std::to_string(GL_RGB));
    EXPECT_EQ(result.pixels, fixturePixels(fixture));
}
