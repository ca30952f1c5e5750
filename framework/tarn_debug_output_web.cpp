// The browser's debug output: placeholder until the page's own report is in place.
#include "tarn_internal.h"

bool tarn_platformStartDebugOutput(TarnGlErrorReport) {
    return false;
}
