// Test program on tarn: registers the input callbacks, makes real input through XTest between
// two swaps, and prints on standard output what reaches each callback, one line each:
//   key SYM UNICODE NAME | event press|release|repeat SYM MODIFIERS UNICODE | button B STATE X Y
//   motion DX DY | down KEY 0|1 | pressed KEY 0|1 | cursor 0|1
//   held MS frames N gap MS pressed N (a key held: for how long, in how many frames, the longest
//   frame, and in how many of them tarnWasKeyPressed answered true)
//   present (the buffer swap itself, seen through the wrapper below) | mark TEXT
// The first argument names the scenario: keytap, keyhold, keyevents, waspressed, lostrelease,
// heldflood, button, motion, cursor, glerror, window, fullscreen, keybounds, version, flood,
// and again and twice (a second tarnCreateWindow, which ends the program with status 1).
#include "tarn.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Every swap that tarnSwapBuffer makes comes through here, so the output shows whether a
// callback ran before or after the frame was presented.
extern "C" void SDL_GL_SwapBuffers(void) {
    static void (*real)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    printf("present\n");
    real();
}

static Display* input = NULL; // this program's own connection, for XTest
static SDL_SysWMinfo wm;

static void onKey(SDLKey key, Uint16 unicode, const char* name) {
    printf("key %d %d %s\n", (int)key, (int)unicode, name);
}
static void onKeyEvent(SDLKey key, TarnKeyAction action, SDLMod modifiers, Uint16 unicode) {
    const char* names[] = {"release", "press", "repeat"};
    printf("event %s %d %d %d\n", names[action], (int)key, (int)modifiers, (int)unicode);
}
static void onButton(Uint8 button, Uint8 state, Uint16 x, Uint16 y) {
    printf("button %d %d %d %d\n", button, state, x, y);
}
static void onMotion(Sint16 dx, Sint16 dy) {
    printf("motion %d %d\n", dx, dy);
}

// Waits until the server has handled our input and SDL's connection has read the events it
// caused, so that the next tarnSwapBuffer finds them all queued.
static void settle() {
    XSync(input, False);
    wm.info.x11.lock_func();
    XSync(wm.info.x11.display, False);
    wm.info.x11.unlock_func();
}

static void key(KeySym sym, bool press) {
    XTestFakeKeyEvent(input, XKeysymToKeycode(input, sym), press, CurrentTime);
}

// Where the program's drawing window lies on the screen.
static void windowOrigin(int* x, int* y) {
    Window child;
    XTranslateCoordinates(input, wm.info.x11.window, DefaultRootWindow(input), 0, 0, x, y, &child);
}

// Prints what the X server shows as the cursor over the window: "xcursor blank" when every
// pixel of its image is transparent, "xcursor shown" otherwise.
static void printServerCursor() {
    settle();
    XFixesCursorImage* image = XFixesGetCursorImage(input);
    bool blank = true;
    for (int i = 0; image != NULL && i < image->width * image->height; i++) {
        if ((image->pixels[i] >> 24) != 0) {
            blank = false;
        }
    }
    printf("xcursor %s\n", image == NULL ? "unknown" : blank ? "blank" : "shown");
    if (image != NULL) {
        XFree(image);
    }
}

// The value SDL reports for a context attribute of the window it made.
static int glAttribute(SDL_GLattr attribute) {
    int value = -1;
    SDL_GL_GetAttribute(attribute, &value);
    return value;
}

static int repeatDelay() {
    int delay = 0, interval = 0;
    SDL_GetKeyRepeat(&delay, &interval);
    return delay;
}

static int repeatInterval() {
    int delay = 0, interval = 0;
    SDL_GetKeyRepeat(&delay, &interval);
    return interval;
}

// Waits, up to 10 s, until the window is viewable and has the keyboard focus, and SDL has heard
// of that focus: X delivers keys to the focused window only, and an SDL 1.2 layer over SDL2 may
// map the window and take its events later than the classic library does.
static bool waitForFocus() {
    // The layer over SDL2 has one window and reports no separate manager's window.
    Window window = wm.info.x11.wmwindow != None ? wm.info.x11.wmwindow : wm.info.x11.window;
    for (int tries = 0; tries < 10000; tries++) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(input, window, &attributes) &&
            attributes.map_state == IsViewable) {
            XSetInputFocus(input, window, RevertToPointerRoot, CurrentTime);
            XSync(input, False);
            Window focus = None;
            int revert = 0;
            XGetInputFocus(input, &focus, &revert);
            SDL_PumpEvents();
            if (focus == window && (SDL_GetAppState() & SDL_APPINPUTFOCUS) != 0) {
                return true;
            }
        }
        usleep(1000);
    }
    return false;
}

static long keyCount = 0, buttonCount = 0, motionCount = 0;
static void countKey(SDLKey, Uint16, const char*) {
    keyCount++;
}
static void countButton(Uint8, Uint8, Uint16, Uint16) {
    buttonCount++;
}
static void countMotion(Sint16, Sint16) {
    motionCount++;
}

static void mark(const char* text) {
    printf("mark %s\n", text);
}

// Presses and releases sym, with Shift held around it when shifted, and ends the frame that
// takes the events; then tells whether SDL key was pressed in it and is down after it.
static void tap(KeySym sym, SDLKey sdlKey, const char* name, bool shifted) {
    if (shifted) {
        key(XK_Shift_L, true);
    }
    key(sym, true);
    key(sym, false);
    if (shifted) {
        key(XK_Shift_L, false);
    }
    settle();
    tarnSwapBuffer();
    printf("pressed %s %d down %d\n", name, tarnWasKeyPressed(sdlKey) ? 1 : 0,
           tarnIsKeyDown(sdlKey) ? 1 : 0);
}

// Holds sym down for at least minFrames frames and minMs milliseconds, a frame every pauseUs
// microseconds, printing "down NAME 0|1" after every frame, then lets it go and prints what the
// hold took. The X server's own autorepeat is off meanwhile: its release and press pairs, which
// SDL takes for one repeat only when it reads both at once, would otherwise end the hold for a
// frame on a loaded machine. The repeats then come from SDL's key repeat alone.
static void hold(KeySym sym, SDLKey sdlKey, const char* name, long minFrames, Uint32 minMs,
                 useconds_t pauseUs) {
    XAutoRepeatOff(input);
    key(sym, true);
    settle();
    Uint32 start = SDL_GetTicks(), last = start, gap = 0;
    long frames = 0, pressed = 0;
    while (frames < minFrames || SDL_GetTicks() - start < minMs) {
        tarnSwapBuffer();
        Uint32 now = SDL_GetTicks();
        gap = now - last > gap ? now - last : gap;
        last = now;
        frames++;
        pressed += tarnWasKeyPressed(sdlKey) ? 1 : 0;
        printf("down %s %d\n", name, tarnIsKeyDown(sdlKey) ? 1 : 0);
        usleep(pauseUs);
    }
    key(sym, false);
    Uint32 held = SDL_GetTicks() - start;
    settle();
    tarnSwapBuffer();
    printf("down %s %d\n", name, tarnIsKeyDown(sdlKey) ? 1 : 0);
    printf("held %u frames %ld gap %u pressed %ld\n", (unsigned)held, frames, (unsigned)gap,
           pressed);
    XAutoRepeatOn(input);
}

int main(int argc, char** argv) {
    const char* scenario = argc > 1 ? argv[1] : "";
    setvbuf(stdout, NULL, _IOLBF, 0);
    bool fullscreen = strcmp(scenario, "fullscreen") == 0;
    tarnCreateWindow("input_probe", 640, 480, fullscreen);
    input = XOpenDisplay(NULL);
    SDL_VERSION(&wm.version);
    if (input == NULL || SDL_GetWMInfo(&wm) <= 0) {
        return 2;
    }
    if (!waitForFocus()) {
        return 3;
    }
    int wx = 0, wy = 0;
    windowOrigin(&wx, &wy);
    settle();
    tarnSwapBuffer(); // take whatever mapping the window queued
    mark("begin");

    if (strcmp(scenario, "keytap") == 0) {
        tarnSetKeyCallback(onKey);
        key(XK_a, true);
        key(XK_a, false);
        settle();
        tarnSwapBuffer();
        printf("down a %d\n", tarnIsKeyDown(SDLK_a) ? 1 : 0);
    } else if (strcmp(scenario, "keyhold") == 0) {
        // The key held for 40 frames, 0.8 s at the least: key repeat adds further key-downs.
        tarnSetKeyCallback(onKey);
        hold(XK_b, SDLK_b, "b", 40, 0, 20000);
    } else if (strcmp(scenario, "keyevents") == 0) {
        // Space tapped three times, the second with Shift, then held for 1.2 s; both key
        // callbacks registered.
        tarnSetKeyCallback(onKey);
        tarnSetKeyEventCallback(onKeyEvent);
        tap(XK_space, SDLK_SPACE, "space", false);
        tap(XK_space, SDLK_SPACE, "space", true);
        tap(XK_space, SDLK_SPACE, "space", false);
        mark("hold");
        hold(XK_space, SDLK_SPACE, "space", 1, 1200, 10000);
    } else if (strcmp(scenario, "waspressed") == 0) {
        // A frame loop that ends on a press of q, tapped between two frames after frame 5.
        long frames = 0;
        while (!tarnWasKeyPressed(SDLK_q)) {
            glClear(GL_COLOR_BUFFER_BIT);
            if (frames == 5) {
                key(XK_q, true);
                key(XK_q, false);
                settle();
            }
            tarnSwapBuffer();
            frames++;
        }
        printf("ended after %ld frames down q %d\n", frames, tarnIsKeyDown(SDLK_q) ? 1 : 0);
        tarnSwapBuffer();
        printf("pressed q %d\n", tarnWasKeyPressed(SDLK_q) ? 1 : 0);
    } else if (strcmp(scenario, "lostrelease") == 0) {
        // A press of a, 200 moves and the release of a in one frame: SDL 1.2 keeps 127 events
        // and drops the rest, the release among them (SDL 2's layer keeps them all). The next
        // tap of a is a press all the same.
        tarnSetKeyEventCallback(onKeyEvent);
        key(XK_a, true);
        for (int i = 0; i < 200; i++) {
            XTestFakeRelativeMotionEvent(input, i % 2 == 0 ? 2 : -2, 0, CurrentTime);
        }
        key(XK_a, false);
        settle();
        tarnSwapBuffer();
        printf("down a %d\n", tarnIsKeyDown(SDLK_a) ? 1 : 0);
        mark("again");
        tap(XK_a, SDLK_a, "a", false);
    } else if (strcmp(scenario, "heldflood") == 0) {
        // 40 keys held, then 200 moves and the 40 releases in one frame: SDL 1.2 keeps 127
        // events and drops the releases. Then each key is tapped once: a press every time.
        tarnSetKeyEventCallback(onKeyEvent);
        KeySym syms[40];
        SDLKey sdlKeys[40];
        for (int i = 0; i < 26; i++) {
            syms[i] = XK_a + i;
            sdlKeys[i] = (SDLKey)(SDLK_a + i);
        }
        for (int i = 0; i < 10; i++) {
            syms[26 + i] = XK_0 + i;
            sdlKeys[26 + i] = (SDLKey)(SDLK_0 + i);
        }
        for (int i = 0; i < 4; i++) {
            syms[36 + i] = XK_F1 + i;
            sdlKeys[36 + i] = (SDLKey)(SDLK_F1 + i);
        }
        XAutoRepeatOff(input);
        for (KeySym sym : syms) {
            key(sym, true);
        }
        settle();
        tarnSwapBuffer();
        int down = 0;
        for (SDLKey k : sdlKeys) {
            down += tarnIsKeyDown(k) ? 1 : 0;
        }
        printf("held %d\n", down);
        mark("flood");
        for (int i = 0; i < 200; i++) {
            XTestFakeRelativeMotionEvent(input, i % 2 == 0 ? 2 : -2, 0, CurrentTime);
        }
        for (KeySym sym : syms) {
            key(sym, false);
        }
        settle();
        tarnSwapBuffer();
        down = 0;
        for (SDLKey k : sdlKeys) {
            down += tarnIsKeyDown(k) ? 1 : 0;
        }
        printf("held %d\n", down);
        mark("taps");
        for (int i = 0; i < 40; i++) {
            tap(syms[i], sdlKeys[i], SDL_GetKeyName(sdlKeys[i]), false);
        }
        XAutoRepeatOn(input);
    } else if (strcmp(scenario, "again") == 0 || strcmp(scenario, "twice") == 0) {
        // A second tarnCreateWindow, after tarnQuit with a key held, or with the window open.
        // Without a display the fatal line stands alone on standard error.
        key(XK_a, true);
        settle();
        tarnSwapBuffer();
        printf("down a %d\n", tarnIsKeyDown(SDLK_a) ? 1 : 0);
        key(XK_a, false);
        XCloseDisplay(input);
        if (strcmp(scenario, "again") == 0) {
            tarnQuit();
        }
        unsetenv("DISPLAY");
        mark("second");
        tarnCreateWindow("input_probe", 640, 480, false);
        printf("survived\n");
        return 0;
    } else if (strcmp(scenario, "button") == 0) {
        tarnSetMouseButtonCallback(onButton);
        XTestFakeMotionEvent(input, -1, wx + 100, wy + 50, CurrentTime);
        XTestFakeButtonEvent(input, 1, True, CurrentTime);
        XTestFakeButtonEvent(input, 1, False, CurrentTime);
        XTestFakeMotionEvent(input, -1, wx + 321, wy + 234, CurrentTime);
        XTestFakeButtonEvent(input, 3, True, CurrentTime);
        settle();
        tarnSwapBuffer();
        XTestFakeButtonEvent(input, 3, False, CurrentTime);
        settle();
    } else if (strcmp(scenario, "motion") == 0) {
        XTestFakeMotionEvent(input, -1, wx + 300, wy + 200, CurrentTime);
        settle();
        tarnSwapBuffer(); // no callback yet: this motion is not reported
        mark("moves");
        tarnSetMouseMotionCallback(onMotion);
        const int moves[][2] = {{5, -3}, {-7, 2}, {12, 9}, {-1, -1}, {0, 4}, {-20, -15}};
        for (const auto& m : moves) {
            XTestFakeRelativeMotionEvent(input, m[0], m[1], CurrentTime);
            XSync(input, False);
        }
        settle();
        tarnSwapBuffer();
    } else if (strcmp(scenario, "cursor") == 0) {
        XTestFakeMotionEvent(input, -1, wx + 320, wy + 240, CurrentTime);
        printf("cursor %d\n", SDL_ShowCursor(SDL_QUERY));
        printServerCursor();
        tarnSetMouseMotionCallback(onMotion);
        printf("cursor %d\n", SDL_ShowCursor(SDL_QUERY));
        printServerCursor();
        tarnSetMouseMotionCallback(onMotion);
        printf("cursor %d\n", SDL_ShowCursor(SDL_QUERY));
        tarnSetMouseMotionCallback(NULL);
        printf("cursor %d\n", SDL_ShowCursor(SDL_QUERY));
        printServerCursor();
        // Key and button registration leave the cursor alone.
        tarnSetKeyCallback(onKey);
        tarnSetMouseButtonCallback(onButton);
        printf("cursor %d\n", SDL_ShowCursor(SDL_QUERY));
        tarnSwapBuffer(); // no input: no callback runs
    } else if (fullscreen || strcmp(scenario, "window") == 0) {
        SDL_Surface* screen = SDL_GetVideoSurface();
        printf("surface %d %d opengl %d fullscreen %d doublebuffer %d\n", screen->w, screen->h,
               (screen->flags & SDL_OPENGL) != 0, (screen->flags & SDL_FULLSCREEN) != 0,
               glAttribute(SDL_GL_DOUBLEBUFFER));
        printf("sizes %d %d %d %d depth %d stencil %d\n", glAttribute(SDL_GL_RED_SIZE),
               glAttribute(SDL_GL_GREEN_SIZE), glAttribute(SDL_GL_BLUE_SIZE),
               glAttribute(SDL_GL_ALPHA_SIZE), glAttribute(SDL_GL_DEPTH_SIZE),
               glAttribute(SDL_GL_STENCIL_SIZE));
        printf("repeat %d %d unicode %d\n", repeatDelay(), repeatInterval(), SDL_EnableUNICODE(-1));
    } else if (strcmp(scenario, "keybounds") == 0) {
        // Keys outside SDL's array, with Escape and "a" held so that a stray read of the
        // array's neighbourhood is likelier to find a non-zero byte.
        key(XK_Escape, true);
        key(XK_a, true);
        settle();
        tarnSwapBuffer();
        printf("down escape %d a %d\n", tarnIsKeyDown(SDLK_ESCAPE) ? 1 : 0,
               tarnIsKeyDown(SDLK_a) ? 1 : 0);
        const long outside[] = {SDLK_LAST, SDLK_LAST + 3, SDLK_LAST + 256, -1, -100, 0x7fffffff};
        for (long code : outside) {
            printf("down %ld %d\n", code, tarnIsKeyDown((SDLKey)code) ? 1 : 0);
        }
        key(XK_a, false);
        key(XK_Escape, false);
        settle();
    } else if (strcmp(scenario, "flood") == 0) {
        // 10,000 events with all three callbacks registered: 2,000 rounds of a key press, a
        // button press, their releases and a move, and a frame after every 20 rounds. SDL 1.2
        // holds at most 127 events between two frames and drops the rest; a release is never
        // followed at once by a press of the same key, which SDL2 would take for key repeat.
        tarnSetKeyCallback(countKey);
        tarnSetMouseButtonCallback(countButton);
        tarnSetMouseMotionCallback(countMotion);
        XTestFakeMotionEvent(input, -1, wx + 320, wy + 240, CurrentTime);
        settle();
        tarnSwapBuffer();
        keyCount = buttonCount = motionCount = 0;
        long frames = 0;
        for (int round = 0; round < 2000; round++) {
            key(XK_a, true);
            XTestFakeButtonEvent(input, 1, True, CurrentTime);
            key(XK_a, false);
            XTestFakeButtonEvent(input, 1, False, CurrentTime);
            XTestFakeRelativeMotionEvent(input, round % 2 == 0 ? 3 : -3, 0, CurrentTime);
            if (round % 20 == 19) {
                settle();
                tarnSwapBuffer();
                frames++;
            }
        }
        settle();
        tarnSwapBuffer();
        printf("keys %ld buttons %ld motions %ld frames %ld down a %d\n", keyCount, buttonCount,
               motionCount, frames + 1, tarnIsKeyDown(SDLK_a) ? 1 : 0);
    } else if (strcmp(scenario, "version") == 0) {
        const SDL_version* linked = SDL_Linked_Version();
        printf("sdl %d.%d.%d\n", linked->major, linked->minor, linked->patch);
    } else if (strcmp(scenario, "glerror") == 0) {
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(0x1234); // not a capability: GL_INVALID_ENUM
        tarnSwapBuffer();
        mark("clean");
        glClear(GL_COLOR_BUFFER_BIT);
        tarnSwapBuffer();
    } else {
        return 2;
    }

    mark("end");
    XCloseDisplay(input);
    tarnQuit();
    return 0;
}
