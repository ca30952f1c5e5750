// Window queries and XTest input for the tests.
#include "x_client.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <unistd.h>

// Ignores X errors. Windows come and go while the tests look at them (SDL opens and closes
// windows of its own), and a query on a window that just went away must not end the test.
static int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

Display* openXClient(const std::string& display) {
    // The handler holds for the whole process and stays installed; grabWindow puts it back after
    // using its own.
    XSetErrorHandler(ignoreXError);
    // Null when the server cannot be reached, which the caller has to test, as waitForWindowOn
    // does.
    return XOpenDisplay(display.c_str());
}

// Looks for the named window among the root's children and their children (a window manager
// would put one frame window in between).
static Window findNamed(Display* display, Window parent, const std::string& name, int depth) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    // Fails when parent has gone since it was listed, which counts as not found.
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; i++) {
        char* windowName = nullptr;
        if (XFetchName(display, children[i], &windowName) && windowName != nullptr) {
            if (name == windowName) {
                found = children[i];
            }
            // Xlib allocated the name, so it is freed whether or not it matched.
            XFree(windowName);
        }
        // Called with depth 1 on the root, this looks at the root's children and at theirs, then
        // stops.
        if (found == 0 && depth > 0) {
            found = findNamed(display, children[i], name, depth - 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// Counts a window that is not mapped as well, unlike waitForWindow.
bool windowExists(Display* display, const std::string& name) {
    return findNamed(display, DefaultRootWindow(display), name, 1) != 0;
}

bool waitForWindow(Display* display, const std::string& name, double timeoutSeconds,
                   XWindowFacts* facts) {
    // Only the pauses are counted, not the time the queries take, so the real wait can be longer.
    // A timeout of 0 still looks once.
    for (double waited = 0; waited <= timeoutSeconds; waited += 0.01) {
        Window window = findNamed(display, DefaultRootWindow(display), name, 1);
        if (window != 0) {
            XWindowAttributes attributes;
            // The window can vanish after it was found, or not be mapped yet; either way the loop
            // looks again. The facts are written only on success.
            if (XGetWindowAttributes(display, window, &attributes) &&
                attributes.map_state == IsViewable) {
                facts->window = window;
                facts->name = name;
                facts->width = attributes.width;
                facts->height = attributes.height;
                facts->mapped = true;
                return true;
            }
        }
        usleep(10000);
    }
    return false;
}

// The mapped children of the root window, with the facts of the last of them.
static int mappedTopWindows(Display* display, XWindowFacts* facts) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &up, &children, &count)) {
        return 0;
    }
    int mapped = 0;
    // XQueryTree lists children from the bottom of the stack to the top, so the facts left at the
    // end are those of the topmost mapped window.
    for (unsigned int i = 0; i < count; i++) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) &&
            attributes.map_state == IsViewable) {
            mapped++;
            char* windowName = nullptr;
            facts->window = children[i];
            // Otherwise a window without a name would keep the name of the one before it.
            facts->name.clear();
            if (XFetchName(display, children[i], &windowName) && windowName != nullptr) {
                facts->name = windowName;
                XFree(windowName);
            }
            facts->width = attributes.width;
            facts->height = attributes.height;
            facts->mapped = true;
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return mapped;
}

bool waitForOnlyWindow(Display* display, double timeoutSeconds, XWindowFacts* facts) {
    for (double waited = 0; waited <= timeoutSeconds; waited += 0.01) {
        // None and several both mean waiting on. Each look may overwrite the facts, so they mean
        // something only when this returns true.
        if (mappedTopWindows(display, facts) == 1) {
            return true;
        }
        usleep(10000);
    }
    return false;
}

std::string windowNetName(Display* display, Window window) {
    // False has the server create the atom if no client has yet, so the query below gets a real
    // one.
    Atom property = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length counts 32-bit units, so at most 4096 bytes are read. A missing property also
    // returns Success, but with type None, and the name stays empty.
    if (XGetWindowProperty(display, window, property, 0, 1024, False, utf8, &type, &format, &items,
                           &after, &data) == Success &&
        data != nullptr) {
        if (type == utf8 && format == 8) {
            // With format 8, items is the number of bytes, so the text is taken by length and not
            // up to a terminator.
            name.assign((const char*)data, items);
        }
        XFree(data);
    }
    return name;
}

bool waitForWindowOn(const std::string& display, const std::string& name, double timeoutSeconds,
                     XWindowFacts* facts) {
    ScopedXConnection connection(display);
    // The null test must come first, as the window queries need an open display. Window ids belong
    // to the server, so the one in facts can be used through another connection to it.
    return connection.display != nullptr &&
           waitForWindow(connection.display, name, timeoutSeconds, facts);
}

void focusWindow(Display* display, Window window) {
    // The server refuses the focus to a window that is not viewable, so wait for it to be mapped
    // first. If it is unmapped later, the focus falls to the window under the pointer.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}

void pointAtTopLeft(Display* display) {
    // With None as the source and the root as the destination, the position is absolute on the
    // screen.
    XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, 2, 2);
    XSync(display, False);
}

void fakeKey(Display* display, unsigned long keysym, bool press) {
    // XTest takes key codes, not symbols, so modifiers are not implied: "A" and "a" usually share
    // a key, and Shift needs its own call. Each press needs a second call with press false, or the
    // key stays down.
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, (KeySym)keysym), press ? True : False,
                      CurrentTime);
    // Returns once the server has handled the event, so calls in a row keep their order.
    XSync(display, False);
}
