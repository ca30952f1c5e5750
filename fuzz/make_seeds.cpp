// Writes the fuzzer's seed pictures: every test fixture and a JPEG bomb into SEEDS, then copies
// of the picture files named after it; makes the (initially empty) CORPUS folder that the fuzzer
// grows.
//   make_fuzz_seeds SEEDS CORPUS [PICTURE...]
#include "picture_fixtures.h"

#include <stdio.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: %s SEEDS CORPUS [PICTURE...]\n", argv[0]);
        return 2;
    }
    std::string seeds = argv[1];
    mkdir(seeds.c_str(), 0755);
    mkdir(argv[2], 0755);
    for (const PictureFixture& fixture : pictureFixtures()) {
        if (!writeFixture(fixture, seeds + "/" + fixtureFileName(fixture))) {
            fprintf(stderr, "%s: cannot write %s\n", argv[0], fixture.name);
            return 1;
        }
    }
    // A JPEG whose header asks for gigabytes: the header reader's refusal is a path to mutate.
    if (!writePictureBomb(PictureBomb::Jpeg, seeds + "/bomb.jpeg")) {
        fprintf(stderr, "%s: cannot write bomb.jpeg\n", argv[0]);
        return 1;
    }
    for (int i = 3; i < argc; i++) {
        std::string name = argv[i];
        name = name.substr(name.rfind('/') + 1);
        std::ifstream in(argv[i], std::ios::binary);
        std::ofstream out(seeds + "/" + name, std::ios::binary);
        if (!in || !(out << in.rdbuf())) {
            fprintf(stderr, "%s: cannot copy %s\n", argv[0], argv[i]);
            return 1;
        }
    }
    return 0;
}
