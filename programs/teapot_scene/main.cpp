// teapot_scene: a lit, brick-textured, depth-tested teapot turning in front of the camera.
// Uses tarnCreateWindow, tarnLoadTexture, tarnIsKeyDown, tarnSwapBuffer and tarnQuit.
#include "tarn.h"

#include <GL/glut.h>
#include <GL/glu.h>

int main(int, char**) {
    //--------------------------------------------------------------------------------------
    // Initialization
    //--------------------------------------------------------------------------------------
    tarnCreateWindow("Light example", 640, 480, false);

    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    GLfloat light0_ambient[4] = {0.1f, 0.1f, 0.1f, 0.0f};
    GLfloat light0_diffuse[4] = {0.95f, 0.95f, 0.85f, 0.0f};
    GLfloat light0_specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    GLfloat light0_position[4] = {0.0f, 0.0f, 10.0f, 0.0f};
    // Given while the model-view matrix is the identity: the light stays fixed to the camera.
    glLightfv(GL_LIGHT0, GL_AMBIENT, light0_ambient);
    glLightfv(GL_LIGHT0, GL_POSITION, light0_position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, light0_diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, light0_specular);
    glMateriali(GL_FRONT, GL_SHININESS, 128);

    // The loader leaves the texture bound and 2D texturing disabled.
    tarnLoadTexture("brick.jpeg", GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
    float angle = 0.0f;

    // freeglut ends the process when its teapot is drawn before glutInit has run. glutInit
    // opens no window and makes no context: it only lets glutSolidTeapot draw into the context
    // that is already current. It gets a fixed argument list of its own, so the program's
    // arguments stay ignored and no GLUT option can change anything.
    int glutArgc = 1;
    char glutName[] = "teapot_scene";
    char* glutArgv[] = {glutName, NULL};
    glutInit(&glutArgc, glutArgv);

    //--------------------------------------------------------------------------------------
    // Main loop
    //--------------------------------------------------------------------------------------
    for (;;) {
        if (tarnIsKeyDown(SDLK_ESCAPE)) {
            break;
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(30.0, 640.0 / 480.0, 1.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0.0, 0.0, 10.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
        glEnable(GL_DEPTH_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glRotatef(angle, 0.0f, 0.2f, 0.2f);
        glutSolidTeapot(1.0);
        tarnSwapBuffer();
        angle = angle + 0.2f;
    }

    //--------------------------------------------------------------------------------------
    // De-Initialization
    //--------------------------------------------------------------------------------------
    tarnQuit();
    return 0;
}
