// Frames saved by the probe, and pixel probes with a per-channel tolerance.
#ifndef TARN_TEST_FRAME_IMAGE_H
#define TARN_TEST_FRAME_IMAGE_H

#include <gtest/gtest.h>
#include <string>
#include <vector>

struct Rgb {
    int r, g, b;
};

struct Frame {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // top row first, as in the file
};

// Reads a binary PPM; false when the file is missing or malformed.
bool loadFrame(const std::string& path, Frame* frame);
// Reads frame N saved by the probe into the run folder dir.
bool loadProbeFrame(const std::string& dir, long n, Frame* frame);

// The pixel at window coordinates (x, y), origin at the lower left as in OpenGL.
Rgb pixelAt(const Frame& frame, int x, int y);

// Passes when the pixel's channels lie within tolerance of the expected colour; the failure
// names the pixel, the expected and the observed colour.
::testing::AssertionResult pixelNear(const Frame& frame, int x, int y, Rgb expected, int tolerance);
// Rgb of a colour given in 0..1 components.
Rgb rgbFrom(double r, double g, double b);
// The brightness of a pixel: the largest channel.
int brightness(Rgb c);
// Writes a frame as PPM (for looking at a failure).
bool saveFrame(const std::string& path, const Frame& frame);

#endif
