// Message box backend for the browser: the page shows the caption and the message above the
// canvas (its tarnShowMessage); the program then ends as on the desktop.
#if defined(__EMSCRIPTEN__)

#include "tarn_internal.h"

#include <emscripten.h>

// Passes caption and text to the page; false when the page has no place for them.
// clang-format off
EM_JS(int, tarn_webShowMessage, (const char* caption, const char* text), {
    if (!Module.tarnShowMessage) return 0;
    Module.tarnShowMessage(UTF8ToString(caption), UTF8ToString(text));
    return 1;
});
// clang-format on

bool tarn_showMessageBoxWeb(const char* caption, const char* text) {
    return tarn_webShowMessage(caption, text) != 0;
}

#endif
