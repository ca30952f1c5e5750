// Window and context lifecycle: tarnCreateWindow, tarnQuit and the fatal-error path.
#include "tarn_internal.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>

// Set once tarnCreateWindow has everything ready, cleared by tarnQuit: the operations that need
// a window test it, so that a call out of order ends with a line rather than a crash.
static bool tarn_windowOpen = false;
// Set by the first call of tarnCreateWindow, never cleared: a program opens one window, once.
static bool tarn_windowMade = false;

// Copies the reason (SDL's error text), shuts the video subsystem down and reports the failure.
// Shutting down matters when SDL fell back to a terminal driver (no X display): that driver
// switches the terminal to a screen of its own, and only its shutdown gives the user's screen back.
[[noreturn]] static void tarn_videoFailed(const char* reason) {
    char text[512];
    snprintf(text, sizeof text, "%s", reason);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    tarnCriticalError("Window creation failed: %s\n", text);
}

void tarnCreateWindow(const char* caption, int width, int height, bool fullscreen) {
    // A second call would set a new video mode under the first window's context (or start SDL
    // again after tarnQuit, with the signals no longer watched): it ends here, with its line.
    if (tarn_windowMade) {
        tarnCriticalError("%s\n", "tarnCreateWindow was called before: a program opens its one "
                                  "window once, and after tarnQuit it only returns from main");
    }
    tarn_windowMade = true;
    tarn_platformPrepareWindow();
    // Before SDL_Init: SDL installs handlers of its own only where it finds the default action,
    // for SIGINT and SIGTERM a quit request that the frame loop drops, for SIGQUIT a crash
    // handler that calls SDL_Quit inside the handler.
    tarn_platformWatchSignals();
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        tarnCriticalError("Window creation failed: %s\n", tarn_platformErrorText());
    }

    Uint32 flags = SDL_OPENGL;
    if (fullscreen) {
        flags |= SDL_FULLSCREEN;
    }

    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    const char* sizeFault = tarn_platformWindowSizeFault(width, height);
    if (sizeFault != NULL) {
        tarn_videoFailed(sizeFault);
    }
    if (tarn_platformSetVideoMode(width, height, flags) == NULL) {
        tarn_videoFailed(tarn_platformErrorText());
    }

    SDL_WM_SetCaption(caption, NULL);
    SDL_EnableKeyRepeat(500, 30);
    SDL_EnableUNICODE(1);

    const char* glewFailure = tarn_initGlew();
    if (glewFailure != NULL) {
        tarnCriticalError("%s\n", glewFailure);
    }
    tarn_startGlDebug(); // TARN_GL_DEBUG: read here once; nothing of the mode runs without it

    // SDL learns which keys are already held only when it gathers the window system's events.
    // Gathering once here lets the first Escape test see a key held since start-up; the events
    // stay queued, and the first tarnSwapBuffer dispatches them as usual.
    SDL_PumpEvents();
    tarn_windowOpen = true;
}

bool tarn_hasWindow() {
    return tarn_windowOpen;
}

void tarn_needWindow(const char* call) {
    if (!tarn_windowOpen) {
        tarnCriticalError("%s needs a window: call it between tarnCreateWindow and tarnQuit\n",
                          call);
    }
}

void tarnQuit() {
    tarn_windowOpen = false;
    tarn_platformSignalsSdlQuitting();
    tarn_endGlDebug();
    SDL_Quit();
    // From here a signal takes its default action; one that came after the last frame still
    // ends the process as that signal.
    tarn_platformUnwatchSignals();
    int pending = tarn_platformPendingSignal();
    if (pending != 0) {
        tarn_platformEndBySignal(pending);
    }
}

// Formats the message into a new block of its own length; null when there is no memory for it.
static char* tarn_formatMessage(const char* format, ...) TARN_PRINTF(1, 2);
static char* tarn_formatMessage(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = vsnprintf(NULL, 0, format, arguments);
    va_end(arguments);
    char* message = length >= 0 ? (char*)malloc((size_t)length + 1) : NULL;
    if (message != NULL) {
        va_start(arguments, format);
        vsnprintf(message, (size_t)length + 1, format, arguments);
        va_end(arguments);
    }
    return message;
}

// The name in parentheses: the function itself, not the checking macro of tarn.h.
void(tarnCriticalError)(const char* format, const char* argument) {
    // The whole message, however long; without memory for it, as much as a fixed block holds.
    char fallback[1024];
    char* message = tarn_formatMessage(format, argument);
    if (message == NULL) {
        snprintf(fallback, sizeof fallback, format, argument);
    }
    // The process ends here anyway: an interrupt while the box waits ends it at once, so what
    // the program wrote to standard output goes out first.
    tarn_platformUnwatchSignals();
    fflush(stdout);
    tarn_showMessageBox("TARN encountered a critical_error:", message != NULL ? message : fallback);
    exit(1);
}
