// The desktops' side of the platform seam (tarn_internal.h) where it is SDL's and GLEW's own
// calls unchanged: the video mode and the limits of the SDL 1.2 loaded, SDL's error text, its key
// state and events, the short sleep between two looks at its queue, OpenGL 1.1's clamp and
// GLEW's mipmap entry points. The X11 and Windows file sets both take this file (and
// tarn_surface_lock.cpp); the browser has its own bodies
// (tarn_platform_web.cpp).
#include "tarn_internal.h"

#include <stdio.h>
#include <string.h>

SDL_Surface* tarn_platformSetVideoMode(int width, int height, Uint32 flags) {
    return SDL_SetVideoMode(width, height, 0, flags);
}

// SDL_Linked_Version's patch level from which the library is sdl12-compat (1.2.50 on), not the
// classic SDL 1.2 (1.2.15 the last).
static const int tarn_firstCompatPatch = 50;
// sdl12-compat makes its window with SDL 2, which refuses one over 16384 pixels either way.
static const int tarn_largestCompatWindow = 16384;

// The classic SDL 1.2 computes a window's pitch (its width in bytes at the display's depth,
// padded to 4) as it sets the mode and fails with "A scanline is too wide" past 65535 bytes:
// 16383 pixels at 32 bits per pixel, 21844 at 24, 32766 at 16.
static const long tarn_windowRowLimit = 65535;

static const char* tarn_classicWindowSizeFault(int width, int height) {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info == NULL || info->vfmt == NULL || info->vfmt->BytesPerPixel == 0 || width <= 0) {
        return NULL;
    }
    int bytesPerPixel = info->vfmt->BytesPerPixel;
    long long rowBytes = ((long long)width * bytesPerPixel + 3) / 4 * 4;
    if (rowBytes <= tarn_windowRowLimit) {
        return NULL;
    }
    static char sentence[256];
    snprintf(sentence, sizeof sentence,
             "%d x %d is wider than SDL 1.2 makes a window at the display's %d bits per pixel: a "
             "row of %lld bytes, over the %ld bytes a row holds (%ld pixels wide at most)",
             width, height, info->vfmt->BitsPerPixel, rowBytes, tarn_windowRowLimit,
             (tarn_windowRowLimit / 4 * 4) / bytesPerPixel);
    return sentence;
}

const char* tarn_sdlWindowSizeFault(int width, int height) {
    const SDL_version* linked = SDL_Linked_Version();
    if (linked->major != 1 || linked->minor != 2 || linked->patch < tarn_firstCompatPatch) {
        return tarn_classicWindowSizeFault(width, height);
    }
    if (width <= tarn_largestCompatWindow && height <= tarn_largestCompatWindow) {
        return NULL;
    }
    static char sentence[160];
    snprintf(sentence, sizeof sentence,
             "%d x %d is larger than sdl12-compat makes a window (%d x %d at most)", width, height,
             tarn_largestCompatWindow, tarn_largestCompatWindow);
    return sentence;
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

void tarn_sdlPushWake() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_Event wake;
        memset(&wake, 0, sizeof wake);
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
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
