// Web build: glTexParameteri with the OpenGL 1.1 wrap mode GL_CLAMP taken as GL_CLAMP_TO_EDGE.
// WebGL has no GL_CLAMP and rejects it (GL_INVALID_ENUM, reported after every frame);
// tarnLoadTexture chooses it for nearest magnification. Inside [0, 1] the two modes sample the
// same texels, except that a linear minification within half a texel of the edge blends in the
// border colour under GL_CLAMP and the edge texel under GL_CLAMP_TO_EDGE.
#define TARN_WEB_LAYER
#include "tarn_web.h"

void tarn_webTexParameteri(GLenum target, GLenum pname, GLint param) {
    bool wrap = pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T;
    if (wrap && param == GL_CLAMP) {
        param = GL_CLAMP_TO_EDGE;
    }
    glTexParameteri(target, pname, param);
}
