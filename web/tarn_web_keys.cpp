// Web build: SDL_GetKeyState with its length. Emscripten's SDL 1.2 layer has the function but
// neither declares it nor sets the length it is asked for, which the framework checks every
// key against; its SDL_GetKeyboardState gives the same array and sets the length.
#define TARN_WEB_LAYER
#include "tarn_web.h"

Uint8* tarn_webGetKeyState(int* numkeys) {
    return SDL_GetKeyboardState(numkeys);
}
