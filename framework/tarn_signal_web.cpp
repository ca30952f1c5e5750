// Signals in the browser: a page gets none, so nothing is watched and none is ever pending.
#include "tarn_internal.h"

#include <stdlib.h>

void tarn_watchSignals() {}

void tarn_unwatchSignals() {}

void tarn_signalsFramePresented() {}

void tarn_signalsSdlQuitting() {}

int tarn_pendingSignal() {
    return 0;
}

void tarn_endBySignal(int number) {
    _Exit(128 + number); // not reached: no signal is ever pending
}
