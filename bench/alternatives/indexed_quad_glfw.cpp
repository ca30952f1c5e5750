// indexed_quad's frame on GLFW 3: the same window, context attributes, caption and GL calls,
// with GLFW's event polling and swap in place of SDL 1.2's.
#include "swap_record.h"

#include <GLFW/glfw3.h>

int main(int, char**) {
    SwapRecord record;
    swapRecordStart(&record);
    if (!glfwInit()) {
        return 1;
    }
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(640, 480, "indexed_quad example", NULL, NULL);
    if (window == NULL) {
        return 1;
    }
    glfwMakeContextCurrent(window);
    // SDL 1.2 never waits for the display's refresh; neither does this loop.
    glfwSwapInterval(0);
    while (glfwGetKey(window, GLFW_KEY_ESCAPE) != GLFW_PRESS) {
        glClear(GL_COLOR_BUFFER_BIT);
        GLfloat vertexdata[12] = {-0.8f, -0.8f, 0.5f, 0.8f,  -0.8f, 0.5f,
                                  0.8f,  0.8f,  0.5f, -0.8f, 0.8f,  0.5f};
        GLubyte indices[6] = {0, 1, 2, 0, 2, 3};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, vertexdata);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_BYTE, indices);
        glfwPollEvents();
        glfwSwapBuffers(window);
        if (swapRecordFrame(&record)) {
            break;
        }
    }
    glfwTerminate();
    swapRecordFinish(&record);
    return 0;
}
