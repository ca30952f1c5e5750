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

#endif
