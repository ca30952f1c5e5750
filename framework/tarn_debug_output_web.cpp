// The browser's debug output. WebGL has no debug report of its own, so the debug mode checks
// every call of the WebGL context: each of its methods is wrapped to ask getError after it, and
// an error goes to tarn at once, named by the WebGL call, while the program's own glGetError
// still gets the first error, as it would from WebGL itself. The page turns the mode on for
// its address's ?gl_debug=1 (web/shell.html sets TARN_GL_DEBUG).
#include "tarn_internal.h"

#include <emscripten.h>

static TarnGlErrorReport tarn_errorReport = NULL;
static char tarn_webErrorText[512]; // the page writes each error's text here

// Takes one WebGL error from the page: its code, its text in tarn_webErrorText.
extern "C" EMSCRIPTEN_KEEPALIVE void tarn_webGlError(int code) {
    if (tarn_errorReport != NULL) {
        tarn_errorReport((GLenum)code, tarn_webErrorText);
    }
}

// The page's side, in JavaScript (kept out of clang-format, which would break it).
// clang-format off

// Wraps every method of the WebGL context: after each, an error is written as
// "WebGL: NAME in CALL" into text and passed to tarn_webGlError; getError gives the first
// error that the wrapping took, then the context's own. Returns 0 without a context.
EM_JS(int, tarn_pageWatchWebGl, (char* text, int size), {
    if (typeof GLctx === "undefined" || !GLctx) return 0;
    var gl = GLctx;
    var getError = gl.getError.bind(gl);
    var names = {1280: "GL_INVALID_ENUM", 1281: "GL_INVALID_VALUE", 1282: "GL_INVALID_OPERATION",
                 1285: "GL_OUT_OF_MEMORY", 1286: "GL_INVALID_FRAMEBUFFER_OPERATION",
                 37442: "GL_CONTEXT_LOST_WEBGL"};
    var held = 0;
    var inside = false; // the calls made while an error is passed on are not checked again
    Object.keys(Object.getPrototypeOf(gl)).concat(Object.keys(gl)).forEach(function(key) {
        var method;
        try { method = gl[key]; } catch (e) { return; }
        if (typeof method !== "function" || key === "getError") return;
        gl[key] = function() {
            var result = method.apply(gl, arguments);
            if (inside) return result;
            var error = getError();
            if (error !== 0) {
                if (held === 0) held = error;
                inside = true;
                stringToUTF8("WebGL: " + (names[error] || error) + " in " + key, text, size);
                _tarn_webGlError(error);
                inside = false;
            }
            return result;
        };
    });
    gl.getError = function() {
        var error = held !== 0 ? held : getError();
        held = 0;
        return error;
    };
    return 1;
});

// clang-format on

bool tarn_platformStartDebugOutput(TarnGlErrorReport report) {
    tarn_errorReport = report;
    return tarn_pageWatchWebGl(tarn_webErrorText, (int)sizeof tarn_webErrorText) != 0;
}
