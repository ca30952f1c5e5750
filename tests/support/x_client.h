// The test's own connection to the private X server: finding windows, reading what the server
// knows of them, and real input through XTest.
#ifndef TARN_TEST_X_CLIENT_H
#define TARN_TEST_X_CLIENT_H

#include <X11/Xlib.h>
#include <string>

struct XWindowFacts {
    Window window = 0;
    std::string name; // WM_NAME
    int width = 0, height = 0;
    bool mapped = false;
};

// Opens a connection to display; null when it cannot.
Display* openXClient(const std::string& display);
// A connection to the test's X server that is closed when it goes out of scope, so that a
// test ended early by a failed assertion leaves nothing open; display is null when it could
// not be opened.
struct ScopedXConnection {
    Display* display = nullptr;
    explicit ScopedXConnection(const std::string& name) : display(openXClient(name)) {}
    ScopedXConnection(const ScopedXConnection&) = delete;
    ScopedXConnection& operator=(const ScopedXConnection&) = delete;
    ~ScopedXConnection() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
};

// Finds a top-level window whose WM_NAME is name, waiting up to timeoutSeconds.
bool waitForWindow(Display* display, const std::string& name, double timeoutSeconds,
                   XWindowFacts* facts);
// waitForWindow on a connection of its own to display, closed again before it returns.
bool waitForWindowOn(const std::string& display, const std::string& name, double timeoutSeconds,
                     XWindowFacts* facts);
// Finds the one mapped top-level window, whatever its name, waiting up to timeoutSeconds for
// there to be exactly one: the window of the only program on the test's own server.
bool waitForOnlyWindow(Display* display, double timeoutSeconds, XWindowFacts* facts);
// The window's _NET_WM_NAME, the UTF-8 title that window managers show ("" when it has none).
std::string windowNetName(Display* display, Window window);
// True when a top-level window named name exists now.
bool windowExists(Display* display, const std::string& name);
// Gives window the keyboard focus (there is no window manager to do it).
void focusWindow(Display* display, Window window);
// Moves the pointer to the screen's top left corner, where a window opens without a window
// manager: the keyboard's focus follows the pointer, so a window of any size that opens there
// gets the keys before anything focuses it.
void pointAtTopLeft(Display* display);
// Presses or releases the key of keysym through XTest and waits for the server to take it.
void fakeKey(Display* display, unsigned long keysym, bool press);

#endif
