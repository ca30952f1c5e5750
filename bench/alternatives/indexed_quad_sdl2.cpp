// indexed_quad's frame on SDL2: the same window, context attributes, caption and GL calls,
// with SDL2's event polling and swap in place of SDL 1.2's.
#include "swap_record.h"

#include <SDL.h>
#include <SDL_opengl.h>

int main(int, char**) {
    SwapRecord record;
    swapRecordStart(&record);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("indexed_quad example", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 640, 480, SDL_WINDOW_OPENGL);
    if (window == NULL || SDL_GL_CreateContext(window) == NULL) {
        return 1;
    }
    // SDL 1.2 never waits for the display's refresh; neither does this loop.
    SDL_GL_SetSwapInterval(0);
    for (;;) {
        if (SDL_GetKeyboardState(NULL)[SDL_SCANCODE_ESCAPE]) {
            break;
        }
        glClear(GL_COLOR_BUFFER_BIT);
        GLfloat vertexdata[12] = {-0.8f, -0.8f, 0.5f, 0.8f,  -0.8f, 0.5f,
                                  0.8f,  0.8f,  0.5f, -0.8f, 0.8f,  0.5f};
        GLubyte indices[6] = {0, 1, 2, 0, 2, 3};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, vertexdata);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_GL_SwapWindow(window);
        if (swapRecordFrame(&record)) {
            break;
        }
    }
    SDL_Quit();
    swapRecordFinish(&record);
    return 0;
}
