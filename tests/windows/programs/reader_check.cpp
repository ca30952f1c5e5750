// Prints, for each picture file named on the command line, one line: the file's name, the
// kinds whose signature check in SDL_image.dll takes it (IMG_isICO, IMG_isCUR, IMG_isBMP, ...:
// every check SDL_image has), the readers that make a surface of it when each is called on it
// directly (IMG_LoadICO_RW, ...: every reader but TGA's, which has no check and takes nearly any
// bytes), and whether IMG_Load gives a surface. A reader left out of the DLL checks and makes
// nothing, so its kind never appears.
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>

typedef int (*Check)(SDL_RWops*);
typedef SDL_Surface* (*Reader)(SDL_RWops*);

static const struct {
    const char* kind;
    Check check;
    Reader reader;
} kinds[] = {
    {"ICO", IMG_isICO, IMG_LoadICO_RW}, {"CUR", IMG_isCUR, IMG_LoadCUR_RW},
    {"BMP", IMG_isBMP, IMG_LoadBMP_RW}, {"GIF", IMG_isGIF, IMG_LoadGIF_RW},
    {"JPG", IMG_isJPG, IMG_LoadJPG_RW}, {"LBM", IMG_isLBM, IMG_LoadLBM_RW},
    {"PCX", IMG_isPCX, IMG_LoadPCX_RW}, {"PNG", IMG_isPNG, IMG_LoadPNG_RW},
    {"PNM", IMG_isPNM, IMG_LoadPNM_RW}, {"TIF", IMG_isTIF, IMG_LoadTIF_RW},
    {"XCF", IMG_isXCF, IMG_LoadXCF_RW}, {"XPM", IMG_isXPM, IMG_LoadXPM_RW},
    {"XV", IMG_isXV, IMG_LoadXV_RW},    {"WEBP", IMG_isWEBP, IMG_LoadWEBP_RW},
};
static const size_t kindCount = sizeof kinds / sizeof kinds[0];

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        SDL_RWops* file = SDL_RWFromFile(argv[i], "rb");
        if (file == NULL) {
            printf("%s: cannot open\n", argv[i]);
            continue;
        }
        printf("%s:", argv[i]);
        for (size_t k = 0; k < kindCount; k++) {
            if (kinds[k].check(file)) {
                printf(" %s", kinds[k].kind);
            }
        }
        printf(" |");
        for (size_t k = 0; k < kindCount; k++) {
            SDL_RWseek(file, 0, RW_SEEK_SET);
            SDL_Surface* surface = kinds[k].reader(file);
            if (surface != NULL) {
                printf(" %s", kinds[k].kind);
                SDL_FreeSurface(surface);
            }
        }
        SDL_RWclose(file);
        printf(" |");
        SDL_Surface* surface = IMG_Load(argv[i]);
        printf(" %s\n", surface != NULL ? "decoded" : "none");
        if (surface != NULL) {
            SDL_FreeSurface(surface);
        }
    }
    return 0;
}
