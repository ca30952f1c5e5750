// Interrupt, termination, quit and hang-up signals on POSIX systems: SIGINT, SIGTERM, SIGQUIT and
// SIGHUP end the program at its next frame, after SDL has shut down, with the status of a
// process ended by that signal; a watchdog thread ends it a second after the signal when no
// frame comes (the X server stopped, the program blocked inside the buffer swap).
#include "tarn_internal.h"

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// The signals that are noted. SDL installs handlers of its own only where it finds the default
// action: its crash handler, which would call SDL_Quit inside the handler (for SIGQUIT), and
// its quit request, which the frame loop drops (for SIGINT and SIGTERM).
static const int tarn_watchedSignals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};

static volatile sig_atomic_t tarn_signalPending = 0;
static sem_t tarn_signalNoted; // posted by the handler, waited for by the watchdog
static volatile sig_atomic_t tarn_watchdogStarted = 0;

// Notes the signal for tarnSwapBuffer and wakes the watchdog; a second one while the first is
// still pending (a program that stopped calling tarnSwapBuffer) takes the default action at
// once. sem_post is safe in a handler.
static void tarn_onSignal(int number) {
    if (tarn_signalPending != 0) {
        signal(number, SIG_DFL);
        raise(number); // delivered when this handler returns
        return;
    }
    tarn_signalPending = number;
    if (tarn_watchdogStarted) {
        sem_post(&tarn_signalNoted);
    }
}

// Writes out what stdio holds for a stream, unless another thread is inside it: that thread
// may be blocked for good, and waiting for it would keep the process alive.
static void tarn_flushUnlessBusy(FILE* stream) {
    if (ftrylockfile(stream) == 0) {
        fflush(stream);
        funlockfile(stream);
    }
}

// Sets the action for every watched signal.
static void tarn_setSignalAction(void (*handler)(int)) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (int number : tarn_watchedSignals) {
        sigaction(number, &action, NULL);
    }
}

// Waits for a noted signal, gives the frame loop a second to take it, then ends the process by
// that signal itself. A thread, not a handler: flushing stdio is safe here.
static void* tarn_watchdog(void*) {
    while (sem_wait(&tarn_signalNoted) != 0) {
    }
    struct timespec second = {1, 0};
    while (nanosleep(&second, &second) != 0) {
    }
    int number = tarn_signalPending;
    tarn_flushUnlessBusy(stdout);
    tarn_flushUnlessBusy(stderr);
    signal(number, SIG_DFL);
    // To the process: this thread blocks every signal, another thread takes it.
    kill(getpid(), number);
    pause();
    return NULL;
}

// Starts the watchdog once, with every signal blocked in it, so that the handler always runs
// on one of the program's own threads.
static void tarn_startWatchdog() {
    if (tarn_watchdogStarted || sem_init(&tarn_signalNoted, 0, 0) != 0) {
        return;
    }
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    if (pthread_create(&thread, NULL, tarn_watchdog, NULL) == 0) {
        pthread_detach(thread);
        tarn_watchdogStarted = 1;
    }
    pthread_sigmask(SIG_SETMASK, &previous, NULL);
}

void tarn_watchSignals() {
    tarn_startWatchdog();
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
    fflush(stdout);
    fflush(stderr);
    raise(number);
    // Not reached: the default action of every watched signal ends the process.
    _Exit(128 + number);
}
