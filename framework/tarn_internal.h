// Internal interface of the tarn library: names shared between its files, never installed.
#ifndef TARN_INTERNAL_H
#define TARN_INTERNAL_H

#include "tarn.h"

// Passes one keyboard or mouse event to the registered callback, if any.
void tarnHandleEvent(SDL_Event* event);

// Shows a modal box with one OK button and an information icon and returns once it is
// dismissed; the text always goes to standard error as well (tarn_messagebox.cpp).
void tarn_showMessageBox(const char* caption, const char* text);

// Message box backends, one file each. The standard-error one is always built and always
// writes; a windowed one returns false when it cannot show a box (no display), and the
// standard-error output then stands alone.
void tarn_showMessageBoxStderr(const char* caption, const char* text);
#if defined(_WIN32)
bool tarn_showMessageBoxWin32(const char* caption, const char* text);
#elif defined(__EMSCRIPTEN__)
bool tarn_showMessageBoxWeb(const char* caption, const char* text);
#elif defined(TARN_HAVE_X11)
bool tarn_showMessageBoxX11(const char* caption, const char* text);
#endif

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

// Interrupt and termination signals, one file per platform (tarn_signal_posix.cpp, which the
// web build shares though a page gets no signals, and tarn_signal_win32.cpp). While watched,
// SIGINT and SIGTERM (Ctrl-C on a Windows console) are only noted; tarnSwapBuffer and tarnQuit
// end the process by the noted signal once SDL is shut down, so a full-screen mode is given
// back and the shell sees the signal's own status.
void tarn_watchSignals();
// Gives SIGINT and SIGTERM their default action back.
void tarn_unwatchSignals();
// The noted signal, or 0.
int tarn_pendingSignal();
// Ends the process by the signal, with its default action; SDL must be shut down already.
[[noreturn]] void tarn_endBySignal(int number);

#endif
