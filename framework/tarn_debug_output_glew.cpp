// The desktops' debug output: the context reports each OpenGL error through KHR_debug (or
// ARB_debug_output), which GLEW loads, synchronously, inside the call that made it. Mesa reports
// errors so in a context that was not made a debug context too (SDL 1.2 cannot ask for one).
#include "tarn_internal.h"

static TarnGlErrorReport tarn_errorReport = NULL;

// Passes each error message on; the other kinds (performance, portability) are not errors.
static void GLAPIENTRY tarn_onDebugOutput(GLenum, GLenum type, GLuint, GLenum, GLsizei,
                                          const GLchar* message, const void*) {
    if (type == GL_DEBUG_TYPE_ERROR && tarn_errorReport != NULL && message != NULL) {
        tarn_errorReport(0, message);
    }
}

bool tarn_platformStartDebugOutput(TarnGlErrorReport report) {
    tarn_errorReport = report;
    if (GLEW_KHR_debug && glDebugMessageCallback != NULL) {
        glDebugMessageCallback(tarn_onDebugOutput, NULL);
        glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, NULL, GL_FALSE);
        glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, NULL, GL_TRUE);
        glEnable(GL_DEBUG_OUTPUT); // off by default in a context that is not a debug context
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        return true;
    }
    if (GLEW_ARB_debug_output && glDebugMessageCallbackARB != NULL) {
        glDebugMessageCallbackARB(tarn_onDebugOutput, NULL);
        glDebugMessageControlARB(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, NULL, GL_FALSE);
        glDebugMessageControlARB(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR_ARB, GL_DONT_CARE, 0, NULL,
                                 GL_TRUE);
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
        return true;
    }
    return false;
}
