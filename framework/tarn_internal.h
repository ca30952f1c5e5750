// Internal interface of the tarn library: names shared between its files, never installed.
#ifndef TARN_INTERNAL_H
#define TARN_INTERNAL_H

#include "tarn.h"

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
// Ends the process through tarnCriticalError with one line naming call, which needs a window
// and found none (before tarnCreateWindow, or after tarnQuit).
[[noreturn]] void tarn_noWindow(const char* call);

// Shows a modal box with one OK button and an information icon and returns once it is
// dismissed; the text always goes to standard error as well (tarn_messagebox.cpp).
void tarn_showMessageBox(const char* caption, const char* text);

// Writes the box's text to standard error (tarn_messagebox_stderr.cpp, always built: it is no
// box, but what a terminal or a log keeps of one).
void tarn_writeMessageToStderr(const char* caption, const char* text);
// Shows the platform's windowed box (tarn_messagebox_x11.cpp, tarn_messagebox_win32.cpp,
// tarn_messagebox_web.cpp) where it can and otherwise returns at once, and the standard-error
// text then stands alone.
void tarn_showWindowedMessageBox(const char* caption, const char* text);

// --- What differs between the platforms -------------------------------------------------------
// Each platform's files define these, as cmake/platforms/NAME.cmake lists them:
// tarn_platform_x11.cpp (X11 on POSIX desktops), tarn_platform_win32.cpp and
// tarn_platform_web.cpp (the browser); the desktops share tarn_platform_sdl.cpp (SDL's and
// GLEW's own calls) and tarn_surface_lock.cpp. docs/internals.md has the whole list.

// Readies the process for tarnCreateWindow before SDL opens anything: on X11, standard input,
// output and error are open and SDL's X11 driver is chosen.
void tarn_platformPrepareWindow();
// Tells why the display cannot make a window of width x height, or null when it may try: on X11
// a size past 16 bits would end the process inside Xlib rather than fail in SDL_SetVideoMode.
const char* tarn_platformWindowSizeFault(int width, int height);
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
// The wrap mode that clamps a texture for nearest magnification: OpenGL 1.1's GL_CLAMP, where
// WebGL has only GL_CLAMP_TO_EDGE.
GLint tarn_platformClampWrap();
// Tells whether mipmaps can be generated for a texture; tarn_platformGenerateMipmaps generates
// them for the one bound to GL_TEXTURE_2D.
bool tarn_platformHasMipmaps();
void tarn_platformGenerateMipmaps();
// Locks a decoded surface for reading its pixels, where the decoder's surface needs it.
void tarn_platformLockDecodedSurface(SDL_Surface* surface);
// Undoes tarn_platformLockDecodedSurface.
void tarn_platformUnlockDecodedSurface(SDL_Surface* surface);

// Opens a picture file for reading, one file per platform (tarn_picturefile_posix.cpp,
// tarn_picturefile_win32.cpp, tarn_picturefile_web.cpp); null with SDL's error text set when
// file is not a regular file that can be read. It never waits, whatever kind of file the path
// names.
SDL_RWops* tarn_openPictureFile(const char* file);

// Initialises GLEW (tarn_glew.cpp); null when it is ready, else the sentence for its failure.
const char* tarn_initGlew();

// What a picture file's header says, read before it is decoded (tarn_picture_header.cpp).
typedef enum TarnPictureKind {
    TARN_PICTURE_UNREAD, // neither PNG nor JPEG, or no header to be read
    TARN_PICTURE_PNG,
    TARN_PICTURE_JPEG,
} TarnPictureKind;
typedef struct TarnPictureHeader {
    TarnPictureKind kind;
    Uint32 width, height;
    int components; // JPEG: colour components of the frame (4: CMYK, or YCCK that libjpeg
                    // hands over as CMYK)
    bool adobe;     // JPEG: an Adobe APP14 segment came before the frame (inverted CMYK)
} TarnPictureHeader;
// Reads the PNG IHDR or the JPEG frame header from the source's position and seeks back.
void tarn_readPictureHeader(SDL_RWops* source, TarnPictureHeader* header);
// True when the header's size alone makes the picture give no image (2^31 bits or more at 24
// bits per pixel) and the decoder would take the picture.
bool tarn_headerGivesNoImage(const TarnPictureHeader* header);
// Reads the header of a picture that tarn_openPictureFile opened, where its stream holds the
// file's bytes (the desktops: tarn_readPictureHeader); in the browser the stream only names a
// picture the page has decoded, so nothing is read and the header stays unread.
void tarn_readOpenedPictureHeader(SDL_RWops* source, TarnPictureHeader* header);

// Signals, one file per platform (tarn_signal_posix.cpp, tarn_signal_win32.cpp,
// tarn_signal_web.cpp, where a page gets none). While watched, SIGINT, SIGTERM, SIGQUIT and
// SIGHUP (Ctrl-C and Ctrl-Break on a Windows console) are only noted, after the handler the
// program had installed, if any; tarnSwapBuffer and tarnQuit end the process by the noted
// signal once SDL is shut down, so a full-screen mode is given back and the shell sees the
// signal's own status. An ignored signal stays ignored.
void tarn_watchSignals();
// Gives the watched signals the actions back that they had before tarn_watchSignals.
void tarn_unwatchSignals();
// Tells the signal handling that a frame was presented: from the first one on, a signal is
// taken even when no further frame comes (the POSIX watchdog starts then, not at start-up).
void tarn_signalsFramePresented();
// The first noted signal, or 0.
int tarn_pendingSignal();
// Flushes standard output and error, then ends the process by the signal, with its default
// action; SDL must be shut down already.
[[noreturn]] void tarn_endBySignal(int number);

#endif
