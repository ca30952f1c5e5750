// Picture files in the browser: the pictures are packed into the page's data and decoded by name
// before main starts, so the stream must carry the name (SDL_RWFromFile) for emscripten's
// IMG_Load_RW to find the decoded picture. The page's files are the build's own, so there is no
// FIFO or device to refuse, and no bytes for tarn to read: the header stays unread.
#include "tarn_internal.h"

#include <SDL_image.h>

SDL_Surface* tarn_platformLoadPictureSurface(const char* file, TarnPictureLoad* load) {
    (void)load;
    SDL_RWops* source = SDL_RWFromFile(file, "rb");
    if (source == NULL) {
        // Emscripten's streams are numbers, handed out from 0 again once the last is closed, and
        // stream 0 reads as null: it is kept open, and the next one taken (a second picture
        // failed with "unknown SDL-emscripten error" otherwise).
        source = SDL_RWFromFile(file, "rb");
    }
    if (source == NULL) {
        return NULL;
    }
    // Emscripten's IMG_Load_RW finds the picture by the stream's file name, which also tells
    // its type (its SDL_image has no IMG_LoadTyped_RW).
    return IMG_Load_RW(source, 1);
}
