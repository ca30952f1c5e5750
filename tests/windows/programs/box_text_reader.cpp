// Finds the top-level dialog whose caption is the first argument, waiting up to ten seconds,
// and prints its controls, one line each: window class, style in hex, text, all in UTF-8 with
// a newline in a text written as \n. With a second argument "compare" it prints instead
// whether the text control's text equals the test's UTF-16 text exactly ("same" or
// "different").
#include "test_text.h"

#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

// Writes a UTF-16 string to standard output as UTF-8, with newlines escaped.
static void printUtf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    if (size <= 0) {
        return;
    }
    char* utf8 = new char[size];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, size, NULL, NULL);
    for (const char* c = utf8; *c != '\0'; ++c) {
        if (*c == '\n') {
            fputs("\\n", stdout);
        } else {
            fputc(*c, stdout);
        }
    }
    delete[] utf8;
}

struct ReadState {
    bool compare;
    bool sawText;
    bool same;
};

// Prints one control, or compares its text when it is the box's text.
static BOOL CALLBACK readControl(HWND control, LPARAM param) {
    ReadState* state = (ReadState*)param;
    wchar_t className[64] = L"";
    wchar_t text[1024] = L"";
    GetClassNameW(control, className, 64);
    GetWindowTextW(control, text, 1024);
    LONG style = GetWindowLongW(control, GWL_STYLE);
    if (state->compare) {
        bool isStatic = _wcsicmp(className, L"Static") == 0;
        if (isStatic && (style & SS_TYPEMASK) != SS_ICON) {
            state->sawText = true;
            state->same = wcscmp(text, TARN_TEST_WIDE(TARN_TEST_TEXT) L"\n") == 0;
        }
        return TRUE;
    }
    printUtf8(className);
    printf("|%lx|", (unsigned long)style);
    printUtf8(text);
    fputc('\n', stdout);
    return TRUE;
}

int main(int argc, char** argv) {
    // Newlines as written, not as CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc < 2) {
        fprintf(stderr, "usage: box_text_reader CAPTION [compare]\n");
        return 2;
    }
    wchar_t caption[256];
    MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, caption, 256);
    HWND box = NULL;
    for (int tries = 0; tries < 200 && box == NULL; ++tries) {
        box = FindWindowW(L"#32770", caption);
        if (box == NULL) {
            Sleep(50);
        }
    }
    if (box == NULL) {
        fprintf(stderr, "no dialog captioned %s\n", argv[1]);
        return 1;
    }
    ReadState state = {argc > 2 && strcmp(argv[2], "compare") == 0, false, false};
    EnumChildWindows(box, readControl, (LPARAM)&state);
    if (state.compare) {
        puts(!state.sawText ? "no text" : state.same ? "same" : "different");
    }
    fflush(stdout);
    return 0;
}
