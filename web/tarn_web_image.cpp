// Web build: IMG_LoadTyped_RW, which emscripten's SDL_image declares but does not provide. Its
// IMG_Load_RW finds the picture the page decoded under the stream's file name, which tells the
// type as well.
#define TARN_WEB_LAYER
#include "tarn_web.h"

#include <SDL_image.h>

SDL_Surface* tarn_webLoadTyped_RW(SDL_RWops* source, int freeSource, char* type) {
    (void)type;
    return IMG_Load_RW(source, freeSource);
}
