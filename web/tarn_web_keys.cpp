// Web build: SDL_GetKeyState with its length, and key events with the desktop's characters.
// Emscripten's SDL 1.2 layer has SDL_GetKeyState but neither declares it nor sets the length it
// is asked for, which the framework checks every key against; its SDL_GetKeyboardState gives
// the same array and sets the length. For a key that gives no character it puts the key's
// symbol where the character goes.
#define TARN_WEB_LAYER
#include "tarn_web.h"

Uint8* tarn_webGetKeyState(int* numkeys) {
    return SDL_GetKeyboardState(numkeys);
}

int tarn_webPollEvent(SDL_Event* event) {
    int got = SDL_PollEvent(event);
    if (got && event != NULL && (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP)) {
        SDL_Keysym* keysym = &event->key.keysym;
        // Keys without a character are the symbols that carry the scancode mask.
        if ((keysym->sym & SDLK_SCANCODE_MASK) != 0 && keysym->unicode == (Uint32)keysym->sym) {
            keysym->unicode = 0;
        }
    }
    return got;
}
