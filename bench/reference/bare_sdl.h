// The SDL 1.2 start-up and end of frame that a program written on SDL directly makes: the same
// window, context attributes, caption, key repeat and Unicode setting as tarnCreateWindow, and
// an event drain and buffer swap per frame. The bare reference loops include this and nothing
// of tarn, so that they measure SDL and the GL calls alone.
#ifndef TARN_BENCH_BARE_SDL_H
#define TARN_BENCH_BARE_SDL_H

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

// Opens a 640 x 480 double-buffered OpenGL window with the given caption, or ends the process.
static inline void bareOpenWindow(const char* caption) {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(640, 480, 0, SDL_OPENGL) == NULL) {
        fprintf(stderr, "SDL_SetVideoMode: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_WM_SetCaption(caption, NULL);
    SDL_EnableKeyRepeat(500, 30);
    SDL_EnableUNICODE(1);
}

// Tells whether Escape was held when the last bareEndFrame drained the events.
static inline bool bareEscapeHeld() {
    return SDL_GetKeyState(NULL)[SDLK_ESCAPE] != 0;
}

// Drains the event queue and presents the back buffer.
static inline void bareEndFrame() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    SDL_GL_SwapBuffers();
}

#endif
