// Frame presentation and input: tarnSwapBuffer, tarnWaitEvents, key state and the four callback
// slots.
#include "tarn_internal.h"

#include <stdio.h>

static TarnKeyCallback tarn_keyCallback = NULL;
static TarnKeyEventCallback tarn_keyEventCallback = NULL;
static TarnMouseButtonCallback tarn_mouseButtonCallback = NULL;
static TarnMouseMotionCallback tarn_mouseMotionCallback = NULL;

// Set while events are dispatched to the callbacks: a frame or a wait begun inside a callback
// would drain the queue inside its own drain, handing later events over before earlier ones.
static bool tarn_dispatching = false;
// Whether the last tarnSwapBuffer dispatched any key or mouse event: the program's state may
// have changed after that frame was drawn, so tarnWaitEvents lets it draw again at once.
static bool tarn_inputDrained = false;

// Ends the process through tarnCriticalError with one line naming call, made from inside a
// callback where it cannot run.
[[noreturn]] static void tarn_calledFromCallback(const char* call) {
    tarnCriticalError("%s was called from inside a callback: the callbacks run inside "
                      "tarnSwapBuffer and tarnWaitEvents, so call it from the frame loop\n",
                      call);
}

// Ends the process through the misuse line when call has no window, or is made from a callback.
static void tarn_checkFrameCall(const char* call) {
    tarn_needWindow(call);
    if (tarn_dispatching) {
        tarn_calledFromCallback(call);
    }
}

// Ends the process when a watched signal was noted: what stdio holds goes out before SDL shuts
// down (which waits for the window system), then the process ends as that signal did.
static void tarn_endIfSignalled() {
    int pending = tarn_platformPendingSignal();
    if (pending != 0) {
        fflush(stdout);
        fflush(stderr);
        tarn_platformSignalsSdlQuitting();
        SDL_Quit();
        tarn_platformEndBySignal(pending);
    }
}

// Dispatches event when it is a keyboard or mouse event (SDL_QUIT and window events are dropped,
// so closing the window does not end the program); tells whether it was one.
static bool tarn_dispatchEvent(SDL_Event* event, const char* call) {
    if (event->type < SDL_KEYDOWN || event->type > SDL_MOUSEBUTTONUP) {
        return false;
    }
    tarn_dispatching = true;
    tarnHandleEvent(event);
    tarn_dispatching = false;
    // A callback that called tarnQuit took the window: nothing is left to present or wait for.
    tarn_needWindow(call);
    return true;
}

// Dispatches first, if given, and every event after it in the queue, as one drain of the
// queue; tells whether any was a keyboard or mouse event.
static bool tarn_drainEvents(SDL_Event* first, const char* call) {
    bool input = false;
    SDL_Event event;
    tarn_beginKeyDrain();
    if (first != NULL) {
        input = tarn_dispatchEvent(first, call);
    }
    while (tarn_platformPollEvent(&event)) {
        input = tarn_dispatchEvent(&event, call) || input;
    }
    tarn_endKeyDrain();
    return input;
}

void tarnSwapBuffer() {
    tarn_checkFrameCall("tarnSwapBuffer");
    tarn_endIfSignalled();

    tarn_inputDrained = tarn_drainEvents(NULL, "tarnSwapBuffer");

    SDL_GL_SwapBuffers();

    GLenum error = glGetError();
    if (error != GL_NO_ERROR) {
        tarn_reportGlError(error);
    }
    tarn_platformSignalsFramePresented();
    tarn_platformEndFrame();
}

void tarnWaitEvents(int timeoutMs) {
    tarn_checkFrameCall("tarnWaitEvents");
    tarn_endIfSignalled();
    if (tarn_inputDrained) {
        tarn_inputDrained = false;
        return; // the last frame was drawn before its own events were dispatched
    }
    Uint32 start = SDL_GetTicks();
    SDL_Event first;
    while (!tarn_platformPollEvent(&first)) {
        int left = -1;
        if (timeoutMs >= 0) {
            left = timeoutMs - (int)(SDL_GetTicks() - start);
            if (left <= 0) {
                return;
            }
        }
        tarn_platformWaitForEvents(left);
        tarn_endIfSignalled();
    }
    tarn_drainEvents(&first, "tarnWaitEvents");
    tarn_endIfSignalled();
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

// The registrations need the window: the motion callback's cursor is the window's, and a
// callback registered before it or after tarnQuit would never be called.
void tarnSetKeyCallback(TarnKeyCallback callback) {
    tarn_needWindow("tarnSetKeyCallback");
    tarn_keyCallback = callback;
}

void tarnSetKeyEventCallback(TarnKeyEventCallback callback) {
    tarn_needWindow("tarnSetKeyEventCallback");
    tarn_keyEventCallback = callback;
}

void tarnSetMouseButtonCallback(TarnMouseButtonCallback callback) {
    tarn_needWindow("tarnSetMouseButtonCallback");
    tarn_mouseButtonCallback = callback;
}

void tarnSetMouseMotionCallback(TarnMouseMotionCallback callback) {
    tarn_needWindow("tarnSetMouseMotionCallback");
    SDL_ShowCursor(callback != NULL ? SDL_DISABLE : SDL_ENABLE);
    tarn_mouseMotionCallback = callback;
}
