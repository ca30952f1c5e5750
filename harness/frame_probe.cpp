// Test-only library preloaded into a program (LD_PRELOAD). It wraps SDL_GL_SwapBuffers to watch
// the program from outside: it saves the back buffer of chosen frames just before they are
// presented, counts and times the presented frames, and acts on the window through the X server
// (a real Escape press through XTest, a WM_DELETE_WINDOW close request) after chosen frames.
//
// Settings, all from the environment:
//   TARN_PROBE_DIR           folder for the results; without it the probe does nothing
//   TARN_PROBE_FRAMES        comma-separated frame numbers (from 0) to save as frame-N.ppm
//   TARN_PROBE_ESCAPE_AFTER  press Escape after presenting this frame
//   TARN_PROBE_CLOSE_AFTER   ask the window to close after presenting this frame
//   TARN_PROBE_TIMES         when set, record the time of every presented frame and the
//                            processor time the process had used by then
//   TARN_PROBE_RSS_AFTER     comma-separated frame numbers after whose presentation the
//                            process's resident memory is recorded
//   TARN_PROBE_SIGNAL_AFTER  send the process the signal TARN_PROBE_SIGNAL (a number) after
//                            presenting this frame
// SIGUSR1 asks for the Escape press after the next presented frame (the benchmark ends its runs
// that way, at a time of its choosing).
// At exit it writes probe.txt: "swaps N", then one "t NANOSECONDS" line per presented frame when
// times are recorded (clock of CLOCK_MONOTONIC), as many "c NANOSECONDS" lines with the
// process's processor time after each (CLOCK_PROCESS_CPUTIME_ID), then one
// "rss FRAME KILOBYTES" line per recorded resident size, then "quit 1" when the program called
// SDL_Quit. SDL_Quit writes the file as well, so that a program ended by a signal after shutting
// SDL down still reports.
#include <GL/gl.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

namespace {

struct ProbeState {
    bool configured = false;
    bool enabled = false;
    std::string dir;
    std::set<long> frames;
    std::set<long> rssFrames;
    std::vector<std::pair<long, long>> rss; // frame, kilobytes
    long escapeAfter = -1;
    long closeAfter = -1;
    long signalAfter = -1;
    int signalNumber = 0;
    bool quit = false;
    bool times = false;
    long swaps = 0;
    std::vector<long long> stamps;
    std::vector<long long> cpuStamps;
    Display* display = nullptr;
    bool escapeDown = false;
    void (*realSwap)() = nullptr;
};

ProbeState probe;
volatile sig_atomic_t escapeRequested = 0;

void onEscapeRequest(int) {
    escapeRequested = 1;
}

long envNumber(const char* name) {
    const char* value = getenv(name);
    return value != nullptr && *value != '\0' ? strtol(value, nullptr, 10) : -1;
}

// Reads a comma-separated list of frame numbers.
void readFrameList(const char* list, std::set<long>* frames) {
    const char* p = list;
    while (*p != '\0') {
        char* end = nullptr;
        long n = strtol(p, &end, 10);
        if (end == p) {
            break;
        }
        frames->insert(n);
        p = *end == ',' ? end + 1 : end;
    }
}

void configure() {
    probe.configured = true;
    probe.realSwap = (void (*)())dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    const char* dir = getenv("TARN_PROBE_DIR");
    if (dir == nullptr || *dir == '\0') {
        return;
    }
    probe.enabled = true;
    probe.dir = dir;
    if (const char* list = getenv("TARN_PROBE_FRAMES")) {
        readFrameList(list, &probe.frames);
    }
    if (const char* list = getenv("TARN_PROBE_RSS_AFTER")) {
        readFrameList(list, &probe.rssFrames);
    }
    probe.escapeAfter = envNumber("TARN_PROBE_ESCAPE_AFTER");
    probe.closeAfter = envNumber("TARN_PROBE_CLOSE_AFTER");
    probe.signalAfter = envNumber("TARN_PROBE_SIGNAL_AFTER");
    probe.signalNumber = (int)envNumber("TARN_PROBE_SIGNAL");
    probe.times = getenv("TARN_PROBE_TIMES") != nullptr;
    if (probe.times) {
        probe.stamps.reserve(1 << 20);
        probe.cpuStamps.reserve(1 << 20);
    }
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = onEscapeRequest;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
}

long long nowNanoseconds(clockid_t clock) {
    timespec ts;
    clock_gettime(clock, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The process's resident memory in kilobytes, from /proc/self/statm (-1 when unreadable).
long residentKilobytes() {
    FILE* file = fopen("/proc/self/statm", "r");
    if (file == nullptr) {
        return -1;
    }
    long size = 0, resident = -1;
    if (fscanf(file, "%ld %ld", &size, &resident) != 2) {
        resident = -1;
    }
    fclose(file);
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Saves the back buffer as a binary PPM, top row first, leaving the GL state as it found it.
void saveFrame(long frame) {
    SDL_Surface* screen = SDL_GetVideoSurface();
    if (screen == nullptr) {
        return;
    }
    int w = screen->w, h = screen->h;
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // From the read buffer the current framebuffer has by default, without naming one: the
    // back buffer of a double-buffered window, or the colour attachment of the framebuffer
    // object that an SDL 1.2 layer over SDL2 draws into (where GL_BACK is an invalid name).
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);

    char path[4096];
    snprintf(path, sizeof path, "%s/frame-%ld.ppm", probe.dir.c_str(), frame);
    FILE* file = fopen(path, "wb");
    if (file == nullptr) {
        return;
    }
    fprintf(file, "P6\n%d %d\n255\n", w, h);
    for (int row = h - 1; row >= 0; row--) {
        fwrite(rgb.data() + (size_t)row * w * 3, 1, (size_t)w * 3, file);
    }
    fclose(file);
}

// The program's own top-level window, as SDL knows it.
Window programWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0) {
        return None;
    }
    // The layer over SDL2 has one window and reports no separate manager's window.
    return info.info.x11.wmwindow != None ? info.info.x11.wmwindow : info.info.x11.window;
}

Display* probeDisplay() {
    if (probe.display == nullptr) {
        probe.display = XOpenDisplay(nullptr);
    }
    return probe.display;
}

// Gives the program's window the keyboard focus (there is no window manager), then presses
// Escape through XTest and keeps it held until the program ends.
void pressEscape() {
    Display* d = probeDisplay();
    if (d == nullptr) {
        return;
    }
    Window window = programWindow();
    if (window != None) {
        XSetInputFocus(d, window, RevertToPointerRoot, CurrentTime);
    }
    XTestFakeKeyEvent(d, XKeysymToKeycode(d, XK_Escape), True, CurrentTime);
    XSync(d, False);
    probe.escapeDown = true;
}

// Sends the WM_DELETE_WINDOW request a window manager sends when the user closes a window.
void requestClose() {
    Display* d = probeDisplay();
    Window window = programWindow();
    if (d == nullptr || window == None) {
        return;
    }
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XSync(d, False);
}

// Writes probe.txt.
void writeResults() {
    std::string path = probe.dir + "/probe.txt";
    FILE* file = fopen(path.c_str(), "w");
    if (file != nullptr) {
        fprintf(file, "swaps %ld\n", probe.swaps);
        for (long long stamp : probe.stamps) {
            fprintf(file, "t %lld\n", stamp);
        }
        for (long long stamp : probe.cpuStamps) {
            fprintf(file, "c %lld\n", stamp);
        }
        for (const auto& entry : probe.rss) {
            fprintf(file, "rss %ld %ld\n", entry.first, entry.second);
        }
        if (probe.quit) {
            fprintf(file, "quit 1\n");
        }
        fclose(file);
    }
}

void writeSummary() {
    if (!probe.enabled) {
        return;
    }
    writeResults();
    if (probe.display != nullptr) {
        if (probe.escapeDown) {
            XTestFakeKeyEvent(probe.display, XKeysymToKeycode(probe.display, XK_Escape), False,
                              CurrentTime);
        }
        XCloseDisplay(probe.display);
        probe.display = nullptr;
    }
}

// Reads the settings when the library is loaded, so that a program that ends before its first
// frame still reports "swaps 0".
struct ProbeLifetime {
    ProbeLifetime() {
        configure();
    }
    ~ProbeLifetime() {
        writeSummary();
    }
} probeLifetime;

} // namespace

extern "C" void SDL_GL_SwapBuffers(void) {
    if (!probe.configured) {
        configure();
    }
    if (probe.realSwap == nullptr) {
        return;
    }
    long frame = probe.swaps;
    if (probe.enabled && probe.frames.count(frame) != 0) {
        saveFrame(frame);
    }
    probe.realSwap();
    probe.swaps++;
    if (!probe.enabled) {
        return;
    }
    if (probe.times) {
        probe.stamps.push_back(nowNanoseconds(CLOCK_MONOTONIC));
        probe.cpuStamps.push_back(nowNanoseconds(CLOCK_PROCESS_CPUTIME_ID));
    }
    if (probe.rssFrames.count(frame) != 0) {
        probe.rss.push_back({frame, residentKilobytes()});
    }
    if (frame == probe.closeAfter) {
        requestClose();
    }
    if (frame == probe.escapeAfter || (escapeRequested && !probe.escapeDown)) {
        pressEscape();
    }
    if (frame == probe.signalAfter && probe.signalNumber > 0) {
        kill(getpid(), probe.signalNumber);
    }
}

extern "C" void SDL_Quit(void) {
    static void (*realQuit)() = (void (*)())dlsym(RTLD_NEXT, "SDL_Quit");
    if (!probe.configured) {
        configure();
    }
    realQuit();
    probe.quit = true;
    if (probe.enabled) {
        writeResults();
    }
}
