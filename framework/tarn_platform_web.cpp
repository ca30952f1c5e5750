// The browser: what differs there from the other platforms (tarn_internal.h). The end of each
// frame: the browser shows what was drawn only once the program yields to it, so tarnSwapBuffer
// waits here (through ASYNCIFY) for the next animation frame, and each pass of a program's loop
// is one displayed frame. The page can ask for one frame to be kept (Module.tarnHoldFrame = N):
// its pixels go to Module.tarnHeldFrame and no later animation frame is granted, so the program
// stays on that frame.
#include "tarn_internal.h"

#include <emscripten.h>
#include <stdlib.h>

void tarn_platformPrepareWindow() {}

// SDL_SetVideoMode itself fails on a size the system cannot make.
const char* tarn_platformWindowSizeFault(int, int) {
    return NULL;
}

// The page's side, in JavaScript (kept out of clang-format, which would break it).
// clang-format off

// Counts the frame and returns the frame to hold (-1: none).
EM_JS(int, tarn_pageCountFrame, (), {
    var frame = Module.tarnFrames || 0;
    Module.tarnFrames = frame + 1;
    if (frame === 0) {
        Module.tarnFirstFrameTime = performance.now();
        if (Module.tarnOnFirstFrame) Module.tarnOnFirstFrame();
    }
    if (Module.tarnFrameTimes) Module.tarnFrameTimes.push(performance.now());
    return Module.tarnHoldFrame === frame ? frame : -1;
});

// Hands the held frame's RGBA rows (bottom row first, as GL reads them) to the page.
EM_JS(void, tarn_pageStoreFrame, (const unsigned char* pixels, int width, int height), {
    Module.tarnHeldFrame = {
        width: width, height: height, rgba: HEAPU8.slice(pixels, pixels + width * height * 4)
    };
});

// Resolves at the browser's next animation frame, or never once a frame is held.
EM_ASYNC_JS(void, tarn_pageAwaitAnimationFrame, (int hold), {
    await new Promise(function(resolve) {
        if (hold < 0) requestAnimationFrame(function() { resolve(); });
    });
});

// clang-format on

// Counts the frame, keeps it when the page asked for it, and waits for the next animation frame.
void tarn_platformEndFrame() {
    int hold = tarn_pageCountFrame();
    if (hold >= 0) {
        // The drawing buffer still holds the frame: the browser has not composited it yet.
        SDL_Surface* screen = SDL_GetVideoSurface();
        int width = screen != NULL ? screen->w : 0, height = screen != NULL ? screen->h : 0;
        unsigned char* pixels = (unsigned char*)malloc((size_t)width * height * 4);
        if (pixels != NULL) {
            glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
            tarn_pageStoreFrame(pixels, width, height);
            free(pixels);
        }
    }
    tarn_pageAwaitAnimationFrame(hold);
}

// Yields to the browser for 16 ms at most, about one animation frame: the page's own events
// reach SDL's queue only while the program is yielded.
void tarn_platformWaitForEvents(int milliseconds) {
    emscripten_sleep(milliseconds >= 0 && milliseconds < 16 ? (unsigned)milliseconds : 16);
}

// The browser's loader hands over its pixels already read and its canvas released: locking the
// surface again would fail in the page's script.
void tarn_platformLockDecodedSurface(SDL_Surface*) {}

void tarn_platformUnlockDecodedSurface(SDL_Surface*) {}
