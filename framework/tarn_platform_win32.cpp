// Windows: what differs there from the other platforms (tarn_internal.h). A process started
// with a standard stream closed has nothing to gain from its own, and SDL picks its one driver.
#include "tarn_internal.h"

void tarn_platformPrepareWindow() {}

// SDL_SetVideoMode itself fails on a size the system cannot make.
const char* tarn_platformWindowSizeFault(int, int) {
    return NULL;
}

void tarn_platformEndFrame() {}

// Windows' SDL 1.2 has no wait with a time-out either: a look at the queue every 10 ms.
void tarn_platformWaitForEvents(int milliseconds) {
    tarn_sleepBeforeNextLook(milliseconds);
}
