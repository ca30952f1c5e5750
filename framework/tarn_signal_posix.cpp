// Interrupt and termination signals on POSIX systems: SIGINT and SIGTERM end the program at its
// next frame, after SDL has shut down, with the status of a process ended by that signal.
#if !defined(_WIN32)

#include "tarn_internal.h"

#include <signal.h>
#include <stdlib.h>
#include <string.h>

static volatile sig_atomic_t tarn_signalPending = 0;

// Notes the signal for tarnSwapBuffer; a second one while the first is still pending (a program
// that stopped calling tarnSwapBuffer) takes the default action at once.
static void tarn_onSignal(int number) {
    if (tarn_signalPending != 0) {
        signal(number, SIG_DFL);
        raise(number); // delivered when this handler returns
        return;
    }
    tarn_signalPending = number;
}

// Sets the action for SIGINT and SIGTERM.
static void tarn_setSignalAction(void (*handler)(int)) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, NULL);
    sigaction(SIGTERM, &action, NULL);
}

void tarn_watchSignals() {
    tarn_setSignalAction(tarn_onSignal);
}

void tarn_unwatchSignals() {
    tarn_setSignalAction(SIG_DFL);
}

int tarn_pendingSignal() {
    return tarn_signalPending;
}

void tarn_endBySignal(int number) {
    tarn_unwatchSignals();
    raise(number);
    // Not reached: the default action of SIGINT and SIGTERM ends the process.
    _Exit(128 + number);
}

#endif
