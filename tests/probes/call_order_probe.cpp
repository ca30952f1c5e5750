// Test program on tarn: makes the calls that need a window when there is none, as the first
// argument says. With a window gone it unsets DISPLAY first, so that the fatal line stands
// alone on standard error rather than waiting in a box.
//   swap-before-window | swap-after-quit | quit-in-callback | swap-in-callback
//   quit-in-event-callback (a key callback beside it, which must then not be called)
//   swap-inside-callback | wait-inside-callback (the window still open)
//   wait-before-window | wait-after-quit
//   key-callback-before-window | key-event-callback-before-window
//   button-callback-before-window | motion-callback-before-window | motion-callback-after-quit
//   texture-before-window | texture-after-quit | keydown | long-message LENGTH
// It prints "survived" and ends with 0 when a call it expected to end the process returned.
#include "tarn.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

static bool swapInCallback = false;

// What the key callback calls with the window still open (the probe presses Escape): a frame
// or a wait from inside the callback.
static void swapOnKey(SDLKey, Uint16, const char*) {
    unsetenv("DISPLAY");
    tarnSwapBuffer();
}

static void waitOnKey(SDLKey, Uint16, const char*) {
    unsetenv("DISPLAY");
    tarnWaitEvents(0);
}

static void onButton(Uint8, Uint8, Uint16, Uint16) {}

static void onMotion(Sint16, Sint16) {}

static void onKeyEvent(SDLKey, TarnKeyAction, SDLMod, Uint16) {}

// Takes the window away inside tarnSwapBuffer, at the first key (the probe presses Escape).
static void quitOnKey(SDLKey, Uint16, const char*) {
    unsetenv("DISPLAY");
    tarnQuit();
    if (swapInCallback) {
        tarnSwapBuffer();
    }
}

// The same from the key event callback.
static void quitOnKeyEvent(SDLKey, TarnKeyAction, SDLMod, Uint16) {
    unsetenv("DISPLAY");
    tarnQuit();
}

// Writes what the key callback must not see: a call after the key event callback's tarnQuit.
static void keyAfterQuit(SDLKey, Uint16, const char*) {
    printf("key callback after tarnQuit\n");
}

// Opens the window and closes it again.
static void openAndQuit() {
    tarnCreateWindow("call_order_probe", 640, 480, false);
    tarnSwapBuffer();
    tarnQuit();
    unsetenv("DISPLAY");
}

int main(int argc, char** argv) {
    const char* scenario = argc > 1 ? argv[1] : "";
    setvbuf(stdout, NULL, _IOLBF, 0);
    if (strcmp(scenario, "swap-before-window") == 0) {
        tarnSwapBuffer();
    } else if (strcmp(scenario, "swap-after-quit") == 0) {
        openAndQuit();
        tarnSwapBuffer();
    } else if (strcmp(scenario, "quit-in-callback") == 0 ||
               strcmp(scenario, "swap-in-callback") == 0 ||
               strcmp(scenario, "quit-in-event-callback") == 0) {
        swapInCallback = strcmp(scenario, "swap-in-callback") == 0;
        tarnCreateWindow("call_order_probe", 640, 480, false);
        if (strcmp(scenario, "quit-in-event-callback") == 0) {
            tarnSetKeyEventCallback(quitOnKeyEvent);
            tarnSetKeyCallback(keyAfterQuit);
        } else {
            tarnSetKeyCallback(quitOnKey);
        }
        for (int frame = 0; frame < 100000; frame++) {
            glClear(GL_COLOR_BUFFER_BIT);
            tarnSwapBuffer();
        }
        printf("no key came\n");
        return 2;
    } else if (strcmp(scenario, "swap-inside-callback") == 0 ||
               strcmp(scenario, "wait-inside-callback") == 0) {
        tarnCreateWindow("call_order_probe", 640, 480, false);
        tarnSetKeyCallback(strcmp(scenario, "swap-inside-callback") == 0 ? swapOnKey : waitOnKey);
        for (int frame = 0; frame < 100000; frame++) {
            glClear(GL_COLOR_BUFFER_BIT);
            tarnSwapBuffer();
        }
        printf("no key came\n");
        return 2;
    } else if (strcmp(scenario, "wait-before-window") == 0) {
        tarnWaitEvents(0);
    } else if (strcmp(scenario, "wait-after-quit") == 0) {
        openAndQuit();
        tarnWaitEvents(0);
    } else if (strcmp(scenario, "key-callback-before-window") == 0) {
        tarnSetKeyCallback(keyAfterQuit);
    } else if (strcmp(scenario, "key-event-callback-before-window") == 0) {
        tarnSetKeyEventCallback(onKeyEvent);
    } else if (strcmp(scenario, "button-callback-before-window") == 0) {
        tarnSetMouseButtonCallback(onButton);
    } else if (strcmp(scenario, "motion-callback-before-window") == 0) {
        tarnSetMouseMotionCallback(onMotion);
    } else if (strcmp(scenario, "motion-callback-after-quit") == 0) {
        openAndQuit();
        tarnSetMouseMotionCallback(onMotion);
    } else if (strcmp(scenario, "texture-before-window") == 0) {
        printf("texture %u\n", tarnLoadTexture("tulip.png", GL_LINEAR, GL_LINEAR));
    } else if (strcmp(scenario, "texture-after-quit") == 0) {
        openAndQuit();
        printf("texture %u\n", tarnLoadTexture("tulip.png", GL_LINEAR, GL_LINEAR));
    } else if (strcmp(scenario, "keydown") == 0) {
        printf("before %d %d\n", tarnIsKeyDown(SDLK_ESCAPE) ? 1 : 0,
               tarnWasKeyPressed(SDLK_ESCAPE) ? 1 : 0);
        openAndQuit();
        printf("after %d %d\n", tarnIsKeyDown(SDLK_ESCAPE) ? 1 : 0,
               tarnWasKeyPressed(SDLK_ESCAPE) ? 1 : 0);
        return 0;
    } else if (strcmp(scenario, "long-message") == 0 && argc > 2) {
        // Lines of 64 characters, each ending in its own number, so a cut shows where.
        long length = strtol(argv[2], NULL, 10);
        std::string text;
        for (long line = 0; (long)text.size() < length; line++) {
            std::string number = std::to_string(line);
            text += std::string(63 - number.size(), 'x') + number + "\n";
        }
        text.resize((size_t)length);
        tarnCriticalError("Long: %s", text.c_str());
    } else {
        return 2;
    }
    printf("survived\n");
    return 0;
}
