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
// and as C++11 or later; the functions have C linkage. Include it before any GL, GLU or GLUT
// header: it includes GLEW, which stops with "gl.h included before glew.h" after gl.h. Time,
// the pointer and the modifier keys come from SDL itself (SDL_GetTicks, SDL_GetMouseState,
// SDL_GetModState). docs/reference.md describes every operation at length.
#ifndef TARN_H
#define TARN_H

#include <GL/glew.h>
#include <SDL.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

// The library's version; the build, the CMake package and tarn.pc take it from these lines.
#define TARN_VERSION_MAJOR 1
#define TARN_VERSION_MINOR 3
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
// through tarnCriticalError when any of that fails. Call it once, before every call but
// tarnLoadImage and tarnFreeImage: a second call (after tarnQuit too) ends the process the same
// way, with a line saying so. It sets seven context attributes (stencil 8; red, green,
// blue, alpha 8 each; depth 24; double buffer 1) and leaves every other as the program set it:
// for more (multisampling, the swap interval) call SDL_Init(SDL_INIT_VIDEO) and
// SDL_GL_SetAttribute before it. Switches key repeat (500 ms, then every 30 ms) and Unicode
// translation on. From here SIGINT, SIGTERM, SIGQUIT and SIGHUP end the program at its next
// frame; a handler the program installed before is called first, an ignored signal stays
// ignored. A width or height of 0 is the screen's; a negative one is fatal, and so is a size the
// SDL 1.2 loaded cannot make: on X11 over 32767 either way; on the classic SDL 1.2 a row of
// pixels over 65535 bytes at the display's depth (16384 pixels wide at 32 bits per pixel); on
// sdl12-compat over 16384 either way (docs/reference.md has the table).
void tarnCreateWindow(const char* caption, int width, int height, bool fullscreen);
// Shuts SDL down, closing the window and its context; afterwards the program only returns from
// main. A signal noted after the last frame then ends the process by that signal.
void tarnQuit(void);
// Formats the message as printf does with its one argument (a literal % is written %%), writes
// it whole to standard error, shows it in a modal box captioned "TARN encountered a
// critical_error:" and, once the box is dismissed, ends the process with status 1 without
// tarnQuit.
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

// The callbacks run inside tarnSwapBuffer (and tarnWaitEvents), one call per event in the order
// of the queue, all before that frame is presented. None is told the event's time or device.
//
// Called for every key press, every release and each repeat of a held key alike, with nothing
// to tell them apart: it is told neither the event's type nor the key's state, the modifiers or
// the scancode (TarnKeyEventCallback below is). unicode is the character the event gives (0 for
// none, as for every release); name is SDL's, valid during the call. tarnIsKeyDown inside it gives
// the state after the whole queue was drained, not at this event, so it misreads a key tapped
// between two frames.
typedef void (*TarnKeyCallback)(SDLKey key, Uint16 unicode, const char* name);
// Called for every button press and release: state is SDL_PRESSED or SDL_RELEASED, x and y the
// pointer in window pixels from the top left (buttons 4 and 5 are the wheel). It is not told the
// other buttons' state.
typedef void (*TarnMouseButtonCallback)(Uint8 button, Uint8 state, Uint16 x, Uint16 y);
// Called for every pointer motion with the movement since the previous one (dx, dy, y down). It
// is told neither the pointer's position nor the buttons held: SDL_GetMouseState gives both.
typedef void (*TarnMouseMotionCallback)(Sint16 dx, Sint16 dy);

// Ends a frame: ends the process by a signal noted since the last frame (after SDL_Quit), passes
// every pending key, button and motion event to its callback and drops all other events (a
// request to close the window among them), presents the back buffer, and prints one pending GL
// error ("tarnSwapBuffer reported an OpenGL Error: %i") on standard output. With no window
// (before tarnCreateWindow, after tarnQuit) or from inside a callback it ends the process with
// one line and status 1. Once a frame was presented, a signal also ends a program whose main
// thread comes to no frame: after a second in which it used under 1 ms of its own processor time
// (blocked: the X server stopped, say), or after 2 s of its own processor time since the signal
// (a loop that never presents), what it printed written out; its other threads do not count.
void tarnSwapBuffer(void);
// Waits for input between frames, for a scene that changes only on input: returns at once when
// the last tarnSwapBuffer dispatched a key or mouse event (the frame it presented was drawn
// before them); otherwise waits for the next event of any kind and dispatches it and all that
// follow it in the queue to the callbacks (as a frame does, for tarnIsKeyDown and
// tarnWasKeyPressed too) before it returns. timeoutMs: the longest wait in milliseconds, a
// negative value for no limit, 0 for none (only what is queued). A loop of draw, tarnSwapBuffer,
// tarnWaitEvents never shows a state one event old and sleeps while nothing happens. A signal
// ends the process in it as in tarnSwapBuffer, after SDL_Quit. In the browser it yields to the
// page while it waits. With no window or from inside a callback it ends the process with one
// line and status 1.
void tarnWaitEvents(int timeoutMs);
// Tells whether key was held when the last tarnSwapBuffer drained the event queue (before the
// first, when tarnCreateWindow returned); false for a value outside SDL's key array, and with no
// window. A key pressed and released between two frames is not down: tarnWasKeyPressed tells
// of it.
bool tarnIsKeyDown(SDLKey key);
// Registers the key callback, replacing the one before (null stops key dispatch). The four
// registrations need the window: with none (before tarnCreateWindow, after tarnQuit) they end
// the process with one line and status 1. From inside a callback they take effect with the
// next event.
void tarnSetKeyCallback(TarnKeyCallback callback);

// What a key event is: the key went up, went down, or is held and SDL's key repeat sent it
// again (a key-down for a key that is down already).
typedef enum TarnKeyAction { TARN_KEY_RELEASE, TARN_KEY_PRESS, TARN_KEY_REPEAT } TarnKeyAction;
// Called for every key event, beside the key callback and before it, with what the event is:
// the modifiers held at the event (SDL's, KMOD_SHIFT and the like) and the character it gives,
// 0 for none and for every release.
typedef void (*TarnKeyEventCallback)(SDLKey key, TarnKeyAction action, SDLMod modifiers,
                                     Uint16 unicode);
// Registers the key event callback, replacing the one before (null stops it).
void tarnSetKeyEventCallback(TarnKeyEventCallback callback);
// Tells whether key was pressed, not repeated, at least once in the events that the last
// tarnSwapBuffer drained, so a tap between two frames is seen though the key is up again; false
// before the first frame, for a value outside SDL's key array and with no window. A key SDL's
// key state has up after a frame is up for tarn too, however many were held (a release SDL's
// full queue dropped), so its next key-down is a press.
bool tarnWasKeyPressed(SDLKey key);
// Registers the mouse-button callback, replacing the one before (null stops button dispatch).
void tarnSetMouseButtonCallback(TarnMouseButtonCallback callback);
// Registers the mouse-motion callback; the cursor is hidden while one is registered and shown
// again for null. The pointer is not grabbed.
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
// or 32 bits or a picture of 2^31 bits or more (a PNG or JPEG whose header says so is not
// decoded at all); tarnLastImageResult tells which. A CMYK JPEG comes in its own colours, as
// GL_RGB. A file it cannot open or decode (a null file, or a path that names no regular file,
// among them) ends the process with 1 after one line on standard output. Needs no window.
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
// Makes a 2D texture from file through tarnLoadImage and returns its name, left bound to
// GL_TEXTURE_2D with GL_TEXTURE_2D disabled. The wrap mode is GL_CLAMP for a GL_NEAREST
// magFilter and GL_REPEAT otherwise; a mipmap minFilter builds mipmaps. It returns 0, touching
// no GL state, only when tarnLoadImage gives no image: a missing or undecodable file has
// already ended the process with one line. With no window, or a minFilter other than GL_NEAREST,
// GL_LINEAR and the four mipmap filters, or a magFilter other than GL_NEAREST and GL_LINEAR, it
// ends the process with one line and status 1 before touching anything.
GLuint tarnLoadTexture(const char* file, GLint minFilter, GLint magFilter);

#ifdef __cplusplus
}
#endif

#endif
