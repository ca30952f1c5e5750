// The X11 desktop (POSIX): what differs there from the other platforms (tarn_internal.h).
#include "tarn_internal.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

// Opens descriptors 0, 1 and 2 on /dev/null where they are closed (a program started with
// 2>&- or >&-): otherwise the next file opened, the X connection, would take the lowest free
// descriptor, and every diagnostic written to that stream would go into the connection.
static void tarn_openStandardDescriptors() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1) {
            continue;
        }
        // The lower descriptors are open by now, so the lowest free one is fd itself.
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened > fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

void tarn_platformPrepareWindow() {
    tarn_openStandardDescriptors();
    // Here only SDL's X11 driver offers OpenGL. Without it SDL would fall back to a terminal
    // driver that takes over the screen and writes to standard output, only to fail at the
    // video mode; asking for X11 makes a missing display fail cleanly in SDL_Init. A driver
    // the user chose is left alone.
    if (getenv("SDL_VIDEODRIVER") == NULL) {
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
}

// X11 sizes and positions are 16-bit, signed where a window's coordinates meet them.
static const int tarn_largestXWindow = 32767;

const char* tarn_platformWindowSizeFault(int width, int height) {
    if (width <= tarn_largestXWindow && height <= tarn_largestXWindow) {
        // SDL itself refuses a negative size, and takes 0 for the screen's own.
        return tarn_sdlWindowSizeFault(width, height);
    }
    static char sentence[128];
    snprintf(sentence, sizeof sentence, "%d x %d is larger than an X11 window can be (%d x %d)",
             width, height, tarn_largestXWindow, tarn_largestXWindow);
    return sentence;
}

void tarn_platformEndFrame() {}

// The display SDL takes its events from, or null where SDL tells none (not on X11: sdl12-compat
// on Wayland, say).
static Display* tarn_eventDisplay() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) {
        return NULL;
    }
    return info.info.x11.display;
}

// Tells whether any key is held: SDL makes the repeats of a held key only when it is asked.
static bool tarn_anyKeyHeld() {
    int count = 0;
    Uint8* keys = tarn_platformKeyState(&count);
    for (int i = 0; i < count; i++) {
        if (keys[i] != 0) {
            return true;
        }
    }
    return false;
}

void tarn_platformWaitForEvents(int milliseconds) {
    Display* display = tarn_eventDisplay();
    if (display == NULL || tarn_anyKeyHeld()) {
        tarn_sleepBeforeNextLook(milliseconds);
        return;
    }
    if (XEventsQueued(display, QueuedAlready) > 0) {
        return; // read from the connection already, by a call after SDL's last look
    }
    struct pollfd waits[2] = {{ConnectionNumber(display), POLLIN, 0},
                              {tarn_signalWakeDescriptor(), POLLIN, 0}};
    poll(waits, waits[1].fd >= 0 ? 2 : 1, milliseconds);
}
