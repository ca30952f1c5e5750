// Frame presentation and input: tarnSwapBuffer, key state and the four callback slots.
#include "tarn_internal.h"

#include <stdio.h>

static TarnKeyCallback tarn_keyCallback = NULL;
static TarnKeyEventCallback tarn_keyEventCallback = NULL;
static TarnMouseButtonCallback tarn_mouseButtonCallback = NULL;
static TarnMouseMotionCallback tarn_mouseMotionCallback = NULL;

void tarnSwapBuffer() {
    if (!tarn_hasWindow()) {
        tarn_noWindow("tarnSwapBuffer");
    }
    // A watched signal since the last frame: what stdio holds goes out before SDL shuts down
    // (which waits for the window system), then the process ends as that signal did.
    int pending = tarn_pendingSignal();
    if (pending != 0) {
        fflush(stdout);
        fflush(stderr);
        SDL_Quit();
        tarn_endBySignal(pending);
    }

    SDL_Event event;
    tarn_beginKeyDrain();
    while (tarn_platformPollEvent(&event)) {
        // Keyboard and mouse events only; SDL_QUIT and window events are dropped, so closing
        // the window does not end the program.
        if (event.type >= SDL_KEYDOWN && event.type <= SDL_MOUSEBUTTONUP) {
            tarnHandleEvent(&event);
            // A callback that called tarnQuit took the window: nothing is left to present.
            if (!tarn_hasWindow()) {
                tarn_noWindow("tarnSwapBuffer");
            }
        }
    }
    tarn_endKeyDrain();

    SDL_GL_SwapBuffers();

    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        tarn_reportGlError(error);
    }
    tarn_signalsFramePresented();
    tarn_platformEndFrame();
}

void tarnHandleEvent(SDL_Event* event) {
    if (tarn_mouseButtonCallback != NULL &&
        (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP)) {
        tarn_mouseButtonCallback(event->button.button, event->button.state, event->button.x,
                                 event->button.y);
    }
    if (tarn_mouseMotionCallback != NULL && event->type == SDL_MOUSEMOTION) {
        tarn_mouseMotionCallback(event->motion.xrel, event->motion.yrel);
    }
    if (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) {
        TarnKeyAction action = tarn_noteKeyEvent(&event->key);
        // A release gives no character on any platform (the browser's SDL repeats the key's).
        Uint16 unicode = action == TARN_KEY_RELEASE ? 0 : (Uint16)event->key.keysym.unicode;
        if (tarn_keyEventCallback != NULL) {
            tarn_keyEventCallback(event->key.keysym.sym, action, (SDLMod)event->key.keysym.mod,
                                  unicode);
            if (tarn_keyCallback != NULL && !tarn_hasWindow()) {
                return; // it called tarnQuit: SDL has no key names left to give
            }
        }
        if (tarn_keyCallback != NULL) {
            const char* name = SDL_GetKeyName(event->key.keysym.sym);
            tarn_keyCallback(event->key.keysym.sym, unicode, name);
        }
    }
}

bool tarnIsKeyDown(SDLKey key) {
    if (!tarn_hasWindow()) {
        return false; // as for a key that is not held: SDL keeps no key state then
    }
    // Any int can arrive as an SDLKey: answer false for one outside SDL's array.
    int count = 0;
    Uint8* keys = tarn_platformKeyState(&count);
    if ((int)key < 0 || (int)key >= count) {
        return false;
    }
    return keys[key] != 0;
}

void tarnSetKeyCallback(TarnKeyCallback callback) {
    tarn_keyCallback = callback;
}

void tarnSetKeyEventCallback(TarnKeyEventCallback callback) {
    tarn_keyEventCallback = callback;
}

void tarnSetMouseButtonCallback(TarnMouseButtonCallback callback) {
    tarn_mouseButtonCallback = callback;
}

void tarnSetMouseMotionCallback(TarnMouseMotionCallback callback) {
    SDL_ShowCursor(callback != NULL ? SDL_DISABLE : SDL_ENABLE);
    tarn_mouseMotionCallback = callback;
}
