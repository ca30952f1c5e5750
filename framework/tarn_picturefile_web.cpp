// Opening picture files in the browser: the pictures are packed into the page's data and
// decoded by name before main starts, so the stream must carry the name (SDL_RWFromFile) for
// emscripten's IMG_Load_RW to find the decoded picture. The page's files are the build's own,
// so there is no FIFO or device to refuse.
#include "tarn_internal.h"

SDL_RWops* tarn_openPictureFile(const char* file) {
    return SDL_RWFromFile(file, "rb");
}
