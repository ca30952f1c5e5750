// The fatal message on standard error, beside every platform's box: always built.
#include "tarn_internal.h"

#include <stdio.h>

void tarn_writeMessageToStderr(const char* caption, const char* text) {
    (void)caption; // the text alone: it is what a log reader looks for
    fputs(text, stderr);
    fflush(stderr);
}
