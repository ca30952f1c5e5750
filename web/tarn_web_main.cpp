// Web build: main runs the program's main, then tells the page that the program ended and with
// which status. The program's loop yields to the browser at every frame (ASYNCIFY), so its main
// returns long after the runtime's own call to main did, and the runtime would never learn of
// the end; the page's Module.onExit hears of it here.
#define TARN_WEB_LAYER
#include "tarn_web.h"

#include <emscripten.h>
#include <stdio.h>

// clang-format off
EM_JS(void, tarn_webProgramEnded, (int status), {
    if (Module.onExit) Module.onExit(status);
});
// clang-format on

int main(int argc, char** argv) {
    int status = tarn_webProgramMain(argc, argv);
    fflush(stdout);
    fflush(stderr);
    tarn_webProgramEnded(status);
    return status;
}
