// Picture decoding on tarn against the floor of its design, on a JPEG and a PNG that the
// benchmark writes itself, size x size pixels of RGB: tarnLoadImage (decode, then copy into a
// tightly packed block of the record's own) against IMG_Load followed by one copy of the pixels
// into a new block ("floor"), against IMG_Load alone, and the copy alone. Each round times every
// side once, in turn, by the processor time of the thread and by elapsed time, so that the
// sides of a round meet the machine in the same state; the rounds go on for a fixed time, so a
// picture that decodes quickly gets more of them; after the rounds the peak resident
// memory of one load of each kind is printed as "peak FUNCTION FORMAT BYTES" with
// "surface FORMAT BYTES" and "block FORMAT BYTES", the sizes of the decoded surface and of
// tarn's block.
//
// Then, for every size of --read-sizes, the read of the file into memory that tarnLoadImage
// makes before it decodes (the one copy of the file that its header check and the decoder both
// read) is timed against the whole of tarnLoadImage, side by side in rounds as above:
// "cpu read/FORMAT@SIZE ROUND NS", "cpu tarnLoadImage/FORMAT@SIZE ROUND NS" and
// "rounds FORMAT@SIZE N".
//
// The PNG is also timed with the ancillary chunks ImageMagick writes before the image data
// (gAMA, cHRM, bKGD, tIME, two tEXt), which tarn drops before decoding: "png-chunks".
//
// Then, with --page-reads=N, single reads of a file of 100 MB (tarn_platformReadPictureFile, on 4
// KiB pages) against the same read into a block that asks for 2 MiB pages (MADV_HUGEPAGE), N rounds
// of each once, each first in every other round: "wall read/pages ROUND NS", "wall huge/pages
// ROUND NS" and "rounds pages N", elapsed time, which holds any wait for memory to be compacted.
//
// Arguments: --size=N (default 4096), --rounds=N (at least, default 21), --seconds=S (rounds go
// on for this long for each picture, default 20), --read-sizes=N,N... (default none),
// --page-reads=N (default none).
#include "picture_write.h"
#include "tarn_internal.h"

#include <SDL_image.h>
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <zlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

static volatile unsigned sink = 0; // keeps the decoded pixels from being optimised away

// Fills an RGB picture with smooth gradients and fine detail, so that neither coder meets a
// degenerate input.
static std::vector<unsigned char> makePicture(int size) {
    std::vector<unsigned char> rgb((size_t)size * size * 3);
    unsigned seed = 12345;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            seed = seed * 1103515245u + 12345u;
            unsigned char* p = &rgb[((size_t)y * size + x) * 3];
            p[0] = (unsigned char)(x * 255 / size);
            p[1] = (unsigned char)(y * 255 / size);
            p[2] = (unsigned char)(((x ^ y) & 0x3f) + ((seed >> 16) & 0x1f));
        }
    }
    return rgb;
}

// One way to decode a picture, timed.
struct Side {
    const char* name;
    void (*run)(const char* path, SDL_Surface* decoded);
};

// tarnLoadImage and tarnFreeImage: decode, copy into the record's own block, release.
static void tarnSide(const char* path, SDL_Surface*) {
    TarnImage* image = tarnLoadImage(path);
    if (image != NULL) {
        tarnFreeImage(image);
    }
}

// The copy alone: a new block of the decoded size, filled from a surface decoded before, freed.
static void copySide(const char*, SDL_Surface* decoded) {
    size_t rowBytes = (size_t)decoded->w * decoded->format->BytesPerPixel;
    unsigned char* block = (unsigned char*)malloc(rowBytes * decoded->h);
    for (int y = 0; y < decoded->h; y++) {
        memcpy(block + (size_t)y * rowBytes,
               (const unsigned char*)decoded->pixels + (size_t)y * decoded->pitch, rowBytes);
    }
    sink = sink + block[rowBytes * decoded->h - 1];
    free(block);
}

// IMG_Load and one copy of the decoded rows into a new tightly packed block, both released: the
// least that a loader whose record owns its pixels (never the surface's) can do.
static void floorSide(const char* path, SDL_Surface*) {
    SDL_Surface* surface = IMG_Load(path);
    copySide(path, surface);
    SDL_FreeSurface(surface);
}

// IMG_Load alone: decode into a surface, release it.
static void aloneSide(const char* path, SDL_Surface*) {
    SDL_Surface* surface = IMG_Load(path);
    sink = sink + surface->w;
    SDL_FreeSurface(surface);
}

static const Side SIDES[] = {
    {"tarnLoadImage", tarnSide}, {"floor", floorSide}, {"IMG_Load", aloneSide}, {"copy", copySide}};
static const int SIDE_COUNT = sizeof SIDES / sizeof SIDES[0];

// The read of the file into memory, tarnLoadImage's own (tarn_platformReadPictureFile); the block
// is freed.
static void readSide(const char* path, SDL_Surface*) {
    TarnPictureLoad load;
    size_t size = 0;
    unsigned char* bytes = tarn_platformReadPictureFile(path, &size, &load);
    if (bytes != NULL) {
        sink = sink + bytes[size / 2];
        free(bytes);
    }
}

// The read against the whole load, for the snapshot's share of a load, each first in every
// other round.
static const Side READ_SIDES[] = {{"read", readSide}, {"tarnLoadImage", tarnSide}};
static const int READ_ORDER[2][SIDE_COUNT] = {{0, 1}, {1, 0}};

// The file read into a block on 2 MiB pages: tarn's read, but for the advice on the block.
static void hugeReadSide(const char* path, SDL_Surface*) {
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat facts;
    if (fd < 0 || fstat(fd, &facts) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return;
    }
    size_t capacity = (size_t)facts.st_size + 1;
    unsigned char* bytes = (unsigned char*)malloc(capacity);
    const uintptr_t huge = 2 * 1024 * 1024;
    uintptr_t start = ((uintptr_t)bytes + huge - 1) & ~(huge - 1);
    uintptr_t end = ((uintptr_t)bytes + capacity) & ~(huge - 1);
    if (bytes != NULL && end > start) {
        madvise((void*)start, end - start, MADV_HUGEPAGE);
    }
    size_t filled = 0;
    while (bytes != NULL && filled < capacity) {
        ssize_t got = read(fd, bytes + filled, capacity - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        filled += (size_t)got;
    }
    close(fd);
    if (bytes != NULL) {
        sink = sink + bytes[filled / 2];
        free(bytes);
    }
}

// tarn's read against the read on 2 MiB pages, each first in every other round.
static const Side PAGE_SIDES[] = {{"read", readSide}, {"huge", hugeReadSide}};

// Writes a file of bytes of pseudo-random bytes.
static bool writeNoiseFile(const std::string& path, size_t bytes) {
    std::vector<unsigned char> block(1 << 20);
    unsigned state = 987654321;
    FILE* file = fopen(path.c_str(), "wb");
    bool ok = file != NULL;
    for (size_t written = 0; ok && written < bytes; written += block.size()) {
        for (unsigned char& byte : block) {
            state = state * 1103515245u + 12345u;
            byte = (unsigned char)(state >> 16);
        }
        size_t count = bytes - written < block.size() ? bytes - written : block.size();
        ok = fwrite(block.data(), 1, count, file) == count;
    }
    return file != NULL && fclose(file) == 0 && ok;
}

// Writes the PNG at from again at to with the ancillary chunks ImageMagick writes between its
// header and its image data.
static bool writeWithImageMagicksChunks(const std::string& from, const std::string& to) {
    FILE* in = fopen(from.c_str(), "rb");
    if (in == NULL) {
        return false;
    }
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, in)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    fclose(in);
    const size_t afterHeader = 8 + 25; // the signature, then IHDR's 13 bytes in 25
    if (bytes.size() < afterHeader) {
        return false;
    }
    std::vector<unsigned char> chunks;
    appendPngChunk(&chunks, "gAMA", {0x00, 0x00, 0xB1, 0x8F});
    appendPngChunk(&chunks, "cHRM",
                   {0, 0, 0x7A, 0x26, 0, 0, 0x80, 0x84, 0, 0, 0xFA, 0x00, 0, 0, 0x80, 0xE8,
                    0, 0, 0x75, 0x30, 0, 0, 0xEA, 0x60, 0, 0, 0x3A, 0x98, 0, 0, 0x17, 0x70});
    appendPngChunk(&chunks, "bKGD", {0, 0xFF, 0, 0xFF, 0, 0xFF});
    appendPngChunk(&chunks, "tIME", {0x07, 0xEA, 12, 21, 21, 31, 0});
    for (const char* text : {"date:create\0"
                             "2026-12-21T21:31:00+00:00",
                             "date:modify\0"
                             "2026-12-21T21:31:00+00:00"}) {
        appendPngChunk(&chunks, "tEXt",
                       std::vector<unsigned char>(text, text + 11 + 1 + strlen(text + 12)));
    }
    bytes.insert(bytes.begin() + afterHeader, chunks.begin(), chunks.end());
    FILE* out = fopen(to.c_str(), "wb");
    bool ok = out != NULL && fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return out != NULL && fclose(out) == 0 && ok;
}

static long long nanoseconds(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The order of the sides in even and odd rounds: the judged pair, tarnLoadImage and the floor,
// always next to each other and each first in every other round.
static const int ORDER[2][SIDE_COUNT] = {{0, 1, 2, 3}, {1, 0, 3, 2}};

// Times each of count sides once a round, in the round's order, at least minRounds rounds and on
// while seconds have not passed (in whole pairs of rounds, 101 at most), and prints
// "cpu SIDE/KEY ROUND NS", "wall SIDE/KEY ROUND NS" and last "rounds KEY N".
static void timeRounds(const char* key, const std::string& path, const Side* sides, int count,
                       const int (*order)[SIDE_COUNT], int minRounds, double seconds) {
    SDL_Surface* decoded = IMG_Load(path.c_str());
    for (int s = 0; s < count; s++) {
        sides[s].run(path.c_str(), decoded); // warms the decoder and the file cache
    }
    long long begin = nanoseconds(CLOCK_MONOTONIC);
    int r = 0;
    for (; r < 101; r++) {
        double elapsed = (nanoseconds(CLOCK_MONOTONIC) - begin) * 1e-9;
        if (r >= minRounds && r % 2 == 0 && elapsed >= seconds) {
            break;
        }
        for (int k = 0; k < count; k++) {
            const Side& side = sides[order[r % 2][k]];
            long long cpu = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
            long long wall = nanoseconds(CLOCK_MONOTONIC);
            side.run(path.c_str(), decoded);
            long long cpuEnd = nanoseconds(CLOCK_THREAD_CPUTIME_ID);
            long long wallEnd = nanoseconds(CLOCK_MONOTONIC);
            printf("cpu %s/%s %d %lld\n", side.name, key, r, cpuEnd - cpu);
            printf("wall %s/%s %d %lld\n", side.name, key, r, wallEnd - wall);
        }
    }
    printf("rounds %s %d\n", key, r);
    SDL_FreeSurface(decoded);
}

// Reads a "Name: N kB" line of /proc/self/status, in bytes.
static long long statusBytes(const char* name) {
    FILE* file = fopen("/proc/self/status", "r");
    long long value = -1;
    char line[256];
    size_t length = strlen(name);
    while (file != NULL && fgets(line, sizeof line, file) != NULL) {
        if (strncmp(line, name, length) == 0 && line[length] == ':') {
            value = atoll(line + length + 1) * 1024;
        }
    }
    if (file != NULL) {
        fclose(file);
    }
    return value;
}

// Resets the process's peak resident size to its present size (Linux: "5" to clear_refs).
static bool resetPeak() {
    FILE* file = fopen("/proc/self/clear_refs", "w");
    if (file == NULL) {
        return false;
    }
    bool ok = fputs("5", file) >= 0;
    return fclose(file) == 0 && ok;
}

// Prints how far above the resident size before it one load of each kind peaks.
static void measurePeaks(const char* format, const std::string& path) {
    for (int tarnSide = 0; tarnSide < 2; tarnSide++) {
        malloc_trim(0);
        if (!resetPeak()) {
            printf("peak unavailable\n");
            return;
        }
        long long before = statusBytes("VmRSS");
        if (tarnSide) {
            TarnImage* image = tarnLoadImage(path.c_str());
            long long peak = statusBytes("VmHWM");
            printf("peak tarnLoadImage %s %lld\n", format, peak - before);
            if (image != NULL) {
                long long bytes =
                    (long long)image->width * image->height * (image->format == GL_RGBA ? 4 : 3);
                printf("block %s %lld\n", format, bytes);
                tarnFreeImage(image);
            }
        } else {
            SDL_Surface* surface = IMG_Load(path.c_str());
            long long peak = statusBytes("VmHWM");
            printf("peak IMG_Load %s %lld\n", format, peak - before);
            if (surface != NULL) {
                printf("surface %s %lld\n", format, (long long)surface->pitch * surface->h);
                SDL_FreeSurface(surface);
            }
        }
    }
}

int main(int argc, char** argv) {
    // Every large block is mapped afresh and returned when freed, as the blocks of a full-sized
    // picture always are; otherwise the C library would serve smaller pictures from heap memory
    // that earlier loads left resident, and their peaks would show no growth at all.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
    int size = 4096, rounds = 21;
    double seconds = 20;
    std::vector<int> readSizes;
    int pageReads = 0;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "--size=", 7) == 0) {
            size = atoi(argv[i] + 7);
        } else if (strncmp(argv[i], "--rounds=", 9) == 0) {
            rounds = atoi(argv[i] + 9);
        } else if (strncmp(argv[i], "--seconds=", 10) == 0) {
            seconds = atof(argv[i] + 10);
        } else if (strncmp(argv[i], "--page-reads=", 13) == 0) {
            pageReads = atoi(argv[i] + 13);
        } else if (strncmp(argv[i], "--read-sizes=", 13) == 0) {
            for (const char* p = argv[i] + 13; *p != '\0';
                 p += strcspn(p, ",") + (p[strcspn(p, ",")] != '\0')) {
                readSizes.push_back(atoi(p));
            }
        } else {
            fprintf(stderr,
                    "usage: %s [--size=N] [--rounds=N] [--seconds=S] [--read-sizes=N,N...] "
                    "[--page-reads=N]\n",
                    argv[0]);
            return 2;
        }
    }
    char folder[] = "/tmp/tarn-image-bench-XXXXXX";
    if (size < 16 || mkdtemp(folder) == NULL) {
        fprintf(stderr, "no size or no folder for the pictures\n");
        return 1;
    }
    std::string jpegPath = std::string(folder) + "/picture.jpeg";
    std::string pngPath = std::string(folder) + "/picture.png";
    std::string chunksPath = std::string(folder) + "/chunks.png";
    std::vector<unsigned char> rgb = makePicture(size);
    if (!writeJpeg(jpegPath, size, size, rgb.data(), 90) ||
        !writePng(pngPath, size, size, 3, 8, rgb.data()) ||
        !writeWithImageMagicksChunks(pngPath, chunksPath)) {
        fprintf(stderr, "could not write the pictures\n");
        return 1;
    }
    rgb = std::vector<unsigned char>();

    timeRounds("jpeg", jpegPath, SIDES, SIDE_COUNT, ORDER, rounds, seconds);
    timeRounds("png", pngPath, SIDES, SIDE_COUNT, ORDER, rounds, seconds);
    timeRounds("png-chunks", chunksPath, SIDES, SIDE_COUNT, ORDER, rounds, seconds);
    unlink(chunksPath.c_str());
    measurePeaks("jpeg", jpegPath);
    measurePeaks("png", pngPath);
    for (int side : readSizes) {
        std::vector<unsigned char> pixels = makePicture(side);
        if (side < 16 || !writeJpeg(jpegPath, side, side, pixels.data(), 90) ||
            !writePng(pngPath, side, side, 3, 8, pixels.data())) {
            fprintf(stderr, "could not write the pictures of %d x %d\n", side, side);
            return 1;
        }
        for (const auto& picture :
             {std::make_pair("jpeg", jpegPath), std::make_pair("png", pngPath)}) {
            std::string key = std::string(picture.first) + "@" + std::to_string(side);
            timeRounds(key.c_str(), picture.second, READ_SIDES, 2, READ_ORDER, rounds, seconds / 4);
        }
    }
    if (pageReads > 0) {
        std::string noisePath = std::string(folder) + "/noise.bin";
        if (!writeNoiseFile(noisePath, 100u * 1000 * 1000)) {
            fprintf(stderr, "could not write the file of 100 MB\n");
            return 1;
        }
        timeRounds("pages", noisePath, PAGE_SIDES, 2, READ_ORDER, pageReads, 0);
        unlink(noisePath.c_str());
    }
    unlink(jpegPath.c_str());
    unlink(pngPath.c_str());
    rmdir(folder);
    return 0;
}
