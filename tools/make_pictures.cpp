// Draws the programs' picture files into the folder given as the only argument:
//   tulip.png   256 x 256, 32-bit: a red tulip on a green stem with two leaves, the background
//               fully transparent;
//   brick.jpeg  256 x 256, 24-bit: a brick wall in running bond that tiles seamlessly.
#include "picture_write.h"

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

const int size = 256;

struct Rgba {
    double r, g, b, a;
};

// Tells whether (x, y) lies inside the ellipse centred at (cx, cy), radii rx, ry, turned by
// angle radians.
bool inEllipse(double x, double y, double cx, double cy, double rx, double ry, double angle) {
    double dx = x - cx, dy = y - cy;
    double u = dx * cos(angle) + dy * sin(angle);
    double v = -dx * sin(angle) + dy * cos(angle);
    return (u * u) / (rx * rx) + (v * v) / (ry * ry) <= 1.0;
}

// The tulip's colour at (x, y), y downwards; alpha 0 outside the plant.
Rgba tulipAt(double x, double y) {
    // The flower: a cup with three pointed petal tips along its top edge.
    double dx = x - 128.0;
    double top = 40.0 + 30.0 * fabs(sin(M_PI * (x - 84.0) / 44.0));
    double halfWidth = 50.0 * (0.86 + 0.14 * fmin(1.0, fmax(0.0, (y - 40.0) / 50.0)));
    bool cup = y >= top && fabs(dx) <= halfWidth && y <= 90.0;
    bool bowl = y > 90.0 && inEllipse(x, y, 128.0, 90.0, 50.0, 62.0, 0.0);
    if (cup || bowl) {
        // Darker towards the sides and along the folds between the petals.
        double side = fabs(dx) / 50.0;
        double fold =
            fmin(fabs(x - 106.0 - (y - 68.0) * 0.25), fabs(x - 150.0 + (y - 68.0) * 0.25));
        double shade = 1.0 - 0.35 * side * side - (fold < 2.5 && y > 68.0 ? 0.25 : 0.0);
        double glow = fmax(0.0, 1.0 - hypot(x - 112.0, y - 95.0) / 30.0) * 0.25;
        return {fmin(1.0, 0.88 * shade + glow), 0.10 * shade + glow * 0.6,
                0.18 * shade + glow * 0.5, 1.0};
    }
    // The stem, bending slightly, and two leaves.
    double stemX = 128.0 + 6.0 * sin((y - 150.0) / 40.0);
    bool stem = y > 140.0 && y < 252.0 && fabs(x - stemX) <= 3.5;
    bool leftLeaf = inEllipse(x, y, 100.0, 205.0, 42.0, 11.0, 0.85);
    bool rightLeaf = inEllipse(x, y, 160.0, 190.0, 46.0, 10.0, -0.95);
    if (stem || leftLeaf || rightLeaf) {
        double vein = (leftLeaf || rightLeaf) && !stem ? 0.9 + 0.1 * sin(x * 0.7) : 1.0;
        return {0.16 * vein, 0.55 * vein, 0.20 * vein, 1.0};
    }
    return {0.0, 0.0, 0.0, 0.0};
}

unsigned char byteOf(double value) {
    return (unsigned char)lround(fmin(1.0, fmax(0.0, value)) * 255.0);
}

// Draws the tulip, each pixel the average of 4 x 4 samples so that its edges are smooth.
std::vector<unsigned char> drawTulip() {
    std::vector<unsigned char> pixels((size_t)size * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            double r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < 4; sy++) {
                for (int sx = 0; sx < 4; sx++) {
                    Rgba c = tulipAt(x + (sx + 0.5) / 4.0, y + (sy + 0.5) / 4.0);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            unsigned char* p = &pixels[((size_t)y * size + x) * 4];
            // Colour is kept unpremultiplied; fully transparent pixels stay black.
            p[0] = a > 0 ? byteOf(r / a) : 0;
            p[1] = a > 0 ? byteOf(g / a) : 0;
            p[2] = a > 0 ? byteOf(b / a) : 0;
            p[3] = byteOf(a / 16.0);
        }
    }
    return pixels;
}

// A small repeatable hash of two integers into 0..1.
double noise(int a, int b) {
    unsigned h = (unsigned)a * 374761393u + (unsigned)b * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Draws bricks of 64 x 32 pixels with 4-pixel mortar joints, every other course shifted by half a
// brick; the wall repeats every 256 pixels in both directions.
std::vector<unsigned char> drawBrick() {
    const int brickWidth = 64, brickHeight = 32, joint = 4;
    std::vector<unsigned char> pixels((size_t)size * size * 3);
    for (int y = 0; y < size; y++) {
        int course = y / brickHeight;
        for (int x = 0; x < size; x++) {
            int shifted = (x + (course % 2) * brickWidth / 2) % size;
            int column = shifted / brickWidth;
            bool mortar = y % brickHeight < joint || shifted % brickWidth < joint;
            double grain = noise(x, y) - 0.5;
            double r, g, b;
            if (mortar) {
                r = 0.78 + 0.06 * grain;
                g = 0.76 + 0.06 * grain;
                b = 0.72 + 0.06 * grain;
            } else {
                double tone = 0.85 + 0.3 * noise(course, column);
                r = 0.66 * tone + 0.08 * grain;
                g = 0.24 * tone + 0.05 * grain;
                b = 0.16 * tone + 0.04 * grain;
            }
            unsigned char* p = &pixels[((size_t)y * size + x) * 3];
            p[0] = byteOf(r);
            p[1] = byteOf(g);
            p[2] = byteOf(b);
        }
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::string folder = argv[1];
    std::vector<unsigned char> tulip = drawTulip();
    std::vector<unsigned char> brick = drawBrick();
    if (!writePng(folder + "/tulip.png", size, size, 4, 8, tulip.data()) ||
        !writeJpeg(folder + "/brick.jpeg", size, size, brick.data(), 92)) {
        fprintf(stderr, "%s: cannot write the pictures into %s\n", argv[0], folder.c_str());
        return 1;
    }
    return 0;
}
