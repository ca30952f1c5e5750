// Internal interface of the tarn library: names shared between its files, never installed.
#ifndef TARN_INTERNAL_H
#define TARN_INTERNAL_H

#include "tarn.h"

#include <stdint.h>

// Passes one keyboard or mouse event to the registered callback, if any.
void tarnHandleEvent(SDL_Event* event);

// Key events told apart (tarn_keys.cpp). tarnSwapBuffer brackets each drain of the queue with
// the first two; the third notes one key event and tells whether it is a press, a release or a
// repeat.
void tarn_beginKeyDrain();
void tarn_endKeyDrain();
TarnKeyAction tarn_noteKeyEvent(const SDL_KeyboardEvent* event);

// Tells whether a window is open: tarnCreateWindow has returned and tarnQuit has not been
// called since (tarn_window.cpp).
bool tarn_hasWindow();
// Ends the process through tarnCriticalError with one line naming call when no window is open
// (before tarnCreateWindow, or after tarnQuit): call needs one.
void tarn_needWindow(const char* call);

// Shows a modal box with one OK button and an information icon and returns once it is
// dismissed; the text always goes to standard error as well (tarn_messagebox.cpp).
void tarn_showMessageBox(const char* caption, const char* text);

// Writes the box's text to standard error (tarn_messagebox_stderr.cpp, always built: it is no
// box, but what a terminal or a log keeps of one).
void tarn_writeMessageToStderr(const char* caption, const char* text);
// Shows the platform's windowed box (tarn_messagebox_x11.cpp, tarn_messagebox_win32.cpp,
// tarn_messagebox_web.cpp) where it can and otherwise returns at once, and the standard-error
// text then stands alone.
void tarn_platformShowMessageBox(const char* caption, const char* text);

// --- What differs between the platforms -------------------------------------------------------
// Each platform's files define these, as cmake/platforms/NAME.cmake lists them:
// tarn_platform_x11.cpp (X11 on POSIX desktops), tarn_platform_win32.cpp and
// tarn_platform_web.cpp (the browser); the desktops share tarn_platform_sdl.cpp (SDL's and
// GLEW's own calls) and tarn_surface_lock.cpp. docs/internals.md has the whole list.

// Readies the process for tarnCreateWindow before SDL opens anything: on X11, standard input,
// output and error are open and SDL's X11 driver is chosen.
void tarn_platformPrepareWindow();
// Tells why the display cannot make a window of width x height, or null when it may try: on X11
// a size past 16 bits would end the process inside Xlib rather than fail in SDL_SetVideoMode,
// and then the SDL 1.2 loaded has limits of its own (tarn_sdlWindowSizeFault).
const char* tarn_platformWindowSizeFault(int width, int height);
// Tells why the SDL 1.2 loaded, told apart at run time, cannot make a window of width x height,
// or null (tarn_platform_sdl.cpp): the classic library keeps a row's bytes at the display's
// depth in 16 bits, sdl12-compat's SDL 2 makes no window over 16384 either way. Video must be
// started.
const char* tarn_sdlWindowSizeFault(int width, int height);
// Sets the video mode at the display's depth; null when it fails, with
// tarn_platformErrorText saying why (the browser also fails where it gives no WebGL context).
SDL_Surface* tarn_platformSetVideoMode(int width, int height, Uint32 flags);
// The text of the last failure of SDL or of the platform's own calls.
const char* tarn_platformErrorText();
// SDL's key-state array, its length in count.
Uint8* tarn_platformKeyState(int* count);
// Takes the next event as SDL_PollEvent does, a key's character as the desktops give it (none
// for a key without one).
int tarn_platformPollEvent(SDL_Event* event);
// Ends a frame once it is presented: the browser shows it only when the program yields to it.
void tarn_platformEndFrame();
// Waits, at most milliseconds (-1: no limit), for SDL's queue to get an event or a signal to be
// noted; it may return sooner, and tarnWaitEvents looks again after it. X11 sleeps on the X
// connection until the server sends something; Windows, and X11 while a key is held (SDL's key
// repeat comes only from looking), sleep 10 ms between two looks, as SDL 1.2's own
// SDL_WaitEvent does; the browser yields to the page meanwhile.
void tarn_platformWaitForEvents(int milliseconds);
// Sleeps until the next look at SDL's queue: 10 ms, or milliseconds when that is less (the
// desktops, tarn_platform_sdl.cpp).
void tarn_sleepBeforeNextLook(int milliseconds);
// Pushes SDL's queue an event of no meaning (SDL_USEREVENT), once video is started, so that a
// program waiting in SDL_WaitEvent comes to its next frame; SDL_PushEvent may be called from any
// thread (the desktops, tarn_platform_sdl.cpp; each signal file calls it under its own lock).
void tarn_sdlPushWake();
// The wrap mode that clamps a texture for nearest magnification: OpenGL 1.1's GL_CLAMP, where
// WebGL has only GL_CLAMP_TO_EDGE.
GLint tarn_platformClampWrap();
// Tells whether mipmaps can be generated for a texture; tarn_platformGenerateMipmaps generates
// them for the one bound to GL_TEXTURE_2D.
bool tarn_platformHasMipmaps();
void tarn_platformGenerateMipmaps();
// Turns on the context's own report of each OpenGL error, synchronous, so that it comes inside
// the call that made it (KHR_debug or ARB_debug_output on the desktops; the browser checks each
// WebGL call): report is called with the error's code (0 when only the text tells) and the
// driver's text. False when the context offers no such report.
typedef void (*TarnGlErrorReport)(GLenum code, const char* text);
bool tarn_platformStartDebugOutput(TarnGlErrorReport report);
// Where the program made the OpenGL call that is erring now: the first frame of the stack
// outside tarn, GL, GLU, GLUT, GLEW, SDL and the system's libraries, read from the program's
// debug information (tarn_callsite_posix.cpp with libdw, tarn_callsite_win32.cpp,
// tarn_callsite_web.cpp).
typedef struct TarnCallSite {
    char file[1024];   // the source file, or what stands for it ("?" when nothing is known)
    int line;          // its line, 0 when not known
    char call[64];     // the GL function the stack shows, empty when it shows none
    uintptr_t address; // the program's return address, 0 when not known
} TarnCallSite;
void tarn_platformFindCallSite(TarnCallSite* site);
// Locks a decoded surface for reading its pixels, where the decoder's surface needs it.
void tarn_platformLockDecodedSurface(SDL_Surface* surface);
// Undoes tarn_platformLockDecodedSurface.
void tarn_platformUnlockDecodedSurface(SDL_Surface* surface);

// --- Pictures --------------------------------------------------------------------------------
// A picture file is read once into memory and everything tarn and the decoder learn of it comes
// from that one copy, so a file changed while it loads cannot show the header check one picture
// and the decoder another. Only PNG, JPEG, BMP and TGA reach a decoder, each its own.

// The largest picture file read, in bytes, whatever its header says. A larger file is read when
// its header promises a picture that could take it (tarn_pictureFileLimit), so that a file whose
// picture lies inside the supported range is never refused for its size.
static const long long tarn_pictureFileCap = 256LL * 1024 * 1024;
// The bytes at the start of a file over tarn_pictureFileCap read for its header first.
static const size_t tarn_pictureHeadBytes = 1024 * 1024;
// The most scans a JPEG may have: encoders write about ten for a progressive picture; each scan
// makes the decoder go over the whole picture again.
static const int tarn_jpegScanLimit = 100;
// The largest surface SDL 1.2 makes, the classic library and sdl12-compat alike:
// SDL_CreateRGBSurface refuses a width of 16384 or more and a height of 65536 or more, whatever
// the depth (it keeps sizes and the row's pitch in 16 bits).
static const Uint32 tarn_surfaceWidthLimit = 16383;
static const Uint32 tarn_surfaceHeightLimit = 65535;

// What a picture file's header says (tarn_picture_header.cpp).
typedef enum TarnPictureKind {
    TARN_PICTURE_OTHER, // anything else: a kind tarn refuses, or no known kind at all
    TARN_PICTURE_PNG,
    TARN_PICTURE_JPEG,
    TARN_PICTURE_BMP,
    TARN_PICTURE_TGA,
} TarnPictureKind;
typedef struct TarnPictureHeader {
    TarnPictureKind kind;
    Uint32 width, height;
    int bytesPerPixel; // of the surface the decoder makes; 0 when the header does not tell
    int components;    // JPEG: colour components of the frame (4: CMYK, or YCCK that libjpeg
                       // hands over as CMYK)
    bool adobe;        // JPEG: an Adobe APP14 segment came before the first scan (inverted CMYK)
    int scans;         // JPEG: start-of-scan markers in the whole file
} TarnPictureHeader;

// Names the kind of picture the bytes begin with, among those tarn refuses ("GIF", "XPM", ...);
// null when they begin with none of them (tarn_picture_kind.cpp).
const char* tarn_refusedPictureKind(const unsigned char* bytes, size_t size);
// The article of a kind's name as it is said, letter by letter or as a word: "an" (an ICO, an
// XPM) or "a" (a GIF, a PCX).
const char* tarn_kindArticle(const char* kind);
// Tells whether the bytes begin with a TGA header the TGA decoder takes: TGA has no signature,
// so only a file named .tga is taken as one.
bool tarn_isPlausibleTga(const unsigned char* bytes, size_t size);
// Tells whether a file name ends in ".tga", in any case.
bool tarn_hasTgaName(const char* file);

// Reads the header of a picture of that kind from its bytes: sizes, the surface's depth, and
// for JPEG every segment up to the first scan and the scans of the whole file.
void tarn_readPictureHeader(TarnPictureKind kind, const unsigned char* bytes, size_t size,
                            TarnPictureHeader* header);
// Tells the kind of picture the bytes hold by their signature (a .tga name for TGA).
TarnPictureKind tarn_pictureKindOf(const char* file, const unsigned char* bytes, size_t size);
// True when the header's size alone makes the picture give no image (2^31 bits or more at 24
// bits per pixel) and the decoder would take the picture.
bool tarn_headerGivesNoImage(const TarnPictureHeader* header);
// True when the header's size is one the decoder would take but SDL makes no surface of
// (tarn_surfaceWidthLimit, tarn_surfaceHeightLimit).
bool tarn_headerOverSurfaceLimit(const TarnPictureHeader* header);

// Drops every ancillary PNG chunk but tRNS, the one SDL_image's PNG reader uses, from the bytes
// in place; gives the new size. A chunk list cut short ends where the cut chunk began
// (tarn_png_chunks.cpp).
size_t tarn_dropUnusedPngChunks(unsigned char* bytes, size_t size);

// A read-only stream over bytes in memory that the caller keeps (tarn_picture_stream.cpp). A
// read past the end gives the count of whole items there were and fills the rest of the
// caller's buffer with zeros, so a decoder that ignores the count meets no stale bytes.
SDL_RWops* tarn_openPictureBytes(const unsigned char* bytes, size_t size);

// What one load of a picture came to: a surface, no image (why), or a failure line.
typedef struct TarnPictureLoad {
    TarnPictureHeader header;
    TarnImageResult noImage; // TARN_IMAGE_LOADED unless the picture gives no image
    char line[4608];         // the failure's line when no surface and no noImage; empty: SDL's
                             // error text
} TarnPictureLoad;
// Decodes a picture file's bytes, which it may change (tarn_picture_decode.cpp): the header is
// read and checked and the decoder of the picture's kind run, both on these bytes; null with
// load saying why when there is no surface.
SDL_Surface* tarn_decodePictureBytes(const char* file, unsigned char* bytes, size_t size,
                                     TarnPictureLoad* load);
// The largest file read for a picture whose first bytes are these, in bytes: tarn_pictureFileCap,
// or, where the header gives a picture inside the supported range, four times the bytes of the
// surface its decoder makes and 64 MiB more, if that is larger. Four times covers every way of
// storing the pixels (16-bit samples twice as many bytes as the surface's 8-bit ones, a JPEG of
// noise at the highest quality 1.4 times, run-length and stored deflate data at most twice), the
// 64 MiB what else a file holds. Sets the failure line of a file over it of size bytes, and
// returns -1, when size is over it (tarn_picture_decode.cpp).
long long tarn_pictureFileLimit(const char* file, const unsigned char* head, size_t headSize,
                                long long size, TarnPictureLoad* load);
// Sets the failure line of a load, formatted like printf.
void tarn_setPictureLine(TarnPictureLoad* load, const char* format, ...) TARN_PRINTF(2, 3);

// Loads the picture file into a surface. The desktops read it with tarn_platformReadPictureFile and
// decode those bytes (tarn_picture_decode.cpp); the browser (tarn_picturefile_web.cpp) names the
// picture the page decoded. Null with load saying why.
SDL_Surface* tarn_platformLoadPictureSurface(const char* file, TarnPictureLoad* load);
// Reads a regular file whole into a new block, once, never waiting on a FIFO: one file per
// desktop (tarn_picturefile_posix.cpp, tarn_picturefile_win32.cpp). Null with load saying why
// (an empty line: SDL's error text).
unsigned char* tarn_platformReadPictureFile(const char* file, size_t* size, TarnPictureLoad* load);
// Runs run(context) with what the process writes to standard error meanwhile caught into text
// (at most size - 1 bytes and a NUL), for the reason libpng gives of a failure, which it writes
// there and nowhere else: one file per desktop, as above. False, without running it, where
// standard error cannot be caught.
bool tarn_platformCatchStandardError(void (*run)(void*), void* context, char* text, size_t size);

// Initialises GLEW (tarn_glew.cpp); null when it is ready, else the sentence for its failure.
const char* tarn_initGlew();

// OpenGL errors (tarn_gl_errors.cpp). Starts the debug mode when TARN_GL_DEBUG asks for it, once
// the context and GLEW are ready; with it off nothing more of the mode runs.
void tarn_startGlDebug();
// Tells the debug mode's counts not yet told, at tarnQuit (and at exit, for a program that
// ends without it); nothing without the mode.
void tarn_endGlDebug();
// Reports the error a frame left: the line on standard output, and beside it on standard error
// the hint to the debug mode (once a run) or, in the mode, what glGetError alone can tell.
void tarn_reportGlError(GLenum error);
// The name of a GL error code ("GL_INVALID_ENUM" for 1280), null for a code with none.
const char* tarn_glErrorName(GLenum error);

// Signals, one file per platform (tarn_signal_posix.cpp, tarn_signal_win32.cpp,
// tarn_signal_web.cpp, where a page gets none). While watched, SIGINT, SIGTERM, SIGQUIT and
// SIGHUP (Ctrl-C and Ctrl-Break on a Windows console) are only noted, after the handler the
// program had installed, if any; tarnSwapBuffer and tarnQuit end the process by the noted
// signal once SDL is shut down, so a full-screen mode is given back and the shell sees the
// signal's own status. An ignored signal stays ignored.
void tarn_platformWatchSignals();
// Gives the watched signals the actions back that they had before tarn_platformWatchSignals.
void tarn_platformUnwatchSignals();
// Tells the signal handling that a frame was presented: from the first one on, a signal is
// taken even when no further frame comes (the POSIX watchdog starts then, not at start-up).
void tarn_platformSignalsFramePresented();
// Tells the signal handling that SDL is about to shut down (before each SDL_Quit of tarn's): no
// other thread may push SDL an event from then on. After a signal the POSIX watchdog and the
// Windows console's handler push one, to wake a program waiting in SDL_WaitEvent.
void tarn_platformSignalsSdlQuitting();
// The first noted signal, or 0.
int tarn_platformPendingSignal();
// Flushes standard output and error, then ends the process by the signal, with its default
// action; SDL must be shut down already.
[[noreturn]] void tarn_platformEndBySignal(int number);
// A descriptor that becomes readable once a signal is noted, for a wait to poll beside its own;
// -1 when there is none (POSIX alone, tarn_signal_posix.cpp: X11's wait polls it).
int tarn_signalWakeDescriptor();

#endif
