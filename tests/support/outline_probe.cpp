// Probing a frame against a projected outline.
#include "outline_probe.h"

#include <stdlib.h>

// The largest channel must exceed this level for a pixel to count as lit; 40 itself is still dark.
static const int litLevel = 40;

// Probes the pixel centres of every step-th column and row from (offset, offset), counting the
// probes on either side and the failed ones; the first failures are described in report when
// it is given.
static long probeOutline(const Frame& frame, const std::vector<Point2>& outline, double margin,
                         int step, int offset, const ExpectedColour& expected, int tolerance,
                         OutlineProbes* counts, std::string* report) {
    long failures = 0;
    // The step must be at least 1, or the loops would not move on.
    for (int y = offset; y < frame.height; y += step) {
        for (int x = offset; x < frame.width; x += step) {
            // The outline is in window coordinates, where pixel (x, y) has its centre half a unit
            // further on both axes. The y axis points up, as pixelAt expects.
            Point2 centre = {x + 0.5, y + 0.5};
            // Fewer than three corners enclose nothing, so every probe is then outside and the
            // whole frame has to be black.
            Side side = outline.size() < 3 ? Side::Outside : sideOf(outline, centre, margin);
            // Probes on the edge enter neither count and cannot fail.
            if (side == Side::Edge) {
                continue;
            }
            Rgb seen = pixelAt(frame, x, y);
            bool failed = false;
            const char* problem = "";
            Rgb candidates[2];
            int count = 0;
            if (side == Side::Outside) {
                counts->outside++;
                // Outside the outline the tolerance does not apply: a single level in one channel
                // fails.
                failed = seen.r != 0 || seen.g != 0 || seen.b != 0;
                problem = "expected black outside the outline";
            } else {
                counts->inside++;
                // With an empty function, or one that returns 0 for this point, no colour is known
                // and the probe only has to be lit.
                count = expected ? expected(centre, candidates) : 0;
                if (count > 0) {
                    bool matched = false;
                    for (int k = 0; k < count; k++) {
                        // All three channels must fit the same candidate; red from one and green
                        // from the other is no match.
                        matched = matched || (abs(seen.r - candidates[k].r) <= tolerance &&
                                              abs(seen.g - candidates[k].g) <= tolerance &&
                                              abs(seen.b - candidates[k].b) <= tolerance);
                    }
                    failed = !matched;
                } else {
                    failed = brightness(seen) <= litLevel;
                    problem = "expected a lit pixel inside the outline";
                }
            }
            if (!failed) {
                continue;
            }
            // Only the first eight failures are described, while the count goes on, so the report
            // stays short when a whole frame is wrong.
            if (report != nullptr && failures < 8) {
                std::string text = problem;
                if (count > 0) {
                    text = "expected";
                    for (int k = 0; k < count; k++) {
                        text += std::string(k > 0 ? " or" : "") + " (" +
                                std::to_string(candidates[k].r) + ", " +
                                std::to_string(candidates[k].g) + ", " +
                                std::to_string(candidates[k].b) + ")";
                    }
                    text += " within " + std::to_string(tolerance);
                }
                *report += "\n  pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                           "): " + text + ", observed (" + std::to_string(seen.r) + ", " +
                           std::to_string(seen.g) + ", " + std::to_string(seen.b) + ")";
            }
            failures++;
        }
    }
    return failures;
}

::testing::AssertionResult matchesOutline(const Frame& frame, const std::vector<Point2>& outline,
                                          double margin, int step, const ExpectedColour& expected,
                                          int tolerance, OutlineProbes* probes) {
    OutlineProbes counts;
    std::string report;
    // The grid starts at pixel (0, 0), so the lowest row and the leftmost column are among the
    // probes.
    long failures =
        probeOutline(frame, outline, margin, step, 0, expected, tolerance, &counts, &report);
    // The counts are handed out on success and failure alike. A result without failures passes
    // even when no probe fell inside, so a test that needs some there has to look at them.
    if (probes != nullptr) {
        *probes = counts;
    }
    if (failures == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << failures << " of " << counts.inside + counts.outside << " probes failed:" << report;
}

long outlineAgreement(const Frame& frame, const std::vector<Point2>& outline, double margin,
                      int step, const ExpectedColour& expected, int tolerance) {
    OutlineProbes counts;
    // Starting at half a step places the probes between those of matchesOutline: with step 8 they
    // fall at 4, 12, 20 and so on. No report is wanted, only the number of probes that agreed.
    long failures =
        probeOutline(frame, outline, margin, step, step / 2, expected, tolerance, &counts, nullptr);
    return counts.inside + counts.outside - failures;
}

long litPixels(const Frame& frame) {
    long lit = 0;
    for (int y = 0; y < frame.height; y++) {
        for (int x = 0; x < frame.width; x++) {
            if (brightness(pixelAt(frame, x, y)) > litLevel) {
                lit++;
            }
        }
    }
    return lit;
}

ExpectedColour quadColours(const Mat4& mvp, const std::vector<Vec3>& corners,
                           const std::vector<Vec3>& colours) {
    // Three corners fix the plane, so the fourth is taken to lie in it, and the first three must
    // not be in one line or the normal is zero. For the corners of colouredQuadCorners u is (1.6,
    // 0, 0), v is (1.6, 1.6, 0) and the normal about (0, 0, 2.56).
    Vec3 a = corners[0], b = corners[1], c = corners[2];
    Vec3 u = {b.x - a.x, b.y - a.y, b.z - a.z}, v = {c.x - a.x, c.y - a.y, c.z - a.z};
    Vec3 normal = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    // Captures by copy, because the returned function is called after this one has ended and must
    // not depend on the caller's vectors still being there.
    return [=](Point2 window, Rgb candidates[2]) {
        Vec3 hit;
        if (!unprojectToPlane(mvp, windowViewport, window, corners[0], normal, &hit)) {
            // Without a point on the quad's plane there is no colour to compare, and probeOutline
            // falls back to its test for a lit pixel.
            return 0;
        }
        // OpenGL leaves open how a quad is split into triangles, and the colours blended inside
        // depend on the diagonal taken. Both results are offered, and probeOutline accepts either.
        for (int diagonal = 0; diagonal < 2; diagonal++) {
            Vec3 colour = quadColourAt(corners.data(), colours.data(), hit, diagonal);
            candidates[diagonal] = rgbFrom(colour.x, colour.y, colour.z);
        }
        return 2;
    };
}
