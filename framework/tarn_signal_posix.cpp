// Interrupt, termination, quit and hang-up signals on POSIX systems: SIGINT, SIGTERM, SIGQUIT and
// SIGHUP end the program at its next frame, after SDL has shut down, with the status of a
// process ended by that signal. A handler the program installed before is called first; an
// ignored signal stays ignored. Once the first frame is presented a watchdog thread judges the
// main thread alone, whatever the program's other threads do: it ends the process when the main
// thread spends a second blocked (the X server stopped, the program blocked inside the buffer
// swap) or two seconds of its own processor time without coming to a frame (an endless loop),
// and at once at a second signal, what stdio holds written out unless another thread is inside
// it. It also wakes a program waiting in SDL_WaitEvent, whose next frame then takes the signal.
// A child forked from the program gets the actions back that the program had before tarn.
#include "tarn_internal.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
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
// A pipe the handler writes a byte into when it notes a signal, so that a wait polling its
// reading end wakes whichever thread the signal was delivered to.
static int tarn_wakePipe[2] = {-1, -1};
static sem_t tarn_signalNoted; // posted by the handler once a signal, waited for by the watchdog
static volatile sig_atomic_t tarn_watchdogStarted = 0;
// Set by the handler when the program's own handler asked to be reset (SA_RESETHAND) and was
// called once: from then on the signal's own action is the default, as the system would leave it.
static volatile sig_atomic_t tarn_handlerReset[TARN_WATCHED_COUNT];

// The CPU-time clock of the main thread, the one that presents the frames.
static clockid_t tarn_mainClock;
// Less than this much of the main thread's processor time in a second: it is blocked.
static const long long tarn_blockedNanoseconds = 1000000LL;
// This much of the main thread's processor time after a signal without coming to a frame: it
// works on in a loop that never presents. No frame of a program costs its main thread that
// much; llvmpipe draws on threads of its own.
static const long long tarn_loopNanoseconds = 2000000000LL;

// Whether SDL is shutting down, under its lock: from then on no thread may push it an event.
static pthread_mutex_t tarn_sdlLock = PTHREAD_MUTEX_INITIALIZER;
static bool tarn_sdlQuitting = false;

// The signal's place in tarn_watchedSignals, or -1.
static int tarn_watchedIndex(int number) {
    for (int i = 0; i < TARN_WATCHED_COUNT; i++) {
        if (tarn_watchedSignals[i] == number) {
            return i;
        }
    }
    return -1;
}

// Tells whether the action is a handler of the program's own, not the default or ignored.
static bool tarn_isOwnHandler(const struct sigaction* action) {
    return (action->sa_flags & SA_SIGINFO) != 0 ||
           (action->sa_handler != SIG_DFL && action->sa_handler != SIG_IGN);
}

// Calls the handler the program had installed for the signal, as the system would have: once
// only, when it asked to be reset to the default on delivery.
static void tarn_callPreviousHandler(int index, int number, siginfo_t* info, void* context) {
    const struct sigaction* previous = &tarn_previousActions[index];
    if (tarn_handlerReset[index]) {
        return;
    }
    if ((previous->sa_flags & SA_RESETHAND) != 0) {
        tarn_handlerReset[index] = 1;
    }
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
        if (tarn_wakePipe[1] >= 0) {
            char byte = 0;
            ssize_t written = write(tarn_wakePipe[1], &byte, 1); // never blocks: O_NONBLOCK
            (void)written;
        }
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
// program's own handler's mask blocked while it runs. A handler of the program's own keeps its
// flags: without SA_RESTART a blocking call it interrupts fails with EINTR, as the program
// expects; with SA_ONSTACK it runs on the program's signal stack. Where there was none, calls
// interrupted by tarn's handler go on.
static void tarn_installHandler(int index) {
    const struct sigaction* previous = &tarn_previousActions[index];
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = tarn_onSignal;
    action.sa_flags =
        SA_SIGINFO |
        (tarn_isOwnHandler(previous) ? previous->sa_flags & (SA_RESTART | SA_ONSTACK) : SA_RESTART);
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
            struct sigaction* previous = &tarn_previousActions[i];
            if (tarn_handlerReset[i]) {
                // The system would have reset it on delivery.
                previous->sa_handler = SIG_DFL;
                previous->sa_flags = 0;
                tarn_handlerReset[i] = 0;
            }
            sigaction(tarn_watchedSignals[i], previous, NULL);
            tarn_watched[i] = false;
        }
    }
    tarn_watching = false;
}

// The forking thread's signal mask, kept while the watched signals are blocked across fork: a
// signal sent to the new child before it has its own actions waits for them. One per thread,
// so that threads forking at once each get their own mask back.
static thread_local sigset_t tarn_maskBeforeFork;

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
    pthread_mutex_init(&tarn_sdlLock, NULL); // a waking thread of the program's did not come along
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

// The processor time the main thread has used, in nanoseconds (-1 when it cannot be read).
static long long tarn_mainCpu() {
    struct timespec used;
    if (clock_gettime(tarn_mainClock, &used) != 0) {
        return -1;
    }
    return (long long)used.tv_sec * 1000000000LL + used.tv_nsec;
}

// Pushes SDL an event, unless SDL is shutting down, so that a program waiting in SDL_WaitEvent
// comes to its next frame. SDL_PushEvent may be called from any thread: the classic SDL 1.2
// adds to its queue under the queue's mutex (SDL_PeepEvents is thread-safe), sdl12-compat under
// its own. A thread of its own: SDL's queue may stay locked by a main thread blocked inside SDL
// (sdl12-compat pumps the window system's events under that lock), and SDL_Quit frees the lock,
// so tarn_platformSignalsSdlQuitting waits for a push under way.
static void* tarn_wakeSdl(void*) {
    pthread_mutex_lock(&tarn_sdlLock);
    if (!tarn_sdlQuitting) {
        tarn_sdlPushWake();
    }
    pthread_mutex_unlock(&tarn_sdlLock);
    return NULL;
}

// Starts tarn_wakeSdl on a thread of its own, with every signal blocked (as in the watchdog).
static void tarn_startWakingSdl() {
    pthread_t thread;
    if (pthread_create(&thread, NULL, tarn_wakeSdl, NULL) == 0) {
        pthread_detach(thread);
    }
}

// Waits for a noted signal and for the frame loop to take it, then writes out what stdio holds
// and ends the process by the first signal: at a second signal; once the main thread has spent
// a whole second blocked, using less than a millisecond of its own processor time in it (the X
// server stopped, a blocking call outside tarn); or once it has used two seconds of its own
// processor time since the signal without coming to a frame (a loop that never presents). Only
// the main thread is judged: a helper thread's work does not keep the process alive, and a main
// thread that works takes the signal at its next frame however slowly a loaded machine brings
// it, with SDL shut down first. A program waiting in SDL_WaitEvent is woken for that frame. A
// thread, not a handler: flushing stdio is safe here. The streams stay locked until the end,
// so nothing the program prints meanwhile is lost half written.
static void* tarn_watchdog(void*) {
    while (sem_wait(&tarn_signalNoted) != 0) {
    }
    tarn_startWakingSdl();
    struct timespec deadline;
    clock_gettime(CLOCK_REALTIME, &deadline);
    long long atSignal = tarn_mainCpu();
    long long used = atSignal;
    for (;;) {
        deadline.tv_sec += 1;
        int waited;
        while ((waited = sem_timedwait(&tarn_signalNoted, &deadline)) != 0 && errno == EINTR) {
        }
        if (waited == 0) {
            break; // a second signal
        }
        long long now = tarn_mainCpu();
        bool blocked = used < 0 || now - used < tarn_blockedNanoseconds;
        bool looping = now - atSignal >= tarn_loopNanoseconds;
        used = now;
        if (blocked || looping) {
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

// Starts the watchdog once, from the main thread, whose processor time it judges, with every
// signal blocked in it, so that the handler always runs on one of the program's own threads; a
// signal noted before it started wakes it now.
static void tarn_startWatchdog() {
    static bool tried = false; // once: a thread that cannot be made is not asked for every frame
    if (tried || tarn_watchdogStarted || !tarn_watching) {
        return;
    }
    tried = true;
    if (pthread_getcpuclockid(pthread_self(), &tarn_mainClock) != 0 ||
        sem_init(&tarn_signalNoted, 0, 0) != 0) {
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

void tarn_platformWatchSignals() {
    if (tarn_watching) {
        return;
    }
    if (tarn_wakePipe[0] < 0 && pipe(tarn_wakePipe) == 0) {
        for (int end : tarn_wakePipe) {
            fcntl(end, F_SETFD, FD_CLOEXEC);
            fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
        }
    }
    static bool forkHandlerSet = false;
    if (!forkHandlerSet) {
        forkHandlerSet =
            pthread_atfork(tarn_beforeFork, tarn_afterForkInParent, tarn_afterForkInChild) == 0;
    }
    for (int i = 0; i < TARN_WATCHED_COUNT; i++) {
        struct sigaction* previous = &tarn_previousActions[i];
        sigaction(tarn_watchedSignals[i], NULL, previous);
        tarn_handlerReset[i] = 0;
        bool info = (previous->sa_flags & SA_SIGINFO) != 0;
        if (!info && previous->sa_handler == SIG_IGN) {
            continue; // ignored (nohup, a background job): it stays ignored
        }
        if (tarn_isOwnHandler(previous) && tarn_isSdlHandler(previous)) {
            memset(previous, 0, sizeof *previous); // replaced, never called: SIG_DFL
            previous->sa_handler = SIG_DFL;
            sigemptyset(&previous->sa_mask);
        }
        tarn_installHandler(i);
        tarn_watched[i] = true;
    }
    tarn_watching = true;
}

void tarn_platformUnwatchSignals() {
    tarn_restorePreviousActions();
}

void tarn_platformSignalsFramePresented() {
    // The watchdog is needed only while frames come: before the first one a noted signal is
    // taken by the first tarnSwapBuffer, and start-up does not pay for the thread.
    if (!tarn_watchdogStarted) {
        tarn_startWatchdog();
    }
}

void tarn_platformSignalsSdlQuitting() {
    pthread_mutex_lock(&tarn_sdlLock);
    tarn_sdlQuitting = true;
    pthread_mutex_unlock(&tarn_sdlLock);
}

int tarn_platformPendingSignal() {
    return tarn_signalPending;
}

int tarn_signalWakeDescriptor() {
    return tarn_wakePipe[0];
}

void tarn_platformEndBySignal(int number) {
    tarn_platformUnwatchSignals();
    fflush(stdout);
    fflush(stderr);
    tarn_raiseDefault(number);
}
