// picture_quad: "tulip.png" shown upright on a quad through a texture.
// Uses tarnCreateWindow, tarnLoadImage, tarnIsKeyDown, tarnSwapBuffer and tarnQuit.
#include "tarn.h"

#include <stdio.h>

int main(int, char**) {
    //--------------------------------------------------------------------------------------
    // Initialization
    //--------------------------------------------------------------------------------------
    tarnCreateWindow("Textured Example", 640, 480, false);

    GLfloat vertexdata[12] = {
        -0.8f, -0.8f, 0.5f, // 0
        0.8f,  -0.8f, 0.5f, // 1
        0.8f,  0.8f,  0.5f, // 2
        -0.8f, 0.8f,  0.5f, // 3
    };
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertexdata);

    // t = 0 is the picture's top row, so the lower corners take t = 1: the picture stands upright.
    GLfloat texcoorddata[8] = {
        0.0f, 1.0f, // 0
        1.0f, 1.0f, // 1
        1.0f, 0.0f, // 2
        0.0f, 0.0f, // 3
    };
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoorddata);

    TarnImage* image = tarnLoadImage("tulip.png");
    if (image == NULL) {
        // A picture of another depth, one too large, or no memory: there is nothing to upload,
        // and the line says which, and what to do.
        TarnImageResult why = tarnLastImageResult();
        if (why == TARN_IMAGE_NO_MEMORY) {
            printf("tulip.png gave no image: out of memory for its pixels\n");
        } else if (why == TARN_IMAGE_TOO_LARGE) {
            printf("tulip.png gave no image: width x height x bits per pixel is 2^31 or more, over "
                   "what an image holds (8192 x 8192 pixels fit at 24 bits, not at 32)\n");
        } else {
            printf("tulip.png gave no image: not 24 or 32 bits per pixel (a palette or grey "
                   "picture); convert it to RGB, with ImageMagick: convert tulip.png "
                   "PNG24:tulip.png\n");
        }
        tarnQuit();
        return 1;
    }

    GLuint texobj = 0;
    glGenTextures(1, &texobj);
    glBindTexture(GL_TEXTURE_2D, texobj);
    // The image's rows are tightly packed and a 24-bit row need not end on the 4-byte boundary
    // that the default unpacking expects: unpack byte-aligned, then restore the default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, image->format, image->width, image->height, 0, image->format,
                 GL_UNSIGNED_BYTE, image->pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);

    //--------------------------------------------------------------------------------------
    // Main loop
    //--------------------------------------------------------------------------------------
    for (;;) {
        if (tarnIsKeyDown(SDLK_ESCAPE)) {
            break;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_QUADS, 0, 4);
        tarnSwapBuffer();
    }

    //--------------------------------------------------------------------------------------
    // De-Initialization
    //--------------------------------------------------------------------------------------
    tarnQuit();
    return 0;
}
