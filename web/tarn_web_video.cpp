// Web build: SDL_SetVideoMode that fails without WebGL. Emscripten's SDL makes the screen
// surface even when the browser refuses the context, and the program's first GL call then
// fails in the page's script; failing here lets tarnCreateWindow show its error as usual.
#define TARN_WEB_LAYER
#include "tarn_web.h"

#include <emscripten/html5.h>

// The web layer's own error, or null.
static const char* tarn_webError = NULL;

const char* tarn_webGetError(void) {
    return tarn_webError != NULL ? tarn_webError : SDL_GetError();
}

SDL_Surface* tarn_webSetVideoMode(int width, int height, int bitsPerPixel, Uint32 flags) {
    tarn_webError = NULL;
    SDL_Surface* screen = SDL_SetVideoMode(width, height, bitsPerPixel, flags);
    if (screen != NULL && (flags & SDL_OPENGL) != 0 &&
        emscripten_webgl_get_current_context() == 0) {
        tarn_webError = "this browser gives no WebGL context";
        return NULL;
    }
    return screen;
}
