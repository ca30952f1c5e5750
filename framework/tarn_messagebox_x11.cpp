// Message box backend for X11: a small modal dialog drawn with Xlib, the library SDL uses here.
// It blocks the calling thread until OK is clicked, Return, Enter, Space or Escape is pressed,
// or the window manager closes it.
#include "tarn_internal.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <string.h>

enum {
    TARN_BOX_MARGIN = 16,
    TARN_BOX_ICON = 32,
    TARN_BOX_BUTTON_W = 80,
    TARN_BOX_BUTTON_H = 26,
    TARN_BOX_MAX_LINES = 32,
};

typedef struct TarnBoxLine {
    const char* start;
    int length;
} TarnBoxLine;

typedef struct TarnBox {
    Display* display;
    Window window;
    GC gc;
    XFontStruct* font;
    bool ownFont;
    unsigned long black, white, grey, blue;
    TarnBoxLine lines[TARN_BOX_MAX_LINES];
    int lineCount;
    int lineHeight;
    int width, height;
    int buttonX, buttonY;
    bool buttonDown;
} TarnBox;

// Ignores X errors: a box that cannot take the focus is still a box.
static int tarn_ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Splits text into lines at newlines; a final newline makes no empty line.
static void tarn_splitLines(TarnBox* box, const char* text) {
    const char* start = text;
    while (*start != '\0' && box->lineCount < TARN_BOX_MAX_LINES) {
        const char* end = strchr(start, '\n');
        int length = end != NULL ? (int)(end - start) : (int)strlen(start);
        box->lines[box->lineCount].start = start;
        box->lines[box->lineCount].length = length;
        box->lineCount++;
        if (end == NULL) {
            break;
        }
        start = end + 1;
    }
}

// Allocates a colour of the default colour map, or falls back to the given pixel.
static unsigned long tarn_color(Display* display, unsigned short r, unsigned short g,
                                unsigned short b, unsigned long fallback) {
    XColor color;
    color.red = r;
    color.green = g;
    color.blue = b;
    color.flags = DoRed | DoGreen | DoBlue;
    Colormap map = DefaultColormap(display, DefaultScreen(display));
    return XAllocColor(display, map, &color) ? color.pixel : fallback;
}

// Works out the box's size from its text and the font.
static void tarn_layout(TarnBox* box) {
    int textWidth = 0;
    for (int i = 0; i < box->lineCount; i++) {
        int w = XTextWidth(box->font, box->lines[i].start, box->lines[i].length);
        if (w > textWidth) {
            textWidth = w;
        }
    }
    box->lineHeight = box->font->ascent + box->font->descent + 2;
    int textHeight = box->lineCount * box->lineHeight;
    if (textHeight < TARN_BOX_ICON) {
        textHeight = TARN_BOX_ICON;
    }
    box->width = 3 * TARN_BOX_MARGIN + TARN_BOX_ICON + textWidth;
    if (box->width < 280) {
        box->width = 280;
    }
    int screenWidth = DisplayWidth(box->display, DefaultScreen(box->display));
    if (box->width > screenWidth - 20 && screenWidth > 300) {
        box->width = screenWidth - 20;
    }
    box->height = 3 * TARN_BOX_MARGIN + textHeight + TARN_BOX_BUTTON_H;
    box->buttonX = (box->width - TARN_BOX_BUTTON_W) / 2;
    box->buttonY = box->height - TARN_BOX_MARGIN - TARN_BOX_BUTTON_H;
}

// Draws the icon, the text and the OK button.
static void tarn_draw(TarnBox* box) {
    Display* d = box->display;
    XSetForeground(d, box->gc, box->grey);
    XFillRectangle(d, box->window, box->gc, 0, 0, (unsigned)box->width, (unsigned)box->height);

    // Information icon: a blue disc with a white "i".
    int ix = TARN_BOX_MARGIN, iy = TARN_BOX_MARGIN;
    XSetForeground(d, box->gc, box->blue);
    XFillArc(d, box->window, box->gc, ix, iy, TARN_BOX_ICON, TARN_BOX_ICON, 0, 360 * 64);
    XSetForeground(d, box->gc, box->white);
    XFillRectangle(d, box->window, box->gc, ix + 14, iy + 6, 4, 4);
    XFillRectangle(d, box->window, box->gc, ix + 14, iy + 12, 4, 14);

    XSetForeground(d, box->gc, box->black);
    int tx = 2 * TARN_BOX_MARGIN + TARN_BOX_ICON;
    for (int i = 0; i < box->lineCount; i++) {
        int ty = TARN_BOX_MARGIN + box->font->ascent + i * box->lineHeight;
        XDrawString(d, box->window, box->gc, tx, ty, box->lines[i].start, box->lines[i].length);
    }

    XSetForeground(d, box->gc, box->buttonDown ? box->grey : box->white);
    XFillRectangle(d, box->window, box->gc, box->buttonX, box->buttonY, TARN_BOX_BUTTON_W,
                   TARN_BOX_BUTTON_H);
    XSetForeground(d, box->gc, box->black);
    XDrawRectangle(d, box->window, box->gc, box->buttonX, box->buttonY, TARN_BOX_BUTTON_W - 1,
                   TARN_BOX_BUTTON_H - 1);
    int labelWidth = XTextWidth(box->font, "OK", 2);
    XDrawString(d, box->window, box->gc, box->buttonX + (TARN_BOX_BUTTON_W - labelWidth) / 2,
                box->buttonY + (TARN_BOX_BUTTON_H + box->font->ascent - box->font->descent) / 2,
                "OK", 2);
    XFlush(d);
}

static bool tarn_onButton(const TarnBox* box, int x, int y) {
    return x >= box->buttonX && x < box->buttonX + TARN_BOX_BUTTON_W && y >= box->buttonY &&
           y < box->buttonY + TARN_BOX_BUTTON_H;
}

// Creates the dialog window centred on the screen, with no owner and a fixed size.
static void tarn_createWindow(TarnBox* box, const char* caption) {
    Display* d = box->display;
    int screen = DefaultScreen(d);
    int x = (DisplayWidth(d, screen) - box->width) / 2;
    int y = (DisplayHeight(d, screen) - box->height) / 2;
    box->window =
        XCreateSimpleWindow(d, RootWindow(d, screen), x < 0 ? 0 : x, y < 0 ? 0 : y,
                            (unsigned)box->width, (unsigned)box->height, 1, box->black, box->grey);
    XSelectInput(d, box->window,
                 ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                     StructureNotifyMask);

    XStoreName(d, box->window, caption);
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    XChangeProperty(d, box->window, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    (const unsigned char*)caption, (int)strlen(caption));
    Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(d, box->window, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, (const unsigned char*)&dialog, 1);

    XSizeHints* hints = XAllocSizeHints();
    if (hints != NULL) {
        hints->flags = PPosition | PMinSize | PMaxSize;
        hints->x = x;
        hints->y = y;
        hints->min_width = hints->max_width = box->width;
        hints->min_height = hints->max_height = box->height;
        XSetWMNormalHints(d, box->window, hints);
        XFree(hints);
    }
    XClassHint* classHint = XAllocClassHint();
    if (classHint != NULL) {
        classHint->res_name = (char*)"tarn";
        classHint->res_class = (char*)"Tarn";
        XSetClassHint(d, box->window, classHint);
        XFree(classHint);
    }
}

// Runs the box's event loop until it is dismissed.
static void tarn_runBox(TarnBox* box) {
    Display* d = box->display;
    Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, box->window, &deleteWindow, 1);
    XMapRaised(d, box->window);

    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        switch (event.type) {
        case MapNotify:
            // Without a window manager nobody else gives the box the keyboard.
            XSetInputFocus(d, box->window, RevertToPointerRoot, CurrentTime);
            break;
        case Expose:
            if (event.xexpose.count == 0) {
                tarn_draw(box);
            }
            break;
        case KeyPress: {
            KeySym sym = XLookupKeysym(&event.xkey, 0);
            if (sym == XK_Return || sym == XK_KP_Enter || sym == XK_space || sym == XK_Escape) {
                return;
            }
            break;
        }
        case ButtonPress:
            if (event.xbutton.button == Button1 &&
                tarn_onButton(box, event.xbutton.x, event.xbutton.y)) {
                box->buttonDown = true;
                tarn_draw(box);
            }
            break;
        case ButtonRelease:
            if (event.xbutton.button == Button1 && box->buttonDown) {
                if (tarn_onButton(box, event.xbutton.x, event.xbutton.y)) {
                    return;
                }
                box->buttonDown = false;
                tarn_draw(box);
            }
            break;
        case ClientMessage:
            if (event.xclient.message_type == protocols &&
                (Atom)event.xclient.data.l[0] == deleteWindow) {
                return;
            }
            break;
        default:
            break;
        }
    }
}

void tarn_showWindowedMessageBox(const char* caption, const char* text) {
    TarnBox box;
    memset(&box, 0, sizeof box);
    box.display = XOpenDisplay(NULL);
    if (box.display == NULL) {
        return;
    }
    XSetErrorHandler(tarn_ignoreXError);
    Display* d = box.display;
    int screen = DefaultScreen(d);

    box.gc = XCreateGC(d, RootWindow(d, screen), 0, NULL);
    box.font = XLoadQueryFont(d, "fixed");
    box.ownFont = box.font != NULL;
    if (box.font == NULL) {
        box.font = XQueryFont(d, XGContextFromGC(box.gc));
    }
    if (box.font == NULL) {
        XFreeGC(d, box.gc);
        XCloseDisplay(d);
        return;
    }
    if (box.ownFont) {
        XSetFont(d, box.gc, box.font->fid);
    }
    box.black = BlackPixel(d, screen);
    box.white = WhitePixel(d, screen);
    box.grey = tarn_color(d, 0xe000, 0xe000, 0xe000, box.white);
    box.blue = tarn_color(d, 0x2000, 0x5000, 0xc000, box.black);

    tarn_splitLines(&box, text);
    tarn_layout(&box);
    tarn_createWindow(&box, caption);
    tarn_runBox(&box);

    XDestroyWindow(d, box.window);
    if (box.ownFont) {
        XFreeFont(d, box.font);
    } else {
        XFreeFontInfo(NULL, box.font, 1);
    }
    XFreeGC(d, box.gc);
    XCloseDisplay(d);
}
