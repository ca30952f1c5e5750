// Two frames compared with each other: pixel for pixel, channel by channel within a tolerance,
// or by the pixels they cover.
#ifndef TARN_TEST_FRAME_COMPARE_H
#define TARN_TEST_FRAME_COMPARE_H

#include "frame_image.h"

enum class FrameCompare {
    Exact,    // every pixel equal
    Channels, // every channel of every pixel within the tolerance
    Outline,  // the covered pixels equal but for at most tolerance pixels on the outline's edges
    // every pixel within the tolerance of the expected pixel or of one of its eight neighbours:
    // a magnified picture sampled at the nearest texel, where another rasteriser may pick the
    // neighbouring texel at a texel's edge
    Neighbours,
};

// The number of pixels whose channels differ by more than tolerance between two frames, over
// the pixels both hold.
long differentPixels(const Frame& a, const Frame& b, int tolerance);

// Passes when shown agrees with expected as compare says and expected shows something; the
// failure names the number of differing pixels, the largest difference of a channel, and the
// first ten of them: each one's place, the colour seen and the colour expected.
::testing::AssertionResult framesAgree(const Frame& shown, const Frame& expected,
                                       FrameCompare compare, int tolerance);

#endif
