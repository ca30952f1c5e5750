// The template platform: every function of the seam (tarn_internal.h) that a platform's files
// define, each with what it must do and the least body that builds, on SDL 1.2 as every
// platform of tarn is. A new platform copies this file (tarn_platform_NAME.cpp) and
// cmake/platforms/template.cmake, then fills in what its system needs (docs/internals.md). Built
// as it is (-DTARN_PLATFORM=template), the programs use SDL's own video driver, show no box
// beside standard error and read no picture files; they take no signals either, and since SDL
// turns SIGINT and SIGTERM into a quit event that the frame loop drops, only their own keys
// (or SIGKILL) end them.
#include "tarn_internal.h"

#include <stdio.h>
#include <stdlib.h>

// --- The window and its frames ----------------------------------------------------------------

// Readies the process before SDL opens anything: standard streams that must be open, the video
// driver SDL is to take. Nothing here: SDL chooses its driver.
void tarn_platformPrepareWindow() {}

// Tells why the display cannot make a window of width x height (a sentence), or null when it may
// try: a limit that would end the process inside the system rather than fail in SDL. None here.
const char* tarn_platformWindowSizeFault(int width, int height) {
    (void)width;
    (void)height;
    return NULL;
}

// Sets the video mode at the display's depth; null when it fails, tarn_platformErrorText then
// saying why.
SDL_Surface* tarn_platformSetVideoMode(int width, int height, Uint32 flags) {
    return SDL_SetVideoMode(width, height, 0, flags);
}

// Gives the text of the last failure of SDL or of the platform's own calls.
const char* tarn_platformErrorText() {
    return SDL_GetError();
}

// Gives SDL's key-state array and its length in count.
Uint8* tarn_platformKeyState(int* count) {
    return SDL_GetKeyState(count);
}

// Takes the next event as SDL_PollEvent does; a key event carries the key's character (unicode)
// as the desktops give it, none for a key without one.
int tarn_platformPollEvent(SDL_Event* event) {
    return SDL_PollEvent(event);
}

// Ends a frame once it is presented: where the system shows a frame only when the program yields
// to it (the browser), yields here. Nothing here.
void tarn_platformEndFrame() {}

// Waits, at most milliseconds (-1: no limit), for SDL's queue to get an event or a signal to be
// noted; it may return sooner, since tarnWaitEvents looks again. Here: a short sleep, as SDL
// 1.2's own SDL_WaitEvent does between two looks.
void tarn_platformWaitForEvents(int milliseconds) {
    SDL_Delay(milliseconds >= 0 && milliseconds < 10 ? (Uint32)milliseconds : 10);
}

// --- The OpenGL debug mode ----------------------------------------------------------------------

// Turns on the context's own report of each OpenGL error, synchronous, calling report with the
// error's code and the driver's text; false where the context offers none, as here: the mode
// then names each error after its frame, from glGetError.
bool tarn_platformStartDebugOutput(TarnGlErrorReport) {
    return false;
}

// Finds the program's own frame of the stack that made the erring call: its file, line and the
// GL function called there. Nothing is known here: the place is "?".
void tarn_platformFindCallSite(TarnCallSite* site) {
    snprintf(site->file, sizeof site->file, "?");
    site->line = 0;
    site->call[0] = '\0';
    site->address = 0;
}

// --- Textures -----------------------------------------------------------------------------------

// Gives the wrap mode that clamps a texture for nearest magnification: OpenGL 1.1's GL_CLAMP on
// the desktops, GL_CLAMP_TO_EDGE where only that exists. GL_CLAMP_TO_EDGE here.
GLint tarn_platformClampWrap() {
    return GL_CLAMP_TO_EDGE;
}

// Tells whether mipmaps can be generated for a texture. None here: textures are filtered without.
bool tarn_platformHasMipmaps() {
    return false;
}

// Generates the mipmaps of the texture bound to GL_TEXTURE_2D (called only when
// tarn_platformHasMipmaps says they can be). Nothing here.
void tarn_platformGenerateMipmaps() {}

// --- Pictures -----------------------------------------------------------------------------------
// cmake/platforms/template.cmake takes the desktops' picture files (tarn_picture_sources): the
// platform reads a file into memory and those files check and decode the bytes, and lock the
// decoded surface. A platform whose system decodes pictures itself lists none of them and
// defines tarn_platformLoadPictureSurface, tarn_platformLockDecodedSurface and
// tarn_platformUnlockDecodedSurface instead (the browser's tarn_picturefile_web.cpp).

// Reads a regular file whole into a new block (malloc), once, never waiting on a FIFO or a
// device, and no larger than tarn_pictureFileCap; sets size. Null with load saying why
// (tarn_setPictureLine; an empty line: SDL's error text). Here every file fails to open.
unsigned char* tarn_platformReadPictureFile(const char* file, size_t* size, TarnPictureLoad* load) {
    *size = 0;
    tarn_setPictureLine(load, "Couldn't open %s: this platform reads no picture files", file);
    return NULL;
}

// Runs run(context) with what the process writes to standard error meanwhile caught into text
// (at most size - 1 bytes and a NUL), for the reason a decoder tells only there. False, without
// running it, where standard error cannot be caught, as here.
bool tarn_platformCatchStandardError(void (*)(void*), void*, char*, size_t) {
    return false;
}

// --- The fatal-error box ------------------------------------------------------------------------

// Shows the platform's windowed box with caption, text and one OK button, and returns once it is
// dismissed; returns at once where it cannot show one. The text has gone to standard error
// already. No box here: the standard-error text stands alone.
void tarn_platformShowMessageBox(const char* caption, const char* text) {
    (void)caption;
    (void)text;
}

// --- Signals ------------------------------------------------------------------------------------
// While watched, the signals that end a program (SIGINT, SIGTERM, SIGQUIT, SIGHUP, or the
// system's own) are only noted, after the handler the program had installed; tarnSwapBuffer and
// tarnQuit end the process by the noted one once SDL is shut down. They must be watched before
// SDL_Init, which installs its own quit handler where it finds the default action. None is
// taken here.

// Starts watching the signals, keeping the actions they had.
void tarn_platformWatchSignals() {}

// Gives the watched signals back the actions they had before tarn_platformWatchSignals.
void tarn_platformUnwatchSignals() {}

// Tells the signal handling that a frame was presented: from the first one on, a noted signal is
// taken even when no further frame comes.
void tarn_platformSignalsFramePresented() {}

// Tells the signal handling that SDL is about to shut down, so that nothing wakes SDL's queue
// from then on. Nothing here.
void tarn_platformSignalsSdlQuitting() {}

// Gives the first noted signal, or 0.
int tarn_platformPendingSignal() {
    return 0;
}

// Flushes standard output and error, then ends the process by the signal with its default
// action; SDL is shut down already. Not reached here: no signal is ever pending.
void tarn_platformEndBySignal(int number) {
    _Exit(128 + number);
}
