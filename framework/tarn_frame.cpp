// Frame presentation and input: tarnSwapBuffer, key state and the three callback slots.
#include "tarn_internal.h"

#include <stdio.h>

static TarnKeyCallback tarn_keyCallback = NULL;
static TarnMouseButtonCallback tarn_mouseButtonCallback = NULL;
static TarnMouseMotionCallback tarn_mouseMotionCallback = NULL;

void tarnSwapBuffer() {
    // SIGINT or SIGTERM since the last frame: shut SDL down, then end as that signal did.
    int pending = tarn_pendingSignal();
    if (pending != 0) {
        SDL_Quit();
        tarn_endBySignal(pending);
    }

    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Keyboard and mouse events only; SDL_QUIT and window events are dropped, so closing
        // the window does not end the program.
        if (event.type >= SDL_KEYDOWN && event.type <= SDL_MOUSEBUTTONUP) {
            tarnHandleEvent(&event);
        }
    }

    SDL_GL_SwapBuffers();

    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        printf("tarnSwapBuffer reported an OpenGL Error: %i\n", (int)error);
    }
#if defined(__EMSCRIPTEN__)
    // The browser shows the frame only once the program yields to it.
    tarn_webEndFrame();
#endif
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
    if (tarn_keyCallback != NULL && (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP)) {
        const char* name = SDL_GetKeyName(event->key.keysym.sym);
        tarn_keyCallback(event->key.keysym.sym, event->key.keysym.unicode, name);
    }
}

bool tarnIsKeyDown(SDLKey key) {
    // Any int can arrive as an SDLKey: answer false for one outside SDL's array.
    int count = 0;
    Uint8* keys = SDL_GetKeyState(&count);
    if ((int)key < 0 || (int)key >= count) {
        return false;
    }
    return keys[key] != 0;
}

void tarnSetKeyCallback(TarnKeyCallback callback) {
    tarn_keyCallback = callback;
}

void tarnSetMouseButtonCallback(TarnMouseButtonCallback callback) {
    tarn_mouseButtonCallback = callback;
}

void tarnSetMouseMotionCallback(TarnMouseMotionCallback callback) {
    SDL_ShowCursor(callback != NULL ? SDL_DISABLE : SDL_ENABLE);
    tarn_mouseMotionCallback = callback;
}
