// Message box backend for standard error: always built, used on every platform.
#include "tarn_internal.h"

#include <stdio.h>

void tarn_showMessageBoxStderr(const char* caption, const char* text) {
    (void)caption; // the text alone: it is what a log reader looks for
    fputs(text, stderr);
    fflush(stderr);
}
