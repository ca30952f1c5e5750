// Message box backend for Windows: MessageBoxW with the information icon and one OK button.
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

void tarn_platformShowMessageBox(const char* caption, const char* text) {
    wchar_t* wideCaption = tarn_widen(caption);
    wchar_t* wideText = tarn_widen(text);
    if (wideCaption != NULL && wideText != NULL) {
        MessageBoxW(NULL, wideText, wideCaption, MB_ICONINFORMATION);
    }
    free(wideCaption);
    free(wideText);
}
