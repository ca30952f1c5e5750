// Writes the fuzzer's seed pictures into SEEDS, one folder for each decoder (png, jpeg, bmp,
// tga): every test fixture, a JPEG bomb, pictures made to trouble the decoders (a PNG cut short,
// a PNG too wide for a surface, progressive JPEGs of few and many scans, with restarts and a
// code libjpeg passes over, or a scan header cut short), then copies of the picture files named
// after it; makes the (initially empty) CORPUS folder that the fuzzer grows.
//   make_fuzz_seeds SEEDS CORPUS [PICTURE...]
#include "picture_fixtures.h"

#include <stdio.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

// The decoder's folder for a file name: its extension, .jpeg for .jpg.
static std::string decoderOf(const std::string& name) {
    std::string extension = name.substr(name.rfind('.') + 1);
    return extension == "jpg" ? "jpeg" : extension;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s SEEDS CORPUS [PICTURE...]\n", argv[0]);
        return 2;
    }
    std::string seeds = argv[1];
    mkdir(seeds.c_str(), 0755);
    mkdir(argv[2], 0755);
    for (const char* decoder : {"png", "jpeg", "bmp", "tga"}) {
        mkdir((seeds + "/" + decoder).c_str(), 0755);
    }
    bool written = true;
    for (const PictureFixture& fixture : pictureFixtures()) {
        std::string name = fixtureFileName(fixture);
        written = written && writeFixture(fixture, seeds + "/" + decoderOf(name) + "/" + name);
    }
    // A JPEG whose header asks for gigabytes: the header reader's refusal is a path to mutate.
    written = written && writePictureBomb(PictureBomb::Jpeg, seeds + "/jpeg/bomb.jpeg");
    const struct {
        TroublePicture picture;
        const char* path;
    } hostile[] = {{TroublePicture::CutPng, "png/cut.png"},
                   {TroublePicture::WidePng, "png/wide.png"},
                   {TroublePicture::PlainPng, "png/plain_64x64.png"},
                   {TroublePicture::FewScanJpeg, "jpeg/progressive.jpeg"},
                   {TroublePicture::ManyScanJpeg, "jpeg/many_scans.jpeg"},
                   {TroublePicture::ResyncFewScanJpeg, "jpeg/resync.jpeg"},
                   {TroublePicture::ResyncManyScanJpeg, "jpeg/resync_many_scans.jpeg"},
                   {TroublePicture::CutScanJpeg, "jpeg/cut_scan.jpeg"}};
    for (const auto& h : hostile) {
        written = written && writeTroublePicture(h.picture, seeds + "/" + h.path);
    }
    if (!written) {
        fprintf(stderr, "%s: cannot write the seeds into %s\n", argv[0], seeds.c_str());
        return 1;
    }
    for (int i = 3; i < argc; i++) {
        std::string name = argv[i];
        name = name.substr(name.rfind('/') + 1);
        std::ifstream in(argv[i], std::ios::binary);
        std::ofstream out(seeds + "/" + decoderOf(name) + "/" + name, std::ios::binary);
        if (!in || !(out << in.rdbuf())) {
            fprintf(stderr, "%s: cannot copy %s\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}
