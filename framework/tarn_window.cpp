// Window and context lifecycle: tarnCreateWindow, tarnQuit and the fatal-error path.
#include "tarn_internal.h"

#include <stdio.h>
#include <stdlib.h>

// Copies SDL's error text, shuts the video subsystem down and reports the failure. Shutting down
// matters when SDL fell back to a terminal driver (no X display): that driver switches the
// terminal to a screen of its own, and only its shutdown gives the user's screen back.
[[noreturn]] static void tarn_videoFailed() {
    char text[512];
    snprintf(text, sizeof text, "%s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    tarnCriticalError("Window creation failed: %s\n", text);
}

void tarnCreateWindow(const char* caption, int width, int height, bool fullscreen) {
#if defined(TARN_HAVE_X11) && !defined(__APPLE__)
    // Here only SDL's X11 driver offers OpenGL. Without it SDL would fall back to a terminal
    // driver that takes over the screen and writes to standard output, only to fail at the
    // video mode; asking for X11 makes a missing display fail cleanly in SDL_Init. A driver
    // the user chose is left alone.
    if (getenv("SDL_VIDEODRIVER") == NULL) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
#endif
    // Before SDL_Init: SDL installs handlers of its own for SIGINT and SIGTERM, which turn them
    // into a quit request that the frame loop drops, only where it finds the default action.
    tarn_watchSignals();
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        tarnCriticalError("Window creation failed: %s\n", SDL_GetError());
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

    if (SDL_SetVideoMode(width, height, 0, flags) == NULL) {
        tarn_videoFailed();
    }

    SDL_WM_SetCaption(caption, NULL);
    SDL_EnableKeyRepeat(500, 30);
    SDL_EnableUNICODE(1);

    const char* glewFailure = tarn_initGlew();
    if (glewFailure != NULL) {
        tarnCriticalError("%s\n", glewFailure);
    }

    // SDL learns which keys are already held only when it gathers the window system's events.
    // Gathering once here lets the first Escape test see a key held since start-up; the events
    // stay queued, and the first tarnSwapBuffer dispatches them as usual.
    SDL_PumpEvents();
}

void tarnQuit() {
    SDL_Quit();
    // From here a signal takes its default action; one that came after the last frame still
    // ends the process as that signal.
    tarn_unwatchSignals();
    int pending = tarn_pendingSignal();
    if (pending != 0) {
        tarn_endBySignal(pending);
    }
}

void tarnCriticalError(const char* format, const char* argument) {
    char message[1024];
    snprintf(message, sizeof message, format, argument);
    // The process ends here anyway: an interrupt while the box waits ends it at once.
    tarn_unwatchSignals();
    tarn_showMessageBox("TARN encountered a critical_error:", message);
    exit(1);
}
