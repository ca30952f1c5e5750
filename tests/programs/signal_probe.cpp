// Test program on tarn: what a program set up for its signals before tarnCreateWindow, and a
// child it forks, as the first argument says; then frames until Escape is held (the frame probe
// presses it, or sends the signal, as the test tells it).
//   own-handlers: handlers of its own for SIGINT (signal) and SIGTERM (sigaction, SA_SIGINFO),
//                 each writing "own handler N" on standard error
//   ignored-hangup: SIGHUP ignored, as nohup leaves it
//   sdl-first: SDL_Init before tarnCreateWindow, so that SDL installs handlers of its own
//   fork-child: after the first frame, forks a child that only waits for signals, sends it
//               SIGTERM and prints how it ended ("child signal 15"; "child status N")
#include "tarn.h"

#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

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
    } else if (strcmp(scenario, "fork-child") != 0) {
        return 2;
    }
    tarnCreateWindow("signal_probe", 320, 240, false);
    for (long frame = 0; !tarnIsKeyDown(SDLK_ESCAPE); frame++) {
        glClear(GL_COLOR_BUFFER_BIT);
        tarnSwapBuffer();
        if (frame == 0 && strcmp(scenario, "fork-child") == 0) {
            forkAndTerminateChild();
        }
    }
    tarnQuit();
    return 0;
}
