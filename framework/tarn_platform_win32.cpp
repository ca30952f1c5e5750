// Windows: what differs there from the other platforms (tarn_internal.h). A process started
// with a standard stream closed has nothing to gain from its own, and SDL picks its one driver.
#include "tarn_internal.h"

void tarn_platformPrepareWindow() {}

void tarn_platformEndFrame() {}
