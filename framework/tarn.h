// tarn: a small framework over SDL 1.2, SDL_image and GLEW for fixed-function OpenGL programs.
//
// Usage, in this order:
//     tarnCreateWindow("My program", 640, 480, false);   // window, context and GLEW ready
//     ... one-time set-up (arrays, buffers, tarnLoadTexture, lights) ...
//     while (!tarnIsKeyDown(SDLK_ESCAPE)) {
//         glClear(GL_COLOR_BUFFER_BIT);
//         ... draw ...
//         tarnSwapBuffer();                                // events, present, report GL error
//     }
//     tarnQuit();
//
// Every operation runs on the thread that called tarnCreateWindow. The header compiles as C99
// and as C++11 or later; the functions have C linkage.
#ifndef TARN_H
#define TARN_H

#include <GL/glew.h>
#include <SDL.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

// The library's version; the build, the CMake package and tarn.pc take it from these lines.
#define TARN_VERSION_MAJOR 1
#define TARN_VERSION_MINOR 0
#define TARN_VERSION_PATCH 0

// Marks a function that never returns, in each language's own spelling.
#if defined(__cplusplus)
#define TARN_NORETURN [[noreturn]]
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define TARN_NORETURN _Noreturn
#elif defined(__GNUC__) || defined(__clang__)
#define TARN_NORETURN __attribute__((noreturn))
#elif defined(_MSC_VER)
#define TARN_NORETURN __declspec(noreturn)
#else
#define TARN_NORETURN
#endif

// Marks a variadic function whose argument formatIndex is a printf format for the arguments
// from firstIndex on, so that the compiler checks each call's format against its arguments.
#if defined(__GNUC__) || defined(__clang__)
#define TARN_PRINTF(formatIndex, firstIndex)                                                       \
    __attribute__((format(printf, formatIndex, firstIndex)))
#else
#define TARN_PRINTF(formatIndex, firstIndex)
#endif

#ifdef __cplusplus
extern "C" {
#endif

// --- Window and context lifecycle -------------------------------------------------------------

// Opens the window with a double-buffered OpenGL context and initialises GLEW; ends the process
// through tarnCriticalError when any of that fails.
void tarnCreateWindow(const char* caption, int width, int height, bool fullscreen);
// Shuts SDL down, closing the window and its context.
void tarnQuit(void);
// Shows the message that format (a printf format with one %s) makes of argument in a modal box
// and writes it whole to standard error, then ends the process with status 1.
TARN_NORETURN void tarnCriticalError(const char* format, const char* argument);
// The compiler's format check for tarnCriticalError. The attribute needs a variadic function,
// so each call also passes its two arguments to this declaration, never defined, inside sizeof:
// they are checked there and evaluated once, by the call itself. (tarnCriticalError) without
// the macro is the function.
int tarn_checkCriticalErrorFormat(const char* format, ...) TARN_PRINTF(1, 2);
#define tarnCriticalError(format, argument)                                                        \
    ((void)sizeof(tarn_checkCriticalErrorFormat(format, argument)),                                \
     tarnCriticalError(format, argument))

// --- Frame presentation and input -------------------------------------------------------------

typedef void (*TarnKeyCallback)(SDLKey key, Uint16 unicode, const char* name);
typedef void (*TarnMouseButtonCallback)(Uint8 button, Uint8 state, Uint16 x, Uint16 y);
typedef void (*TarnMouseMotionCallback)(Sint16 dx, Sint16 dy);

// Dispatches every pending event, presents the back buffer and prints one pending GL error;
// with no window (before tarnCreateWindow, after tarnQuit) it ends the process with status 1.
void tarnSwapBuffer(void);
// Tells whether key was held when the last tarnSwapBuffer drained the event queue; false with
// no window.
bool tarnIsKeyDown(SDLKey key);
// Registers the key callback (null stops key dispatch).
void tarnSetKeyCallback(TarnKeyCallback callback);
// Registers the mouse-button callback (null stops button dispatch).
void tarnSetMouseButtonCallback(TarnMouseButtonCallback callback);
// Registers the mouse-motion callback; the cursor is hidden while one is registered.
void tarnSetMouseMotionCallback(TarnMouseMotionCallback callback);

// --- Images and textures ----------------------------------------------------------------------

// A decoded picture: tightly packed rows, top row first, R, G, B (and A) bytes per pixel.
typedef struct TarnImage {
    Sint32 width;
    Sint32 height;
    GLenum format; // GL_RGB or GL_RGBA
    unsigned char* pixels;
} TarnImage;

// Decodes file into a new image owned by the caller, or returns null for a depth other than 24
// or 32 bits or a picture of 2^31 bits or more; a file it cannot open or decode (a null file, or
// a path that names no regular file, among them) ends the process with 1 after one line.
TarnImage* tarnLoadImage(const char* file);
// Releases an image returned by tarnLoadImage; null does nothing.
void tarnFreeImage(TarnImage* image);

// Why the last tarnLoadImage returned what it did.
typedef enum TarnImageResult {
    TARN_IMAGE_LOADED = 0,      // an image (or no call yet)
    TARN_IMAGE_UNSUPPORTED = 1, // no image: not 24 or 32 bits per pixel
    TARN_IMAGE_TOO_LARGE = 2,   // no image: 2^31 bits or more
    TARN_IMAGE_NO_MEMORY = 3,   // no image: the record or its pixel block could not be allocated
} TarnImageResult;
// Tells why the last tarnLoadImage gave no image, or TARN_IMAGE_LOADED when it gave one.
TarnImageResult tarnLastImageResult(void);
// Makes a 2D texture from file; returns its name (left bound), or 0 when there is no image.
// With no window it ends the process with status 1.
GLuint tarnLoadTexture(const char* file, GLint minFilter, GLint magFilter);

#ifdef __cplusplus
}
#endif

#endif
