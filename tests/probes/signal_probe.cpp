// Test program on tarn: what a program set up for its signals before tarnCreateWindow, and a
// child it forks, as the first argument says; then frames until Escape is held (the frame probe
// presses it, or sends the signal, as the test tells it).
//   own-handlers: handlers of its own for SIGINT (signal) and SIGTERM (sigaction, SA_SIGINFO),
//                 each writing "own handler N" on standard error
//   ignored-hangup: SIGHUP ignored, as nohup leaves it
//   sdl-first: SDL_Init before tarnCreateWindow, so that SDL installs handlers of its own
//   fork-child: after the first frame, forks a child that only waits for signals, sends it
//               SIGTERM and prints how it ended ("child signal 15"; "child status N")
//   watchdog: prints how many of its threads are named tarn-watchdog once the window is open
//             ("window N") and after the first frame ("frame N")
//   busy-helper: a helper thread uses 2 ms of processor time every half second, from the start;
//                "frames" on standard error after the first frame
//   endless-loop: after the first frame, prints 200 lines on standard output, "looping" on
//                 standard error, and loops for ever without another frame
//   fork-threads: after the first frame, forks 500 times while a thread that blocks every signal
//                 forks 500 times too (each child ends at once), then prints whether each
//                 thread has its own signal mask back ("main mask kept", "worker mask kept")
//   read-interrupt, read-restart: a SIGINT handler of its own ("own handler 2"), installed
//                 without or with SA_RESTART; after the first frame it prints "reading" and
//                 blocks reading a pipe that nothing writes, then prints how the read ended
//                 ("read interrupted" for EINTR) and goes on with its frames
#include "tarn.h"

#include <dirent.h>
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

// Writes "own handler N" with write alone: a handler may call nothing else here.
static void writeOwnHandlerLine(int number) {
    char line[] = "own handler NN\n";
    char* at = line + 12;
    if (number >= 10) {
        *at++ = (char)('0' + number / 10);
    }
    *at++ = (char)('0' + number % 10);
    *at++ = '\n';
    ssize_t written = write(2, line, (size_t)(at - line));
    (void)written;
}

static void onPlainSignal(int number) {
    writeOwnHandlerLine(number);
}

static void onSignalWithInfo(int number, siginfo_t* info, void*) {
    writeOwnHandlerLine(info != NULL ? info->si_signo : number);
}

// The number of the process's threads named tarn-watchdog.
static int watchdogThreads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    for (struct dirent* entry; tasks != NULL && (entry = readdir(tasks)) != NULL;) {
        std::string path = std::string("/proc/self/task/") + entry->d_name + "/comm";
        FILE* file = entry->d_name[0] != '.' ? fopen(path.c_str(), "r") : NULL;
        char name[64] = "";
        if (file != NULL) {
            count += fgets(name, sizeof name, file) != NULL && strcmp(name, "tarn-watchdog\n") == 0;
            fclose(file);
        }
    }
    if (tasks != NULL) {
        closedir(tasks);
    }
    return count;
}

// Forks a child that waits for signals and nothing else, ends it with SIGTERM and says how it
// ended.
static void forkAndTerminateChild() {
    pid_t child = fork();
    if (child == 0) {
        for (;;) {
            pause();
        }
    }
    if (child < 0) {
        printf("fork failed\n");
        return;
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
        printf("child signal %d\n", WTERMSIG(status));
    } else {
        printf("child status %d\n", WEXITSTATUS(status));
    }
    fflush(stdout);
}

// The calling thread's processor time, in nanoseconds.
static long long threadCpu() {
    struct timespec used;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return (long long)used.tv_sec * 1000000000LL + used.tv_nsec;
}

// Works 2 ms of its own processor time every half second, for ever.
static void* helperWork(void*) {
    for (;;) {
        long long start = threadCpu();
        while (threadCpu() - start < 2000000) {
        }
        struct timespec half = {0, 500000000};
        nanosleep(&half, NULL);
    }
    return NULL;
}

// Forks count children that end at once, and waits for each.
static void forkMany(int count) {
    for (int i = 0; i < count; i++) {
        pid_t child = fork();
        if (child == 0) {
            _exit(0);
        }
        if (child > 0) {
            waitpid(child, NULL, 0);
        }
    }
}

// Tells whether the calling thread's signal mask is mask, for the signals tarn watches.
static bool maskIs(const sigset_t* mask) {
    sigset_t now;
    pthread_sigmask(SIG_BLOCK, NULL, &now);
    for (int number : {SIGINT, SIGTERM, SIGQUIT, SIGHUP}) {
        if (sigismember(&now, number) != sigismember(mask, number)) {
            return false;
        }
    }
    return true;
}

// The worker of fork-threads: blocks every signal, forks, and tells whether its mask came back.
static void* forkingWorker(void* kept) {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, NULL);
    forkMany(500);
    *(bool*)kept = maskIs(&all);
    return NULL;
}

// Forks from the main thread and from a worker at once and prints whose mask came back.
static void forkFromTwoThreads() {
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, NULL, &before);
    bool workerKept = false;
    pthread_t worker;
    pthread_create(&worker, NULL, forkingWorker, &workerKept);
    forkMany(500);
    pthread_join(worker, NULL);
    printf("main mask %s\n", maskIs(&before) ? "kept" : "changed");
    printf("worker mask %s\n", workerKept ? "kept" : "changed");
    fflush(stdout);
}

// Blocks reading a pipe nobody writes, and prints how the read ended.
static void readNothing() {
    int ends[2];
    if (pipe(ends) != 0) {
        printf("no pipe\n");
        return;
    }
    printf("reading\n");
    fflush(stdout);
    char byte;
    ssize_t got = read(ends[0], &byte, 1);
    if (got < 0 && errno == EINTR) {
        printf("read interrupted\n");
    } else {
        printf("read returned %ld\n", (long)got);
    }
    fflush(stdout);
}

int main(int argc, char** argv) {
    const char* scenario = argc > 1 ? argv[1] : "";
    bool readInterrupt = strcmp(scenario, "read-interrupt") == 0;
    bool readRestart = strcmp(scenario, "read-restart") == 0;
    if (readInterrupt || readRestart) {
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_handler = onPlainSignal;
        action.sa_flags = readRestart ? SA_RESTART : 0;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, NULL);
    } else if (strcmp(scenario, "busy-helper") == 0) {
        pthread_t helper;
        pthread_create(&helper, NULL, helperWork, NULL);
    } else if (strcmp(scenario, "own-handlers") == 0) {
        signal(SIGINT, onPlainSignal);
        struct sigaction action;
        memset(&action, 0, sizeof action);
        action.sa_sigaction = onSignalWithInfo;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, NULL);
    } else if (strcmp(scenario, "ignored-hangup") == 0) {
        signal(SIGHUP, SIG_IGN);
    } else if (strcmp(scenario, "sdl-first") == 0) {
        if (SDL_Init(SDL_INIT_VIDEO) < 0) {
            return 3;
        }
    } else if (strcmp(scenario, "fork-child") != 0 && strcmp(scenario, "watchdog") != 0 &&
               strcmp(scenario, "endless-loop") != 0 && strcmp(scenario, "fork-threads") != 0) {
        return 2;
    }
    tarnCreateWindow("signal_probe", 320, 240, false);
    bool watchdog = strcmp(scenario, "watchdog") == 0;
    if (watchdog) {
        printf("window %d\n", watchdogThreads());
    }
    for (long frame = 0; !tarnIsKeyDown(SDLK_ESCAPE); frame++) {
        glClear(GL_COLOR_BUFFER_BIT);
        tarnSwapBuffer();
        if (frame == 0 && strcmp(scenario, "fork-child") == 0) {
            forkAndTerminateChild();
        }
        if (frame == 0 && watchdog) {
            printf("frame %d\n", watchdogThreads());
        }
        if (frame != 0) {
            continue;
        }
        if (strcmp(scenario, "busy-helper") == 0) {
            fprintf(stderr, "frames\n");
        } else if (strcmp(scenario, "fork-threads") == 0) {
            forkFromTwoThreads();
        } else if (readInterrupt || readRestart) {
            readNothing();
        } else if (strcmp(scenario, "endless-loop") == 0) {
            for (int line = 0; line < 200; line++) {
                printf("line %d of what the program printed before its loop\n", line);
            }
            fprintf(stderr, "looping\n");
            for (volatile unsigned long spin = 0;; spin++) {
            }
        }
    }
    tarnQuit();
    return 0;
}
