// Comparing two frames.
#include "frame_compare.h"

#include <algorithm>
#include <sstream>
#include <stdlib.h>

// Pixels are paired by their position in the buffers, so the same index means the same place only
// when both frames have the same width. The loop ends with the shorter buffer and ignores an
// incomplete last pixel.
long differentPixels(const Frame& a, const Frame& b, int tolerance) {
    long different = 0;
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        for (int c = 0; c < 3; ++c) {
            if (abs(a.rgb[i + c] - b.rgb[i + c]) > tolerance) {
                ++different;
                // One channel out of tolerance is enough; leaving the loop here keeps a pixel from
                // being counted up to three times.
                break;
            }
        }
    }
    return different;
}

// True when the pixel shows something (the clear colour is black).
static bool covered(const Frame& frame, int x, int y) {
    // A pixel whose largest channel is 16 still counts as background, 17 as covered.
    return brightness(pixelAt(frame, x, y)) > 16;
}

// True when some pixel next to (x, y) (8-neighbourhood) is covered differently in frame.
static bool onEdge(const Frame& frame, int x, int y) {
    // The loops visit the pixel itself too, which can never differ from here. Places beyond the
    // frame are skipped, so the frame's border alone does not make an edge.
    bool here = covered(frame, x, y);
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < frame.width && ny < frame.height &&
                covered(frame, nx, ny) != here) {
                return true;
            }
        }
    }
    return false;
}

// True when the channels of a and b differ by at most tolerance.
static bool channelsNear(Rgb a, Rgb b, int tolerance) {
    return abs(a.r - b.r) <= tolerance && abs(a.g - b.g) <= tolerance &&
           abs(a.b - b.b) <= tolerance;
}

// True when c is within tolerance of the pixel (x, y) of frame or of one of its neighbours.
static bool nearNeighbourhood(const Frame& frame, int x, int y, Rgb c, int tolerance) {
    // Includes the pixel itself, so an exact match at the same place passes as well.
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            int nx = x + dx, ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < frame.width && ny < frame.height &&
                channelsNear(pixelAt(frame, nx, ny), c, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

::testing::AssertionResult framesAgree(const Frame& shown, const Frame& expected,
                                       FrameCompare compare, int tolerance) {
    const long shownPixels = 10; // the differing pixels a failure names
    // The sizes must agree before the loops run, because they take their bounds from shown and
    // read both frames with them.
    if (shown.width != expected.width || shown.height != expected.height) {
        return ::testing::AssertionFailure()
               << "frame " << shown.width << " x " << shown.height << ", expected "
               << expected.width << " x " << expected.height;
    }
    long differing = 0, offEdge = 0, coveredPixels = 0;
    int largest = 0;
    std::ostringstream first;
    for (int y = 0; y < shown.height; y++) {
        for (int x = 0; x < shown.width; x++) {
            Rgb a = pixelAt(shown, x, y), b = pixelAt(expected, x, y);
            // Counted in the expected frame only, so that two black frames do not pass as
            // agreeing.
            coveredPixels += covered(expected, x, y) ? 1 : 0;
            bool differs;
            if (compare == FrameCompare::Outline) {
                differs = covered(shown, x, y) != covered(expected, x, y);
                // The edge is judged in the expected frame. A difference away from it, such as a
                // hole in the middle of a shape, fails the comparison whatever the tolerance is.
                offEdge += differs && !onEdge(expected, x, y) ? 1 : 0;
            } else if (compare == FrameCompare::Neighbours) {
                // Goes one way: each shown pixel is looked for around its place in the expected
                // frame, not the reverse.
                differs = !nearNeighbourhood(expected, x, y, a, tolerance);
            } else {
                // Exact ignores the tolerance passed in.
                differs = !channelsNear(a, b, compare == FrameCompare::Exact ? 0 : tolerance);
            }
            if (!differs) {
                continue;
            }
            largest = std::max({largest, abs(a.r - b.r), abs(a.g - b.g), abs(a.b - b.b)});
            // Every differing pixel is counted, but only the first ten are described, going up
            // from the bottom row.
            if (differing++ < shownPixels) {
                first << "\n  at (" << x << ", " << y << "): seen (" << a.r << ", " << a.g << ", "
                      << a.b << "), expected (" << b.r << ", " << b.g << ", " << b.b << ")";
            }
        }
    }
    if (coveredPixels == 0) {
        return ::testing::AssertionFailure() << "the expected frame shows nothing";
    }
    // The tolerance means a number of pixels for Outline and levels of a channel for Channels and
    // Neighbours. With Outline and 5, five differing edge pixels pass and six fail; the other
    // modes allow no differing pixel.
    long allowed = compare == FrameCompare::Outline ? tolerance : 0;
    if (differing > allowed || offEdge > 0) {
        return ::testing::AssertionFailure()
               << differing << " pixels differ (" << offEdge << " off the edges; allowed "
               << allowed << "), by up to " << largest << " levels against the pixel at the same "
               << "place (x from the left, y from the bottom); the first "
               << std::min(differing, shownPixels) << ":" << first.str();
    }
    return ::testing::AssertionSuccess() << differing << " edge pixels differ";
}
