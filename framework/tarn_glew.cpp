// Extension loader: glewInit, with the one failure that is none and a sentence for every code.
#include "tarn_internal.h"

#include <stdio.h>
#include <string.h>

// GLEW's "no GLX display" (GLEW_ERROR_NO_GLX_DISPLAY), which some of its headers do not name.
static const GLenum tarn_glewNoGlxDisplay = 4;

const char* tarn_initGlew() {
    GLenum result = glewInit();
    if (result == GLEW_OK) {
        return NULL;
    }
    // GLEW built for GLX looks for a GLX display even when the context is another kind (EGL
    // under a Wayland compositor). The entry points it resolved work all the same once a
    // context is current, which a version string shows.
    if (result == tarn_glewNoGlxDisplay && glGetString(GL_VERSION) != NULL) {
        return NULL;
    }
    const char* text = (const char*)glewGetErrorString(result);
    if (text != NULL && strcmp(text, "Unknown error") != 0) {
        return text;
    }
    // Codes GLEW has no words for.
    if (result == tarn_glewNoGlxDisplay) {
        return "OpenGL extensions could not be loaded: no GLX display and no current context";
    }
    static char sentence[96];
    snprintf(sentence, sizeof sentence, "OpenGL extensions could not be loaded (GLEW error %u)",
             (unsigned)result);
    return sentence;
}
