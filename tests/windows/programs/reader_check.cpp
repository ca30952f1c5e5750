// Prints, for each picture file named on the command line, one line: the file's name, the
// kinds whose signature check in SDL_image.dll takes it (IMG_isGIF, ...), and whether IMG_Load
// gives a surface. A reader left out of the DLL at configure time checks nothing, so its kind
// never appears.
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>

typedef int (*Check)(SDL_RWops*);

static const struct {
    const char* kind;
    Check check;
} checks[] = {
    {"PNG", IMG_isPNG}, {"JPG", IMG_isJPG}, {"BMP", IMG_isBMP}, {"GIF", IMG_isGIF},
    {"LBM", IMG_isLBM}, {"PCX", IMG_isPCX}, {"PNM", IMG_isPNM}, {"XCF", IMG_isXCF},
    {"XPM", IMG_isXPM}, {"XV", IMG_isXV},   {"TIF", IMG_isTIF}, {"WEBP", IMG_isWEBP},
};

int main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        SDL_RWops* file = SDL_RWFromFile(argv[i], "rb");
        if (file == NULL) {
            printf("%s: cannot open\n", argv[i]);
            continue;
        }
        printf("%s:", argv[i]);
        for (size_t c = 0; c < sizeof checks / sizeof checks[0]; c++) {
            if (checks[c].check(file)) {
                printf(" %s", checks[c].kind);
            }
        }
        SDL_RWclose(file);
        printf(" |");
        // Only files whose kinds the DLL keeps are decoded: the others' readers are absent.
        SDL_Surface* surface = IMG_Load(argv[i]);
        printf(" %s\n", surface != NULL ? "decoded" : "none");
        if (surface != NULL) {
            SDL_FreeSurface(surface);
        }
    }
    return 0;
}
