// Message box backend for the browser: the page shows the caption and the message above the
// canvas (its tarnShowMessage); the program then ends as on the desktop.
#include "tarn_internal.h"

#include <emscripten.h>

// Passes caption and text to the page, when it has a place for them.
// clang-format off
EM_JS(void, tarn_pageShowMessage, (const char* caption, const char* text), {
    if (Module.tarnShowMessage) Module.tarnShowMessage(UTF8ToString(caption), UTF8ToString(text));
});
// clang-format on

void tarn_platformShowMessageBox(const char* caption, const char* text) {
    tarn_pageShowMessage(caption, text);
}
