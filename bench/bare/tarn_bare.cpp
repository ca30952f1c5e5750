// tarn's calls done the plainest way on SDL 1.2, SDL_image and GLEW. A program's own main linked
// with this file instead of the tarn library is its bare loop: the same GL calls, with nothing of
// tarn's beyond them. Every public call of tarn.h is here (the build's bare_calls_check fails
// otherwise). With TARN_BARE_NO_GLEW, tarnCreateWindow skips glewInit and tarnLoadTexture builds
// no mipmaps (a mipmap filter ends the program), so that nothing here needs GLEW's library.
#include "tarn.h"

#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static TarnKeyCallback keyCallback = NULL;
static TarnKeyEventCallback keyEventCallback = NULL;
static TarnMouseButtonCallback buttonCallback = NULL;
static TarnMouseMotionCallback motionCallback = NULL;
static TarnImageResult lastImageResult = TARN_IMAGE_LOADED;
// The keys down as the events told, and those pressed (not repeated) in the last frame's events.
static bool keysDown[SDLK_LAST];
static bool keysPressed[SDLK_LAST];

// tarn's context attributes, in its order.
struct Attribute {
    SDL_GLattr attribute;
    int value;
};
static const Attribute ATTRIBUTES[] = {
    {SDL_GL_STENCIL_SIZE, 8}, {SDL_GL_RED_SIZE, 8},   {SDL_GL_GREEN_SIZE, 8},
    {SDL_GL_BLUE_SIZE, 8},    {SDL_GL_ALPHA_SIZE, 8}, {SDL_GL_DEPTH_SIZE, 24},
    {SDL_GL_DOUBLEBUFFER, 1},
};

// Prints the message and ends the process with status 1.
void(tarnCriticalError)(const char* format, const char* argument) {
    fprintf(stderr, format, argument);
    exit(1);
}

// Opens the window and its context with tarn's attributes, and initialises GLEW.
void tarnCreateWindow(const char* caption, int width, int height, bool fullscreen) {
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        tarnCriticalError("Window creation failed: %s\n", SDL_GetError());
    }
    for (const Attribute& a : ATTRIBUTES) {
        SDL_GL_SetAttribute(a.attribute, a.value);
    }
    Uint32 flags = SDL_OPENGL | (fullscreen ? SDL_FULLSCREEN : 0);
    if (SDL_SetVideoMode(width, height, 0, flags) == NULL) {
        tarnCriticalError("Window creation failed: %s\n", SDL_GetError());
    }
    SDL_WM_SetCaption(caption, NULL);
    SDL_EnableKeyRepeat(500, 30);
    SDL_EnableUNICODE(1);
#ifndef TARN_BARE_NO_GLEW
    GLenum result = glewInit();
    if (result != GLEW_OK) {
        tarnCriticalError("%s\n", (const char*)glewGetErrorString(result));
    }
#endif
}

// Shuts SDL down.
void tarnQuit(void) {
    SDL_Quit();
}

// Notes a key event's press, and hands it to the key event callback, then to the key callback.
static void handleKey(const SDL_KeyboardEvent& key) {
    SDLKey sym = key.keysym.sym;
    bool known = sym >= 0 && sym < SDLK_LAST;
    TarnKeyAction action = key.type == SDL_KEYUP    ? TARN_KEY_RELEASE
                           : known && keysDown[sym] ? TARN_KEY_REPEAT
                                                    : TARN_KEY_PRESS;
    if (known) {
        keysDown[sym] = action != TARN_KEY_RELEASE;
        keysPressed[sym] = keysPressed[sym] || action == TARN_KEY_PRESS;
    }
    Uint16 unicode = action == TARN_KEY_RELEASE ? 0 : key.keysym.unicode;
    if (keyEventCallback) {
        keyEventCallback(sym, action, key.keysym.mod, unicode);
    }
    if (keyCallback) {
        keyCallback(sym, unicode, SDL_GetKeyName(sym));
    }
}

// Whether the last tarnSwapBuffer handed a key or mouse event over.
static bool inputDrained = false;

// Hands every pending event to its callback; tells whether any was a key or mouse event.
static bool dispatchQueued() {
    memset(keysPressed, 0, sizeof keysPressed);
    bool input = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        input = input || (event.type >= SDL_KEYDOWN && event.type <= SDL_MOUSEBUTTONUP);
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            handleKey(event.key);
        } else if (buttonCallback &&
                   (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)) {
            buttonCallback(event.button.button, event.button.state, event.button.x, event.button.y);
        } else if (motionCallback && event.type == SDL_MOUSEMOTION) {
            motionCallback(event.motion.xrel, event.motion.yrel);
        }
    }
    return input;
}

// Hands every pending event to its callback, then presents the frame.
void tarnSwapBuffer(void) {
    inputDrained = dispatchQueued();
    SDL_GL_SwapBuffers();
}

// Returns at once after a frame that handed input over; otherwise looks at the queue every
// 10 ms until an event comes or the time-out passes, then hands the queue over.
void tarnWaitEvents(int timeoutMs) {
    if (inputDrained) {
        inputDrained = false;
        return;
    }
    Uint32 start = SDL_GetTicks();
    SDL_Event event;
    for (;;) {
        SDL_PumpEvents();
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) {
            dispatchQueued();
            return;
        }
        if (timeoutMs >= 0 && SDL_GetTicks() - start >= (Uint32)timeoutMs) {
            return;
        }
        SDL_Delay(10);
    }
}

// Tells whether the key is held, from SDL's key state.
bool tarnIsKeyDown(SDLKey key) {
    return SDL_GetKeyState(NULL)[key] != 0;
}

// Stores the key callback.
void tarnSetKeyCallback(TarnKeyCallback callback) {
    keyCallback = callback;
}

// Stores the key event callback.
void tarnSetKeyEventCallback(TarnKeyEventCallback callback) {
    keyEventCallback = callback;
}

// Tells whether the key was pressed in the last frame's events.
bool tarnWasKeyPressed(SDLKey key) {
    return key >= 0 && key < SDLK_LAST && keysPressed[key];
}

// Stores the mouse-button callback.
void tarnSetMouseButtonCallback(TarnMouseButtonCallback callback) {
    buttonCallback = callback;
}

// Stores the mouse-motion callback, hiding the cursor while one is set.
void tarnSetMouseMotionCallback(TarnMouseMotionCallback callback) {
    SDL_ShowCursor(callback ? SDL_DISABLE : SDL_ENABLE);
    motionCallback = callback;
}

// Decodes the file with IMG_Load and copies its rows into a new tightly packed block.
TarnImage* tarnLoadImage(const char* file) {
    SDL_Surface* surface = IMG_Load(file);
    if (surface == NULL) {
        printf("%s\n", SDL_GetError());
        exit(1);
    }
    int bytes = surface->format->BitsPerPixel / 8;
    size_t row = (size_t)surface->w * bytes;
    TarnImage* image = (TarnImage*)malloc(sizeof *image);
    unsigned char* pixels = (unsigned char*)malloc(row * surface->h);
    lastImageResult = bytes != 3 && bytes != 4          ? TARN_IMAGE_UNSUPPORTED
                      : image == NULL || pixels == NULL ? TARN_IMAGE_NO_MEMORY
                                                        : TARN_IMAGE_LOADED;
    if (lastImageResult == TARN_IMAGE_LOADED) {
        for (int y = 0; y < surface->h; y++) {
            memcpy(pixels + y * row, (unsigned char*)surface->pixels + y * surface->pitch, row);
        }
        *image = {surface->w, surface->h, (GLenum)(bytes == 4 ? GL_RGBA : GL_RGB), pixels};
    } else {
        free(pixels);
        free(image);
        image = NULL;
    }
    SDL_FreeSurface(surface);
    return image;
}

// Releases the image and its block.
void tarnFreeImage(TarnImage* image) {
    if (image != NULL) {
        free(image->pixels);
        free(image);
    }
}

// Tells why the last tarnLoadImage gave no image.
TarnImageResult tarnLastImageResult(void) {
    return lastImageResult;
}

// Makes a texture from the file, with mipmaps for a mipmap minFilter.
GLuint tarnLoadTexture(const char* file, GLint minFilter, GLint magFilter) {
    TarnImage* image = tarnLoadImage(file);
    if (image == NULL) {
        return 0;
    }
    GLuint texture = 0;
    glEnable(GL_TEXTURE_2D);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint wrap = magFilter == GL_NEAREST ? GL_CLAMP : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, image->format,
                 GL_UNSIGNED_BYTE, image->pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (minFilter == GL_NEAREST_MIPMAP_NEAREST || minFilter == GL_LINEAR_MIPMAP_NEAREST ||
        minFilter == GL_NEAREST_MIPMAP_LINEAR || minFilter == GL_LINEAR_MIPMAP_LINEAR) {
#ifndef TARN_BARE_NO_GLEW
        glGenerateMipmapEXT(GL_TEXTURE_2D);
#else
        tarnCriticalError("%s\n", "mipmaps need GLEW, which this bare loop is built without");
#endif
    }
    glDisable(GL_TEXTURE_2D);
    tarnFreeImage(image);
    return texture;
}
