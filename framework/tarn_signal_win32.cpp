// Console interrupts on Windows: Ctrl-C and Ctrl-Break end the program at its next frame, after
// SDL has shut down, with the exit code of a process ended by Ctrl-C. A program waiting in
// SDL_WaitEvent is woken for that frame.
#include "tarn_internal.h"

#include <stdio.h>
#include <windows.h>

static volatile LONG tarn_signalPending = 0;

// Whether SDL is shutting down, under its lock: from then on no thread may push it an event.
static CRITICAL_SECTION tarn_sdlLock;
static bool tarn_sdlLockMade = false; // by the first tarn_platformWatchSignals
static bool tarn_sdlQuitting = false;

// Pushes SDL an event, unless SDL is shutting down, so that a program waiting in SDL_WaitEvent
// comes to its next frame.
static void tarn_wakeSdl() {
    EnterCriticalSection(&tarn_sdlLock);
    if (!tarn_sdlQuitting) {
        tarn_sdlPushWake();
    }
    LeaveCriticalSection(&tarn_sdlLock);
}

// Runs on a thread of the console's: notes the interrupt for tarnSwapBuffer and wakes a waiting
// program; a second one while the first is pending falls through to the default handler, which
// ends the process.
static BOOL WINAPI tarn_onConsoleEvent(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    if (InterlockedCompareExchange(&tarn_signalPending, 1, 0) != 0) {
        return FALSE;
    }
    tarn_wakeSdl();
    return TRUE;
}

void tarn_platformWatchSignals() {
    if (!tarn_sdlLockMade) {
        InitializeCriticalSection(&tarn_sdlLock);
        tarn_sdlLockMade = true;
    }
    SetConsoleCtrlHandler(tarn_onConsoleEvent, TRUE);
}

void tarn_platformUnwatchSignals() {
    SetConsoleCtrlHandler(tarn_onConsoleEvent, FALSE);
}

// The console runs the handler on a thread of its own: nothing to start.
void tarn_platformSignalsFramePresented() {}

void tarn_platformSignalsSdlQuitting() {
    if (!tarn_sdlLockMade) {
        return; // no window was ever opened: nothing can push
    }
    EnterCriticalSection(&tarn_sdlLock);
    tarn_sdlQuitting = true;
    LeaveCriticalSection(&tarn_sdlLock);
}

int tarn_platformPendingSignal() {
    return (int)tarn_signalPending;
}

void tarn_platformEndBySignal(int) {
    tarn_platformUnwatchSignals();
    // ExitProcess leaves what stdio holds unwritten.
    fflush(stdout);
    fflush(stderr);
    ExitProcess((UINT)STATUS_CONTROL_C_EXIT);
}
