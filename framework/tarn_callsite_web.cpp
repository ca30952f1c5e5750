// The call site in the browser: the page's report of a WebGL error names the call and, where
// the build kept the functions' names, the program's function that made it
// (tarn_debug_output_web.cpp); nothing more is read here.
#include "tarn_internal.h"

#include <stdio.h>

void tarn_platformFindCallSite(TarnCallSite* site) {
    snprintf(site->file, sizeof site->file, "?");
    site->line = 0;
    site->call[0] = '\0';
    site->address = 0;
}
