// Frames read from the X server with XGetImage.
#include "window_grab.h"

#include "outline_probe.h"

#include <X11/Xutil.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

// Turns X errors (a window that vanished between the query and the read) into a failed read.
static int ignoreError(Display*, XErrorEvent*) {
    // Xlib ignores the value; what counts is returning at all, as its default handler ends the
    // process.
    return 0;
}

// The lowest set bit of a colour mask.
static int maskShift(unsigned long mask) {
    int shift = 0;
    // A mask of 0xff0000 gives 16; the zero test keeps an empty mask from looping forever.
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

bool grabWindow(Display* display, Window window, Frame* frame) {
    // Errors of earlier requests arrive now, while the caller's handler is still in place.
    XSync(display, False);
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
    XWindowAttributes attributes;
    XImage* image = nullptr;
    // XGetImage fails with an error on a window that is not viewable. One that goes away after
    // this test leaves image null.
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
        image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes,
                          ZPixmap);
    }
    // Collects late errors before the old handler, which is shared by the whole process, comes
    // back.
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image == nullptr) {
        return false;
    }
    frame->width = image->width;
    frame->height = image->height;
    frame->rgb.resize((size_t)image->width * image->height * 3);
    int rs = maskShift(image->red_mask), gs = maskShift(image->green_mask),
        bs = maskShift(image->blue_mask);
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            unsigned long p = XGetPixel(image, x, y);
            unsigned char* out = &frame->rgb[((size_t)y * image->width + x) * 3];
            // Masking and shifting brings each channel down to its own byte: 0x336699 under masks
            // 0xff0000, 0xff00 and 0xff gives 0x33, 0x66 and 0x99.
            out[0] = (unsigned char)((p & image->red_mask) >> rs);
            out[1] = (unsigned char)((p & image->green_mask) >> gs);
            out[2] = (unsigned char)((p & image->blue_mask) >> bs);
        }
    }
    XDestroyImage(image);
    return true;
}

static double seconds() {
    // The monotonic clock keeps a change of the system time from stretching or cutting the wait.
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

bool grabSteadyFrame(Display* display, Window window, double timeoutSeconds, Frame* frame) {
    double end = seconds() + timeoutSeconds;
    Frame previous;
    while (seconds() < end) {
        Frame current;
        // The first grab cannot match, because previous has no pixels yet.
        if (grabWindow(display, window, &current) && litPixels(current) > 0 &&
            previous.width == current.width && previous.height == current.height &&
            previous.rgb == current.rgb) {
            *frame = current;
            return true;
        }
        // A failed grab is stored too, as an empty frame, so the two equal grabs must directly
        // follow each other.
        previous = current;
        usleep(200000);
    }
    return false;
}
