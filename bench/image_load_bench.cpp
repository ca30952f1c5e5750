// Picture decoding on tarn against the floor of its design: tarnLoadImage (decode, then copy
// into a tightly packed block) against IMG_Load followed by one copy of the pixels into a new
// block ("floor"), and against IMG_Load alone, on a JPEG and a PNG that the benchmark writes
// itself, size x size pixels of RGB. Google Benchmark times the three, and the copy alone (a new
// block of the decoded size, filled from a decoded surface, released), its repetitions
// interleaved; after the timings the peak resident memory of one load of each
// kind is printed as "peak FUNCTION FORMAT BYTES" with "surface FORMAT BYTES" and
// "block FORMAT BYTES", the sizes of the decoded surface and of tarn's block.
//
// Extra argument before Google Benchmark's own: --size=N (default 4096).
#include "picture_write.h"
#include "tarn.h"

#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

static std::string jpegPath, pngPath;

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

static void IMG_Load_alone(benchmark::State& state, const std::string* path) {
    for (auto _ : state) {
        SDL_Surface* surface = IMG_Load(path->c_str());
        benchmark::DoNotOptimize(surface);
        SDL_FreeSurface(surface);
    }
}

static void tarnLoadImage_whole(benchmark::State& state, const std::string* path) {
    for (auto _ : state) {
        TarnImage* image = tarnLoadImage(path->c_str());
        benchmark::DoNotOptimize(image);
        if (image != NULL) {
            tarnFreeImage(image);
        }
    }
}

// IMG_Load and one copy of the decoded rows into a new tightly packed block, both released: the
// least that a loader whose record owns its pixels (never the surface's) can do.
static void floor_copy(benchmark::State& state, const std::string* path) {
    for (auto _ : state) {
        SDL_Surface* surface = IMG_Load(path->c_str());
        size_t rowBytes = (size_t)surface->w * surface->format->BytesPerPixel;
        unsigned char* block = (unsigned char*)malloc(rowBytes * surface->h);
        for (int y = 0; y < surface->h; y++) {
            memcpy(block + (size_t)y * rowBytes,
                   (const unsigned char*)surface->pixels + (size_t)y * surface->pitch, rowBytes);
        }
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
        free(block);
        SDL_FreeSurface(surface);
    }
}

// A new block of the decoded picture's size, filled from the surface and released: the work
// that tarnLoadImage adds to IMG_Load.
static void copy_alone(benchmark::State& state, const std::string* path) {
    SDL_Surface* surface = IMG_Load(path->c_str());
    size_t bytes = (size_t)surface->pitch * surface->h;
    for (auto _ : state) {
        unsigned char* block = (unsigned char*)malloc(bytes);
        memcpy(block, surface->pixels, bytes);
        benchmark::DoNotOptimize(block);
        benchmark::ClobberMemory();
        free(block);
    }
    SDL_FreeSurface(surface);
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
    int size = 4096;
    std::vector<char*> args;
    for (int i = 0; i < argc; i++) {
        if (strncmp(argv[i], "--size=", 7) == 0) {
            size = atoi(argv[i] + 7);
        } else {
            args.push_back(argv[i]);
        }
    }
    char folder[] = "/tmp/tarn-image-bench-XXXXXX";
    if (size < 16 || mkdtemp(folder) == NULL) {
        fprintf(stderr, "no size or no folder for the pictures\n");
        return 1;
    }
    jpegPath = std::string(folder) + "/picture.jpeg";
    pngPath = std::string(folder) + "/picture.png";
    std::vector<unsigned char> rgb = makePicture(size);
    if (!writeJpeg(jpegPath, size, size, rgb.data(), 90) ||
        !writePng(pngPath, size, size, 3, 8, rgb.data())) {
        fprintf(stderr, "could not write the pictures\n");
        return 1;
    }
    rgb = std::vector<unsigned char>();
    // SDL_image loads its decoders on first use; do that before anything is measured.
    SDL_FreeSurface(IMG_Load(jpegPath.c_str()));
    SDL_FreeSurface(IMG_Load(pngPath.c_str()));

    benchmark::RegisterBenchmark("IMG_Load/jpeg", IMG_Load_alone, &jpegPath)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("tarnLoadImage/jpeg", tarnLoadImage_whole, &jpegPath)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("IMG_Load/png", IMG_Load_alone, &pngPath)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("tarnLoadImage/png", tarnLoadImage_whole, &pngPath)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/jpeg", floor_copy, &jpegPath)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("floor/png", floor_copy, &pngPath)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("copy/jpeg", copy_alone, &jpegPath)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("copy/png", copy_alone, &pngPath)->Unit(benchmark::kMillisecond);
    int count = (int)args.size();
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    measurePeaks("jpeg", jpegPath);
    measurePeaks("png", pngPath);
    unlink(jpegPath.c_str());
    unlink(pngPath.c_str());
    rmdir(folder);
    return 0;
}
