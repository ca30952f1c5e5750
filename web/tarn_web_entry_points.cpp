// Web build: the GLEW entry points as pointers, as the desktop GLEW gives them.
#define TARN_WEB_LAYER
#include "tarn_web.h"

PFNGLGENBUFFERSPROC tarn_webGenBuffers = glGenBuffers;
PFNGLBINDBUFFERPROC tarn_webBindBuffer = glBindBuffer;
// Buffer uploads go through the element-index layer, which keeps copies of 8-bit index data.
PFNGLBUFFERDATAPROC tarn_webBufferData = tarn_webBufferDataShadowed;
PFNGLGENERATEMIPMAPPROC tarn_webGenerateMipmap = glGenerateMipmap;
// Emscripten offers neither extension's entry points: null, as GLEW leaves what is missing.
PFNGLGENBUFFERSARBPROC tarn_webGenBuffersARB = NULL;
PFNGLBINDBUFFERARBPROC tarn_webBindBufferARB = NULL;
PFNGLBUFFERDATAARBPROC tarn_webBufferDataARB = NULL;
PFNGLGENERATEMIPMAPEXTPROC tarn_webGenerateMipmapEXT = NULL;
