// Fatal-error box: writes the message to standard error, then shows it in the platform's box.
#include "tarn_internal.h"

void tarn_showMessageBox(const char* caption, const char* text) {
    // Standard error first, so the message reaches terminals and logs even when no box can be
    // shown or nobody is there to read it.
    tarn_writeMessageToStderr(caption, text);
    tarn_platformShowMessageBox(caption, text);
}
