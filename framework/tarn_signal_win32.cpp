// Console interrupts on Windows: Ctrl-C and Ctrl-Break end the program at its next frame, after
// SDL has shut down, with the exit code of a process ended by Ctrl-C.
#include "tarn_internal.h"

#include <stdio.h>
#include <windows.h>

static volatile LONG tarn_signalPending = 0;

// Runs on a thread of the console's: notes the interrupt for tarnSwapBuffer; a second one while
// the first is pending falls through to the default handler, which ends the process.
static BOOL WINAPI tarn_onConsoleEvent(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    return InterlockedCompareExchange(&tarn_signalPending, 1, 0) == 0;
}

void tarn_watchSignals() {
    SetConsoleCtrlHandler(tarn_onConsoleEvent, TRUE);
}

void tarn_unwatchSignals() {
    SetConsoleCtrlHandler(tarn_onConsoleEvent, FALSE);
}

// The console runs the handler on a thread of its own: nothing to start.
void tarn_signalsFramePresented() {}

int tarn_pendingSignal() {
    return (int)tarn_signalPending;
}

void tarn_endBySignal(int) {
    tarn_unwatchSignals();
    // ExitProcess leaves what stdio holds unwritten.
    fflush(stdout);
    fflush(stderr);
    ExitProcess((UINT)STATUS_CONTROL_C_EXIT);
}
