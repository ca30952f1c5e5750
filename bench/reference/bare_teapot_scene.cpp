// teapot_scene's frame on SDL 1.2 directly: the lit, mipmapped-brick, depth-tested teapot,
// with "brick.jpeg" decoded by IMG_Load and its mipmaps built through GLEW, as on tarn.
#include "bare_sdl.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <SDL_image.h>

// Light, texture and GLUT are set up once; the loop then rebuilds both matrices, clears and draws
// the teapot at the current angle. GLEW comes after the window because it needs a current context,
// and before glGenerateMipmapEXT, whose entry point it loads.
int main(int argc, char** argv) {
    bareOpenWindow("Light example");
    if (glewInit() != GLEW_OK) {
        return 1;
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    GLfloat light0_ambient[4] = {0.1f, 0.1f, 0.1f, 0.0f};
    GLfloat light0_diffuse[4] = {0.95f, 0.95f, 0.85f, 0.0f};
    GLfloat light0_specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // With w = 0 this is a direction, not a point. It is set while the modelview matrix is still
    // the identity, so the light stays fixed relative to the viewer.
    GLfloat light0_position[4] = {0.0f, 0.0f, 10.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, light0_ambient);
    glLightfv(GL_LIGHT0, GL_POSITION, light0_position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light0_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light0_specular);
    glMateriali(GL_FRONT, GL_SHININESS, 128);

    SDL_Surface* picture = IMG_Load("brick.jpeg");
    if (picture == NULL || picture->format->BitsPerPixel < 24) {
        fprintf(stderr, "brick.jpeg: %s\n", SDL_GetError());
        return 1;
    }
    glEnable(GL_TEXTURE_2D);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length counts pixels, not bytes: a 24-bit row of 101 pixels padded to 304 bytes
    // gives 304 / 3 = 101.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture->pitch / picture->format->BytesPerPixel);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->w, picture->h, 0,
                 picture->format->BitsPerPixel == 32 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE,
                 picture->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Needs level 0 in place, and the mipmap minifying filter needs the levels it builds.
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    // glTexImage2D has copied the pixels, so the surface can go.
    SDL_FreeSurface(picture);
    glutInit(&argc, argv);

    float angle = 0.0f;
    while (!bareEscapeHeld()) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(30.0, 640.0 / 480.0, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0.0, 0.0, 10.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The axis is normalised, so this is the diagonal between y and z; at 0.2 degrees a frame,
        // a turn takes 1800 frames.
        glRotatef(angle, 0.0f, 0.2f, 0.2f);
        glutSolidTeapot(1.0);
        bareEndFrame();
        angle = angle + 0.2f;
    }
    SDL_Quit();
    return 0;
}
