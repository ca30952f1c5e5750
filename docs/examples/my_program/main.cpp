// my_program/main.cpp: the picture beside it on a quad that turns with time, four times as fast
// while Shift is held, stops and goes on at each press of Space, and follows the pointer while
// the left button is down.
#include "tarn.h" // first: it brings GLEW, which must come before gl.h, glu.h and glut.h

int main(int, char**) {
    // More of the context than tarn asks for: SDL first, then the attributes, then the window.
    if (SDL_Init(SDL_INIT_VIDEO) < 0) { // SDL_GL_SetAttribute needs video started
        tarnCriticalError("Window creation failed: %s\n", SDL_GetError());
    }
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
    SDL_GL_SetAttribute(SDL_GL_SWAP_CONTROL, 1); // wait for the display's refresh
    tarnCreateWindow("My program", 640, 480, false);

    // 0 for a picture that tarnLoadImage gives no image of (docs/reference.md says which): a
    // missing or undecodable file has already ended the program with one line.
    if (tarnLoadTexture("picture.png", GL_LINEAR, GL_LINEAR) == 0) {
        tarnCriticalError("%s gave no image\n", "picture.png");
    }
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    float angle = 0.0f, x = 0.0f, y = 0.0f;
    bool turning = true;
    Uint32 before = SDL_GetTicks(); // milliseconds since SDL_Init
    while (!tarnIsKeyDown(SDLK_ESCAPE)) {
        int px = 0, py = 0; // window pixels, from the top left corner
        if (SDL_GetMouseState(&px, &py) & SDL_BUTTON(SDL_BUTTON_LEFT)) {
            x = (float)px / 320.0f - 1.0f;
            y = 1.0f - (float)py / 240.0f;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(x, y, 0.0f);
        glRotatef(angle, 0.0f, 0.0f, 1.0f);
        glBegin(GL_QUADS); // the picture's top row is its first: t = 0 at the top
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(-0.5f, -0.5f);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(0.5f, -0.5f);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(0.5f, 0.5f);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
        tarnSwapBuffer(); // events, present, report a pending GL error

        // A press, not its repeats, and seen even when Space was let go before this frame.
        if (tarnWasKeyPressed(SDLK_SPACE)) {
            turning = !turning;
        }
        Uint32 now = SDL_GetTicks();
        bool fast = (SDL_GetModState() & KMOD_SHIFT) != 0;
        if (turning) {
            angle += (float)(now - before) * (fast ? 0.36f : 0.09f); // degrees per millisecond
        }
        before = now;
    }
    tarnQuit();
    return 0;
}
