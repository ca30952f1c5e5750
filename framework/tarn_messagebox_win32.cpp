// Message box backend for Windows: MessageBoxW with the information icon and one OK button.
#if defined(_WIN32)
#include "tarn_internal.h"

#include <stdlib.h>
#include <windows.h>

// Widens a UTF-8 string into a new buffer the caller frees; null when it cannot.
static wchar_t* tarn_widen(const char* text) {
    int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, NULL, 0);
    if (count <= 0) {
        return NULL;
    }
    wchar_t* wide = (wchar_t*)malloc((size_t)count * sizeof(wchar_t));
    if (wide != NULL && MultiByteToWideChar(CP_UTF8, 0, text, -1, wide, count) <= 0) {
        free(wide);
        wide = NULL;
    }
    return wide;
}

bool tarn_showMessageBoxWin32(const char* caption, const char* text) {
    wchar_t* wideCaption = tarn_widen(caption);
    wchar_t* wideText = tarn_widen(text);
    bool shown = false;
    if (wideCaption != NULL && wideText != NULL) {
        shown = MessageBoxW(NULL, wideText, wideCaption, MB_ICONINFORMATION) != 0;
    }
    free(wideCaption);
    free(wideText);
    return shown;
}
#endif
