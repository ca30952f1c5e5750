// The desktops' side of the platform seam (tarn_internal.h) where it is SDL's and GLEW's own
// calls unchanged: the video mode, SDL's error text, its key state and events, the short sleep
// between two looks at its queue, OpenGL 1.1's clamp and GLEW's mipmap entry points. The X11 and
// Windows file sets both take this file (and tarn_surface_lock.cpp); the browser has its own bodies
// (tarn_platform_web.cpp).
#include "tarn_internal.h"

SDL_Surface* tarn_platformSetVideoMode(int width, int height, Uint32 flags) {
    return SDL_SetVideoMode(width, height, 0, flags);
}

const char* tarn_platformErrorText() {
    return SDL_GetError();
}

Uint8* tarn_platformKeyState(int* count) {
    return SDL_GetKeyState(count);
}

int tarn_platformPollEvent(SDL_Event* event) {
    return SDL_PollEvent(event);
}

void tarn_sleepBeforeNextLook(int milliseconds) {
    SDL_Delay(milliseconds >= 0 && milliseconds < 10 ? (Uint32)milliseconds : 10);
}

GLint tarn_platformClampWrap() {
    return GL_CLAMP;
}

// glGenerateMipmapEXT, or the core glGenerateMipmap when only that is offered.
bool tarn_platformHasMipmaps() {
    return glGenerateMipmapEXT != NULL || glGenerateMipmap != NULL;
}

void tarn_platformGenerateMipmaps() {
    if (glGenerateMipmapEXT != NULL) {
        glGenerateMipmapEXT(GL_TEXTURE_2D);
    } else {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}
