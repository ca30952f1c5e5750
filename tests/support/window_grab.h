// Frames read from the X server: what a window shows, as the server holds it.
#ifndef TARN_TEST_WINDOW_GRAB_H
#define TARN_TEST_WINDOW_GRAB_H

#include "frame_image.h"

#include <X11/Xlib.h>

// Reads the window's pixels (with its child windows, where a GL drawable may live) through
// XGetImage; false when the window is gone or unmapped.
bool grabWindow(Display* display, Window window, Frame* frame);

// Grabs until two grabs a short while apart are equal and not all black, up to
// timeoutSeconds; false when the window shows no such frame by then.
bool grabSteadyFrame(Display* display, Window window, double timeoutSeconds, Frame* frame);

#endif
