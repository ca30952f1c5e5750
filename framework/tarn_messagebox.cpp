// Fatal-error box: writes the message to standard error, then shows it in the platform's box.
#include "tarn_internal.h"

void tarn_showMessageBox(const char* caption, const char* text) {
    // Standard error first, so the message reaches terminals and logs even when no box can be
    // shown or nobody is there to read it.
    tarn_showMessageBoxStderr(caption, text);
#if defined(_WIN32)
    tarn_showMessageBoxWin32(caption, text);
#elif defined(__EMSCRIPTEN__)
    tarn_showMessageBoxWeb(caption, text);
#elif defined(TARN_HAVE_X11)
    tarn_showMessageBoxX11(caption, text);
#endif
}
