// Test program on tarn: decodes the picture file of the first argument with tarnLoadImage and
// writes what it got into the file of the second argument, leaving standard output to the
// library alone:
//   "image WIDTH HEIGHT FORMAT\n" followed by the pixel block, or "none\n".
// The picture argument "--no-file" passes null. The result goes through tarnFreeImage, null
// included.
#include "tarn.h"

#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s PICTURE RESULT\n", argv[0]);
        return 2;
    }
    TarnImage* image = tarnLoadImage(strcmp(argv[1], "--no-file") == 0 ? NULL : argv[1]);
    FILE* out = fopen(argv[2], "wb");
    if (out == NULL) {
        return 3;
    }
    if (image == NULL) {
        fprintf(out, "none\n");
    } else {
        int bytesPerPixel = image->format == GL_RGBA ? 4 : 3;
        fprintf(out, "image %d %d %u\n", (int)image->width, (int)image->height,
                (unsigned)image->format);
        fwrite(image->pixels, 1, (size_t)image->width * image->height * bytesPerPixel, out);
    }
    tarnFreeImage(image);
    return fclose(out) == 0 ? 0 : 3;
}
