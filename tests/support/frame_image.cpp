// Reading probe frames and probing their pixels.
#include "frame_image.h"

#include <stdio.h>
#include <stdlib.h>

bool loadFrame(const std::string& path, Frame* frame) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    int w = 0, h = 0, maxValue = 0;
    // Only 255 is accepted as the largest value, which makes each channel one byte. The fgetc
    // takes exactly the one whitespace byte that ends the header; a space in the format would also
    // swallow leading pixel bytes that happen to be whitespace codes.
    bool ok = fscanf(file, "P6 %d %d %d", &w, &h, &maxValue) == 3 && maxValue == 255 && w > 0 &&
              h > 0 && fgetc(file) != EOF;
    if (ok) {
        frame->width = w;
        frame->height = h;
        frame->rgb.resize((size_t)w * h * 3);
        // A file that is too short fails here, after frame has already been resized, so its
        // contents count only when the result is true.
        ok = fread(frame->rgb.data(), 1, frame->rgb.size(), file) == frame->rgb.size();
    }
    fclose(file);
    return ok;
}

bool loadProbeFrame(const std::string& dir, long n, Frame* frame) {
    return loadFrame(dir + "/frame-" + std::to_string(n) + ".ppm", frame);
}

Rgb pixelAt(const Frame& frame, int x, int y) {
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) {
        // No stored channel can be -1, so a place outside the frame differs from every real
        // colour.
        return Rgb{-1, -1, -1};
    }
    // Turns the row over, since y counts from the bottom and the rows are stored from the top. In
    // a 4 x 3 frame (1, 0) lies in stored row 2, at byte (2 * 4 + 1) * 3 = 27.
    size_t at = ((size_t)(frame.height - 1 - y) * frame.width + x) * 3;
    return Rgb{frame.rgb[at], frame.rgb[at + 1], frame.rgb[at + 2]};
}

::testing::AssertionResult pixelNear(const Frame& frame, int x, int y, Rgb expected,
                                     int tolerance) {
    Rgb seen = pixelAt(frame, x, y);
    if (abs(seen.r - expected.r) <= tolerance && abs(seen.g - expected.g) <= tolerance &&
        abs(seen.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << "): expected (" << expected.r << ", " << expected.g
           << ", " << expected.b << ") within " << tolerance << ", observed (" << seen.r << ", "
           << seen.g << ", " << seen.b << ")";
}

Rgb rgbFrom(double r, double g, double b) {
    // Adding 0.5 before the cut rounds to the nearest level for components that are not negative:
    // 0.5 gives 127.5 and becomes 128.
    return Rgb{(int)(r * 255.0 + 0.5), (int)(g * 255.0 + 0.5), (int)(b * 255.0 + 0.5)};
}

int brightness(Rgb c) {
    int m = c.r > c.g ? c.r : c.g;
    return m > c.b ? m : c.b;
}

bool saveFrame(const std::string& path, const Frame& frame) {
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    // The header ends in a single newline, the one byte that loadFrame skips before the pixels.
    fprintf(file, "P6\n%d %d\n255\n", frame.width, frame.height);
    bool ok = fwrite(frame.rgb.data(), 1, frame.rgb.size(), file) == frame.rgb.size();
    fclose(file);
    return ok;
}
