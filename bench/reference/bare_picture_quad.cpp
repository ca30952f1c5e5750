// picture_quad's frame on SDL 1.2 directly: "tulip.png" decoded with IMG_Load and shown on a
// quad through a nearest-filtered texture made from the surface itself.
#include "bare_sdl.h"

#include <GL/gl.h>
#include <SDL_image.h>

int main(int, char**) {
    bareOpenWindow("Textured Example");
    GLfloat vertexdata[12] = {-0.8f, -0.8f, 0.5f, 0.8f,  -0.8f, 0.5f,
                              0.8f,  0.8f,  0.5f, -0.8f, 0.8f,  0.5f};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertexdata);
    GLfloat texcoorddata[8] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, texcoorddata);
    SDL_Surface* picture = IMG_Load("tulip.png");
    if (picture == NULL || picture->format->BitsPerPixel < 24) {
        fprintf(stderr, "tulip.png: %s\n", SDL_GetError());
        return 1;
    }
    GLenum format = picture->format->BitsPerPixel == 32 ? GL_RGBA : GL_RGB;
    GLuint texobj = 0;
    glGenTextures(1, &texobj);
    glBindTexture(GL_TEXTURE_2D, texobj);
    // The surface's rows may be padded to its pitch; tell the GL the row length instead.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture->pitch / picture->format->BytesPerPixel);
    glTexImage2D(GL_TEXTURE_2D, 0, format, picture->w, picture->h, 0, format, GL_UNSIGNED_BYTE,
                 picture->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    while (!bareEscapeHeld()) {
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawArrays(GL_QUADS, 0, 4);
        bareEndFrame();
    }
    SDL_Quit();
    return 0;
}
