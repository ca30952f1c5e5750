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
#include "tarn.h"

#include <dirent.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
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

int main(int argc, char** argv) {
    const char* scenario = argc > 1 ? argv[1] : "";
    if (strcmp(scenario, "own-handlers") == 0) {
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
    } else if (strcmp(scenario, "fork-child") != 0 && strcmp(scenario, "watchdog") != 0) {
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
    }
    tarnQuit();
    return 0;
}
