// Signals in the browser: a page gets none, so nothing is watched and none is ever pending.
#include "tarn_internal.h"

#include <stdlib.h>

void tarn_platformWatchSignals() {}

void tarn_platformUnwatchSignals() {}

void tarn_platformSignalsFramePresented() {}

void tarn_platformSignalsSdlQuitting() {}

int tarn_platformPendingSignal() {
    return 0;
}

void tarn_platformEndBySignal(int number) {
    _Exit(128 + number); // not reached: no signal is ever pending
}
