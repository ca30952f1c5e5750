// Test program on tarn for the web build: makes its texture with tarnLoadTexture(PICTURE, MIN,
// MAG) and draws it twice, upright, until Escape is held: magnified into the square of 256 x 256
// window pixels whose lower left corner is (64, 64), and minified into the square of 4 x 4
// pixels at (448, 64) (window pixels, origin lower left).
// Arguments: PICTURE MIN MAG, the filters as decimal enumerators.
#include "tarn.h"

#include <stdio.h>
#include <stdlib.h>

// Writes the four corners of the square of size pixels at (x, y) into out, in the window's
// normalised coordinates, counter-clockwise from the lower left.
static void squareCorners(float x, float y, float size, GLfloat out[8]) {
    const float corners[4][2] = {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
    for (int i = 0; i < 4; i++) {
        out[2 * i] = corners[i][0] / 320.0f - 1.0f;
        out[2 * i + 1] = corners[i][1] / 240.0f - 1.0f;
    }
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s PICTURE MIN MAG\n", argv[0]);
        return 2;
    }
    tarnCreateWindow("texture filter probe", 640, 480, false);

    GLfloat vertexdata[16];
    squareCorners(64.0f, 64.0f, 256.0f, vertexdata);
    squareCorners(448.0f, 64.0f, 4.0f, vertexdata + 8);
    // t = 0 is the picture's top row, so the lower corners take t = 1.
    const GLfloat texcoorddata[16] = {0, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, vertexdata);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoorddata);

    GLuint texture = tarnLoadTexture(argv[1], atoi(argv[2]), atoi(argv[3]));
    printf("texture %u\n", texture);
    glEnable(GL_TEXTURE_2D);

    for (;;) {
        if (tarnIsKeyDown(SDLK_ESCAPE)) {
            break;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_QUADS, 0, 8);
        tarnSwapBuffer();
    }
    tarnQuit();
    return 0;
}
