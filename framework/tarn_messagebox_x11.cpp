// Message box backend for X11: a small modal dialog drawn with Xlib, the library SDL uses here.
// It blocks the calling thread until OK is clicked, Return, Enter, Space or Escape is pressed,
// or the window manager closes it. The text is UTF-8, decoded here (no locale is involved) and
// drawn in a Unicode font where the server has one; tabs become spaces and other control
// characters are left out; long lines are wrapped to the screen, and lines past what the screen
// holds are left out with a mark that is always shown whole (standard error has them all). On a
// screen smaller than 320 x 240 the margins and the icon shrink, under 160 x 120 the button too,
// and where few rows fit the mark takes a shorter form: the box with its OK button always fits
// the screen, the text giving way.
#include "tarn_internal.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <stdlib.h>
#include <string.h>

enum {
    TARN_BOX_MIN_W = 280,
    TARN_BOX_TAB = 8,      // columns between tab stops
    TARN_BOX_MARK_MAX = 8, // lines the mark may take
    TARN_BOX_BORDER = 1,   // the window's border, outside its size
};

// The marks that stand for lines left out, longest first: the box shows the first that leaves a
// line of text beside it, or else the first that fits alone.
static const char tarn_leftOutMark[] = "[... the rest is on standard error]";
static const char* const tarn_leftOutMarks[] = {tarn_leftOutMark, "[... see standard error]",
                                                "[...]"};
enum { TARN_BOX_MARKS = sizeof tarn_leftOutMarks / sizeof tarn_leftOutMarks[0] };

typedef struct TarnBoxLine {
    int start; // in the box's characters
    int length;
} TarnBoxLine;

typedef struct TarnBox {
    int margin, icon, gap; // around the parts, the icon's size, kept free on each side
    Display* display;
    Window window;
    GC gc;
    XFontStruct* font;
    bool ownFont;
    unsigned long black, white, grey, blue;
    XChar2b* chars; // the text decoded, one entry a character
    int charCount;
    TarnBoxLine* lines;
    int lineCount;
    bool leftOut; // lines past the last one shown
    XChar2b mark[sizeof tarn_leftOutMark];
    TarnBoxLine markLines[TARN_BOX_MARK_MAX];
    int markLineCount;
    int lineHeight;
    int width, height;
    int buttonX, buttonY, buttonW, buttonH;
    bool buttonDown;
} TarnBox;

// Ignores X errors: a box that cannot take the focus is still a box.
static int tarn_ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// Decodes one UTF-8 character at text, storing its code point; returns the bytes it took. A
// malformed sequence counts as one byte of U+FFFD.
static int tarn_decodeUtf8(const unsigned char* text, unsigned* point) {
    unsigned c = text[0];
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 1) {
        *point = c;
        return 1;
    }
    unsigned value = length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (int i = 1; i < length; i++) {
        if ((text[i] & 0xC0) != 0x80) {
            length = 0; // also stops at the terminating NUL
            break;
        }
        value = value << 6 | (text[i] & 0x3F);
    }
    static const unsigned smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (length == 0 || value < smallest[length] || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        *point = 0xFFFD;
        return 1;
    }
    *point = value;
    return length;
}

// Tells whether the font has a glyph for the two-byte character.
static bool tarn_fontHas(const XFontStruct* font, XChar2b c) {
    if (c.byte1 < font->min_byte1 || c.byte1 > font->max_byte1 ||
        c.byte2 < font->min_char_or_byte2 || c.byte2 > font->max_char_or_byte2) {
        return false;
    }
    if (font->per_char == NULL) {
        return true;
    }
    unsigned columns = font->max_char_or_byte2 - font->min_char_or_byte2 + 1;
    const XCharStruct* glyph = &font->per_char[(c.byte1 - font->min_byte1) * columns +
                                               (c.byte2 - font->min_char_or_byte2)];
    return glyph->width != 0 || glyph->lbearing != 0 || glyph->rbearing != 0;
}

static XChar2b tarn_char(unsigned point) {
    XChar2b c;
    c.byte1 = (unsigned char)(point >> 8);
    c.byte2 = (unsigned char)point;
    return c;
}

// Turns the UTF-8 text into the font's two-byte characters: code points of the Basic
// Multilingual Plane as they are (a Unicode font) or up to 255 (a Latin-1 font); a character
// the font lacks becomes '?'. Newlines are kept, a tab becomes the spaces to the next tab stop,
// and every other control character (C0, DEL, C1) is left out: a font draws those as glyphs of
// its own.
static bool tarn_decodeText(TarnBox* box, const char* text) {
    size_t size = strlen(text);
    box->chars = (XChar2b*)malloc((size * TARN_BOX_TAB + 1) * sizeof(XChar2b));
    if (box->chars == NULL) {
        return false;
    }
    const unsigned char* at = (const unsigned char*)text;
    int column = 0;
    while (*at != '\0') {
        unsigned point;
        at += tarn_decodeUtf8(at, &point);
        if (point == '\t') {
            do {
                box->chars[box->charCount++] = tarn_char(' ');
            } while (++column % TARN_BOX_TAB != 0);
            continue;
        }
        if (point == '\n') {
            box->chars[box->charCount++] = tarn_char(point);
            column = 0;
            continue;
        }
        if (point < 0x20 || (point >= 0x7F && point < 0xA0)) {
            continue;
        }
        XChar2b c = tarn_char(point);
        if (point > 0xFFFF || !tarn_fontHas(box->font, c)) {
            c = tarn_char('?');
        }
        box->chars[box->charCount++] = c;
        column++;
    }
    return true;
}

static bool tarn_isNewline(XChar2b c) {
    return c.byte1 == 0 && c.byte2 == '\n';
}

static bool tarn_isSpace(XChar2b c) {
    return c.byte1 == 0 && c.byte2 == ' ';
}

// Splits count characters into lines at newlines (a final newline makes no empty line) and
// wraps each to maxWidth pixels, at the last space that fits or, in a word longer than a line,
// at the last character that fits. Fills at most maxLines lines and returns how many; more is
// set when text is left over.
static int tarn_wrap(const XFontStruct* font, const XChar2b* chars, int count, int maxWidth,
                     TarnBoxLine* lines, int maxLines, bool* more) {
    int lineCount = 0, at = 0;
    *more = false;
    while (at < count) {
        if (lineCount == maxLines) {
            *more = true;
            break;
        }
        int width = 0, end = at, lastSpace = -1;
        while (end < count && !tarn_isNewline(chars[end])) {
            int w = XTextWidth16(const_cast<XFontStruct*>(font), &chars[end], 1);
            if (width + w > maxWidth && end > at) {
                break;
            }
            if (tarn_isSpace(chars[end])) {
                lastSpace = end;
            }
            width += w;
            end++;
        }
        int next = end;
        if (end < count && !tarn_isNewline(chars[end])) {
            if (lastSpace > at) { // wrap at the space, which is dropped
                end = lastSpace;
                next = lastSpace + 1;
            }
        } else if (end < count) {
            next = end + 1; // past the newline
        }
        lines[lineCount].start = at;
        lines[lineCount].length = end - at;
        lineCount++;
        at = next;
    }
    return lineCount;
}

// Wraps one of the marks into the box's mark lines; false when it takes more than they hold.
static bool tarn_wrapMark(TarnBox* box, int mark, int maxWidth) {
    const char* text = tarn_leftOutMarks[mark];
    int length = (int)strlen(text);
    for (int i = 0; i < length; i++) {
        box->mark[i] = tarn_char((unsigned char)text[i]);
    }
    bool cut = false;
    box->markLineCount =
        tarn_wrap(box->font, box->mark, length, maxWidth, box->markLines, TARN_BOX_MARK_MAX, &cut);
    return !cut;
}

// Wraps the text into at most rows lines. When more follow, a mark takes the place of the last
// lines kept, as many as it needs: the longest mark that leaves a line of text beside it, else
// the longest that fits alone; only where none fits is the shortest cut to the rows there are.
static bool tarn_wrapLines(TarnBox* box, int maxWidth, int rows) {
    box->lines = (TarnBoxLine*)malloc((size_t)(rows > 0 ? rows : 1) * sizeof(TarnBoxLine));
    if (box->lines == NULL) {
        return false;
    }
    box->lineCount =
        tarn_wrap(box->font, box->chars, box->charCount, maxWidth, box->lines, rows, &box->leftOut);
    if (!box->leftOut) {
        return true;
    }
    bool fits = false;
    for (int room = rows - 1; room <= rows && !fits; room++) {
        for (int mark = 0; mark < (int)TARN_BOX_MARKS && !fits; mark++) {
            fits = tarn_wrapMark(box, mark, maxWidth) && box->markLineCount <= room;
        }
    }
    if (!fits) {
        tarn_wrapMark(box, TARN_BOX_MARKS - 1, maxWidth);
        box->markLineCount = box->markLineCount < rows ? box->markLineCount : rows;
    }
    int kept = rows - box->markLineCount;
    box->lineCount = box->lineCount < kept ? box->lineCount : kept;
    return true;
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

// Works out the box's size from its text and the font: as wide as its longest line, within
// the screen; as high as its lines, which are cut to what the screen holds, so the OK button is
// always on it.
static bool tarn_layout(TarnBox* box) {
    Display* d = box->display;
    int screenWidth = DisplayWidth(d, DefaultScreen(d));
    int screenHeight = DisplayHeight(d, DefaultScreen(d));
    bool small = screenWidth < 320 || screenHeight < 240;
    bool tiny = screenWidth < 160 || screenHeight < 120;
    box->margin = tiny ? 3 : small ? 6 : 16;
    box->icon = tiny ? 12 : small ? 16 : 32;
    box->buttonW = tiny ? 60 : 80;
    box->buttonH = tiny ? 20 : 26;
    box->gap = TARN_BOX_BORDER + (small ? 0 : 10);
    box->lineHeight = box->font->ascent + box->font->descent + 2;
    int frame = 3 * box->margin + box->icon; // what is not text across the box
    int maxBoxWidth = screenWidth - 2 * box->gap;
    int maxTextWidth = maxBoxWidth - frame;
    int minTextWidth = 8 * box->font->max_bounds.width;
    if (maxTextWidth < minTextWidth) {
        maxTextWidth = minTextWidth;
    }
    int rows = (screenHeight - 2 * box->gap - 3 * box->margin - box->buttonH) / box->lineHeight;
    if (!tarn_wrapLines(box, maxTextWidth, rows > 0 ? rows : 0)) {
        return false;
    }

    int textWidth = 0;
    for (int i = 0; i < box->lineCount; i++) {
        int w = XTextWidth16(box->font, &box->chars[box->lines[i].start], box->lines[i].length);
        if (w > textWidth) {
            textWidth = w;
        }
    }
    for (int i = 0; box->leftOut && i < box->markLineCount; i++) {
        int w =
            XTextWidth16(box->font, &box->mark[box->markLines[i].start], box->markLines[i].length);
        textWidth = textWidth > w ? textWidth : w;
    }
    int shownLines = box->lineCount + (box->leftOut ? box->markLineCount : 0);
    int textHeight = shownLines * box->lineHeight;
    if (textHeight < box->icon) {
        textHeight = box->icon;
    }
    box->width = frame + textWidth;
    if (box->width < TARN_BOX_MIN_W) {
        box->width = TARN_BOX_MIN_W;
    }
    if (box->width > screenWidth - 2 * TARN_BOX_BORDER) {
        box->width = screenWidth - 2 * TARN_BOX_BORDER;
    }
    box->height = 3 * box->margin + textHeight + box->buttonH;
    // A screen too small even for the icon and the button: the text area gives way first, and
    // the button, kept at the box's bottom, never leaves the screen.
    if (box->height > screenHeight - 2 * TARN_BOX_BORDER) {
        box->height = screenHeight - 2 * TARN_BOX_BORDER;
    }
    if (box->buttonW > box->width - 2 * box->margin) {
        box->buttonW = box->width - 2 * box->margin;
    }
    if (box->buttonH > box->height - 2 * box->margin) {
        box->buttonH = box->height - 2 * box->margin;
    }
    box->buttonW = box->buttonW > 1 ? box->buttonW : 1;
    box->buttonH = box->buttonH > 1 ? box->buttonH : 1;
    box->buttonX = (box->width - box->buttonW) / 2;
    box->buttonY = box->height - box->margin - box->buttonH;
    return true;
}

// Draws the icon, the text and the OK button.
static void tarn_draw(TarnBox* box) {
    Display* d = box->display;
    XSetForeground(d, box->gc, box->grey);
    XFillRectangle(d, box->window, box->gc, 0, 0, (unsigned)box->width, (unsigned)box->height);

    // Information icon: a blue disc with a white "i".
    int ix = box->margin, iy = box->margin, s = box->icon; // the "i" in 32ths of the icon
    XSetForeground(d, box->gc, box->blue);
    XFillArc(d, box->window, box->gc, ix, iy, (unsigned)s, (unsigned)s, 0, 360 * 64);
    XSetForeground(d, box->gc, box->white);
    XFillRectangle(d, box->window, box->gc, ix + 14 * s / 32, iy + 6 * s / 32, (unsigned)s / 8,
                   (unsigned)s / 8);
    XFillRectangle(d, box->window, box->gc, ix + 14 * s / 32, iy + 12 * s / 32, (unsigned)s / 8,
                   (unsigned)(14 * s / 32));

    XSetForeground(d, box->gc, box->black);
    int tx = 2 * box->margin + box->icon;
    for (int i = 0; i < box->lineCount; i++) {
        int ty = box->margin + box->font->ascent + i * box->lineHeight;
        XDrawString16(d, box->window, box->gc, tx, ty, &box->chars[box->lines[i].start],
                      box->lines[i].length);
    }
    for (int i = 0; box->leftOut && i < box->markLineCount; i++) {
        int ty = box->margin + box->font->ascent + (box->lineCount + i) * box->lineHeight;
        XDrawString16(d, box->window, box->gc, tx, ty, &box->mark[box->markLines[i].start],
                      box->markLines[i].length);
    }

    // Over whatever of the text a screen too small for it left beneath.
    XSetForeground(d, box->gc, box->buttonDown ? box->grey : box->white);
    XFillRectangle(d, box->window, box->gc, box->buttonX, box->buttonY, (unsigned)box->buttonW,
                   (unsigned)box->buttonH);
    XSetForeground(d, box->gc, box->black);
    XDrawRectangle(d, box->window, box->gc, box->buttonX, box->buttonY, (unsigned)box->buttonW - 1,
                   (unsigned)box->buttonH - 1);
    int labelWidth = XTextWidth(box->font, "OK", 2);
    XDrawString(d, box->window, box->gc, box->buttonX + (box->buttonW - labelWidth) / 2,
                box->buttonY + (box->buttonH + box->font->ascent - box->font->descent) / 2, "OK",
                2);
    XFlush(d);
}

static bool tarn_onButton(const TarnBox* box, int x, int y) {
    return x >= box->buttonX && x < box->buttonX + box->buttonW && y >= box->buttonY &&
           y < box->buttonY + box->buttonH;
}

// Creates the dialog window centred on the screen, with no owner and a fixed size.
static void tarn_createWindow(TarnBox* box, const char* caption) {
    Display* d = box->display;
    int screen = DefaultScreen(d);
    // The position is the border's corner: the box and its border on the screen.
    int x = (DisplayWidth(d, screen) - box->width) / 2 - TARN_BOX_BORDER;
    int y = (DisplayHeight(d, screen) - box->height) / 2 - TARN_BOX_BORDER;
    box->window = XCreateSimpleWindow(d, RootWindow(d, screen), x < 0 ? 0 : x, y < 0 ? 0 : y,
                                      (unsigned)box->width, (unsigned)box->height, TARN_BOX_BORDER,
                                      box->black, box->grey);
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

void tarn_platformShowMessageBox(const char* caption, const char* text) {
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
    // A Unicode font of the fixed family where the server has one, else its Latin-1 "fixed".
    box.font = XLoadQueryFont(d, "-misc-fixed-medium-r-semicondensed--13-*-*-*-*-*-iso10646-1");
    if (box.font == NULL) {
        box.font = XLoadQueryFont(d, "-*-fixed-medium-r-*--13-*-*-*-*-*-iso10646-1");
    }
    if (box.font == NULL) {
        box.font = XLoadQueryFont(d, "fixed");
    }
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

    bool ready = tarn_decodeText(&box, text) && tarn_layout(&box);
    if (ready) {
        tarn_createWindow(&box, caption);
        tarn_runBox(&box);
        XDestroyWindow(d, box.window);
    }
    free(box.chars);
    free(box.lines);
    if (box.ownFont) {
        XFreeFont(d, box.font);
    } else {
        XFreeFontInfo(NULL, box.font, 1);
    }
    XFreeGC(d, box.gc);
    XCloseDisplay(d);
}
