// Interrupt, termination, quit and hang-up signals on POSIX systems: SIGINT, SIGTERM, SIGQUIT and
// SIGHUP end the program at its next frame, after SDL has shut down, with the status of a
// process ended by that signal. A handler the program installed before is called first; an
// ignored signal stays ignored. Once the first frame is presented a watchdog thread ends the
// process when no frame can come (a second spent blocked: the X server stopped, the program
// blocked inside the buffer swap), and at once at a second signal, what stdio holds written out
// unless another thread is inside it. A child forked from the program gets the actions back
// that the program had before tarn.
#include "tarn_internal.h"

#include <dlfcn.h>
#include <errno.h>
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
enum { TARN_WATCHED_COUNT = sizeof tarn_watchedSignals / sizeof tarn_watchedSignals[0] };

// The action each signal had before tarn's, given back when tarn stops watching, and in a
// forked child; and whether tarn's handler is installed for it (not for an ignored signal).
static struct sigaction tarn_previousActions[TARN_WATCHED_COUNT];
static bool tarn_watched[TARN_WATCHED_COUNT];
static bool tarn_watching = false;

static volatile sig_atomic_t tarn_signalPending = 0; // the first signal noted
static sem_t tarn_signalNoted; // posted by the handler once a signal, waited for by the watchdog
static volatile sig_atomic_t tarn_watchdogStarted = 0;

// The signal's place in tarn_watchedSignals, or -1.
static int tarn_watchedIndex(int number) {
    for (int i = 0; i < TARN_WATCHED_COUNT; i++) {
        if (tarn_watchedSignals[i] == number) {
            return i;
        }
    }
    return -1;
}

// Calls the handler the program had installed for the signal, as the system would have.
static void tarn_callPreviousHandler(int index, int number, siginfo_t* info, void* context) {
    const struct sigaction* previous = &tarn_previousActions[index];
    if ((previous->sa_flags & SA_SIGINFO) != 0) {
        if (previous->sa_sigaction != NULL) {
            previous->sa_sigaction(number, info, context);
        }
    } else if (previous->sa_handler != SIG_DFL && previous->sa_handler != SIG_IGN) {
        previous->sa_handler(number);
    }
}

// Calls the program's own handler, then notes the signal for tarnSwapBuffer and wakes the
// watchdog. A second signal while the first is pending wakes it again, which ends the process
// at once; before the watchdog runs nothing can write stdio out safely from here, so the
// second signal then ends the process by the first at once. The watched signals are blocked
// while this runs (tarn_installHandler), so two never interleave.
static void tarn_onSignal(int number, siginfo_t* info, void* context) {
    int savedErrno = errno;
    int index = tarn_watchedIndex(number);
    if (index >= 0) {
        tarn_callPreviousHandler(index, number, info, context);
    }
    if (tarn_signalPending == 0) {
        tarn_signalPending = number;
    } else if (!tarn_watchdogStarted) {
        // Delivered when this handler returns, with the default action.
        signal(tarn_signalPending, SIG_DFL);
        raise(tarn_signalPending);
    }
    if (tarn_watchdogStarted) {
        sem_post(&tarn_signalNoted);
    }
    errno = savedErrno;
}

// Tells whether the action is a handler of SDL's own: one that SDL_Init installed, when the
// program started SDL before tarnCreateWindow. It lies in SDL's library (or, for an SDL linked
// in statically, beside SDL_Init).
static bool tarn_isSdlHandler(const struct sigaction* action) {
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        return false; // SDL_Quit took its handlers away again
    }
    void* address = (action->sa_flags & SA_SIGINFO) != 0 ? (void*)action->sa_sigaction
                                                         : (void*)action->sa_handler;
    Dl_info where, sdl;
    if (dladdr(address, &where) == 0 || where.dli_fname == NULL) {
        return false;
    }
    if (dladdr((void*)&SDL_Init, &sdl) != 0 && where.dli_fbase == sdl.dli_fbase) {
        return true;
    }
    const char* base = strrchr(where.dli_fname, '/');
    base = base != NULL ? base + 1 : where.dli_fname;
    return strncmp(base, "libSDL", 6) == 0;
}

// Installs tarn's handler for the signal at index, with every watched signal and the
// program's own handler's mask blocked while it runs.
static void tarn_installHandler(int index) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = tarn_onSignal;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    action.sa_mask = tarn_previousActions[index].sa_mask;
    for (int number : tarn_watchedSignals) {
        sigaddset(&action.sa_mask, number);
    }
    sigaction(tarn_watchedSignals[index], &action, NULL);
}

// Gives every watched signal the action it had before tarn's.
static void tarn_restorePreviousActions() {
    for (int i = 0; i < TARN_WATCHED_COUNT; i++) {
        if (tarn_watched[i]) {
            sigaction(tarn_watchedSignals[i], &tarn_previousActions[i], NULL);
            tarn_watched[i] = false;
        }
    }
    tarn_watching = false;
}

// The forking thread's signal mask, kept while the watched signals are blocked across fork: a
// signal sent to the new child before it has its own actions waits for them.
static sigset_t tarn_maskBeforeFork;

// Before fork: blocks the watched signals in the forking thread.
static void tarn_beforeFork() {
    sigset_t watched;
    sigemptyset(&watched);
    for (int number : tarn_watchedSignals) {
        sigaddset(&watched, number);
    }
    pthread_sigmask(SIG_BLOCK, &watched, &tarn_maskBeforeFork);
}

// After fork, in the program: unblocks them again.
static void tarn_afterForkInParent() {
    pthread_sigmask(SIG_SETMASK, &tarn_maskBeforeFork, NULL);
}

// After fork, in the child: no watchdog came along, so the child is left as the program was
// before tarn, with nothing noted; its signals, also one already sent, end it as they end any
// process.
static void tarn_afterForkInChild() {
    tarn_restorePreviousActions();
    tarn_signalPending = 0;
    tarn_watchdogStarted = 0;
    pthread_sigmask(SIG_SETMASK, &tarn_maskBeforeFork, NULL);
}

// Ends the process by the signal with its default action, from the calling thread.
[[noreturn]] static void tarn_raiseDefault(int number) {
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, NULL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, NULL);
    raise(number);
    // Not reached: the default action of every watched signal ends the process.
    _Exit(128 + number);
}

// Locks the stream for this thread, trying for a tenth of a second: a thread that holds it
// longer may be blocked inside stdio for good, and waiting for it would keep the process alive.
static bool tarn_lockUnlessBusy(FILE* stream) {
    for (int tries = 0; tries < 100; tries++) {
        if (ftrylockfile(stream) == 0) {
            return true;
        }
        struct timespec millisecond = {0, 1000000};
        nanosleep(&millisecond, NULL);
    }
    return false;
}

// The processor time the process has used, in nanoseconds (-1 when it cannot be read).
static long long tarn_processCpu() {
    struct timespec used;
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) {
        return -1;
    }
    return (long long)used.tv_sec * 1000000000LL + used.tv_nsec;
}

// Waits for a noted signal and for the frame loop to take it, then writes out what stdio holds
// and ends the process by the first signal: at a second signal, or once the process has spent a
// whole second blocked (the X server stopped, a blocking call outside tarn), using less than a
// millisecond of processor time in it. A process that works takes the signal at its next frame
// however slowly a loaded machine or a slow driver brings it, with SDL shut down first. A
// thread, not a handler: flushing stdio is safe here. The streams stay locked until the end,
// so nothing the program prints meanwhile is lost half written.
static void* tarn_watchdog(void*) {
    while (sem_wait(&tarn_signalNoted) != 0) {
    }
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    long long used = tarn_processCpu();
    for (;;) {
        deadline.tv_sec += 1;
        int waited;
        while ((waited = sem_timedwait(&tarn_signalNoted, &deadline)) != 0 && errno == EINTR) {
        }
        if (waited == 0) {
            break; // a second signal
        }
        long long now = tarn_processCpu();
        bool working = used >= 0 && now - used > 1000000;
        used = now;
        if (!working) {
            break;
        }
    }
    if (tarn_lockUnlessBusy(stdout)) {
        fflush(stdout);
    }
    if (tarn_lockUnlessBusy(stderr)) {
        fflush(stderr);
    }
    tarn_raiseDefault(tarn_signalPending);
}

// Starts the watchdog once, with every signal blocked in it, so that the handler always runs
// on one of the program's own threads; a signal noted before it started wakes it now.
static void tarn_startWatchdog() {
    static bool tried = false; // once: a thread that cannot be made is not asked for every frame
    if (tried || tarn_watchdogStarted || !tarn_watching) {
        return;
    }
    tried = true;
    if (sem_init(&tarn_signalNoted, 0, 0) != 0) {
        return;
    }
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_t thread;
    if (pthread_create(&thread, NULL, tarn_watchdog, NULL) == 0) {
        pthread_setname_np(thread, "tarn-watchdog"); // for ps, debuggers and the tests
        pthread_detach(thread);
        tarn_watchdogStarted = 1;
        if (tarn_signalPending != 0) {
            sem_post(&tarn_signalNoted);
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, NULL);
}

void tarn_watchSignals() {
    if (tarn_watching) {
        return;
    }
    static bool forkHandlerSet = false;
    if (!forkHandlerSet) {
        forkHandlerSet =
            pthread_atfork(tarn_beforeFork, tarn_afterForkInParent, tarn_afterForkInChild) == 0;
    }
    for (int i = 0; i < TARN_WATCHED_COUNT; i++) {
        struct sigaction* previous = &tarn_previousActions[i];
        sigaction(tarn_watchedSignals[i], NULL, previous);
        bool info = (previous->sa_flags & SA_SIGINFO) != 0;
        if (!info && previous->sa_handler == SIG_IGN) {
            continue; // ignored (nohup, a background job): it stays ignored
        }
        if ((info || previous->sa_handler != SIG_DFL) && tarn_isSdlHandler(previous)) {
            memset(previous, 0, sizeof *previous); // replaced, never called: SIG_DFL
            previous->sa_handler = SIG_DFL;
            sigemptyset(&previous->sa_mask);
        }
        tarn_installHandler(i);
        tarn_watched[i] = true;
    }
    tarn_watching = true;
}

void tarn_unwatchSignals() {
    tarn_restorePreviousActions();
}

void tarn_signalsFramePresented() {
    // The watchdog is needed only while frames come: before the first one a noted signal is
    // taken by the first tarnSwapBuffer, and start-up does not pay for the thread.
    if (!tarn_watchdogStarted) {
        tarn_startWatchdog();
    }
}

int tarn_pendingSignal() {
    return tarn_signalPending;
}

void tarn_endBySignal(int number) {
    tarn_unwatchSignals();
    fflush(stdout);
    fflush(stderr);
    tarn_raiseDefault(number);
}
