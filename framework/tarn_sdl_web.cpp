// The browser's side of the platform seam (tarn_internal.h) where emscripten's SDL and GL are
// made to answer as the desktops' do: the video mode, the error text, the key state and key
// events, the clamp wrap mode and mipmaps. tarn_platform_web.cpp holds the rest.
#include "tarn_internal.h"

#include <emscripten/html5.h>

// The browser's own failure of the video mode, or null.
static const char* tarn_webVideoError = NULL;

// Emscripten's SDL makes the screen surface even when the browser refuses a WebGL context, and
// the program's first GL call would then fail in the page's script; failing here lets
// tarnCreateWindow show its error as usual.
SDL_Surface* tarn_platformSetVideoMode(int width, int height, Uint32 flags) {
    tarn_webVideoError = NULL;
    SDL_Surface* screen = SDL_SetVideoMode(width, height, 0, flags);
    if (screen != NULL && (flags & SDL_OPENGL) != 0 &&
        emscripten_webgl_get_current_context() == 0) {
        tarn_webVideoError = "this browser gives no WebGL context";
        return NULL;
    }
    return screen;
}

// Emscripten's SDL_SetError keeps nothing: the browser's own failure comes first.
const char* tarn_platformErrorText() {
    return tarn_webVideoError != NULL ? tarn_webVideoError : SDL_GetError();
}

// Emscripten's SDL 1.2 layer has SDL_GetKeyState but neither declares it nor sets the length
// that every key is checked against; SDL_GetKeyboardState gives the same array and the length.
Uint8* tarn_platformKeyState(int* count) {
    return SDL_GetKeyboardState(count);
}

// For a key that gives no character, emscripten puts the key's symbol where the character goes.
int tarn_platformPollEvent(SDL_Event* event) {
    int got = SDL_PollEvent(event);
    if (got && (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP)) {
        SDL_Keysym* keysym = &event->key.keysym;
        // Keys without a character are the symbols that carry the scancode mask.
        if ((keysym->sym & SDLK_SCANCODE_MASK) != 0 && keysym->unicode == (Uint32)keysym->sym) {
            keysym->unicode = 0;
        }
    }
    return got;
}

// WebGL has no GL_CLAMP and rejects it (GL_INVALID_ENUM, reported after every frame). Inside
// [0, 1] the two modes sample the same texels, except that a linear minification within half a
// texel of the edge blends in the border colour under GL_CLAMP and the edge texel here.
GLint tarn_platformClampWrap() {
    return GL_CLAMP_TO_EDGE;
}

// WebGL has the core glGenerateMipmap and no extension's.
bool tarn_platformHasMipmaps() {
    return true;
}

void tarn_platformGenerateMipmaps() {
    glGenerateMipmap(GL_TEXTURE_2D);
}
