// Textures: tarnLoadTexture makes a 2D texture object from a picture file in one call.
#include "tarn_internal.h"

#include <stdio.h>

// Tells whether the minification filter samples mipmap levels.
static bool tarn_isMipmapFilter(GLint filter) {
    return filter == GL_NEAREST_MIPMAP_NEAREST || filter == GL_LINEAR_MIPMAP_NEAREST ||
           filter == GL_NEAREST_MIPMAP_LINEAR || filter == GL_LINEAR_MIPMAP_LINEAR;
}

// Ends the process through tarnCriticalError with one line naming the filter that is none.
[[noreturn]] static void tarn_notAFilter(const char* argument, const char* kind, GLint value,
                                         const char* valid) {
    char text[192];
    snprintf(text, sizeof text, "%s %d (0x%X) is not a %s filter: %s", argument, (int)value,
             (unsigned)value, kind, valid);
    tarnCriticalError("tarnLoadTexture: %s\n", text);
}

GLuint tarnLoadTexture(const char* file, GLint minFilter, GLint magFilter) {
    // A texture needs the window's context, and filters OpenGL takes: the call ends before any
    // state is touched, rather than leave a texture that cannot be sampled.
    tarn_needWindow("tarnLoadTexture");
    if (minFilter != GL_NEAREST && minFilter != GL_LINEAR && !tarn_isMipmapFilter(minFilter)) {
        tarn_notAFilter("minFilter", "minification", minFilter,
                        "GL_NEAREST, GL_LINEAR or one of the four GL_*_MIPMAP_* filters");
    }
    if (magFilter != GL_NEAREST && magFilter != GL_LINEAR) {
        tarn_notAFilter("magFilter", "magnification", magFilter, "GL_NEAREST or GL_LINEAR");
    }
    TarnImage* image = tarnLoadImage(file);
    if (image == NULL) {
        return 0;
    }

    // Mipmaps come from glGenerateMipmapEXT, or from the core glGenerateMipmap when only that
    // is offered (tarn_platformGenerateMipmaps). With neither, the texture keeps level 0 alone
    // and samples it with the mipmap filter's own non-mipmap counterpart: a mipmap filter over
    // one level would leave the texture incomplete, and a missing entry point is never called.
    bool mipmaps = tarn_isMipmapFilter(minFilter);
    if (mipmaps && !tarn_platformHasMipmaps()) {
        mipmaps = false;
        bool nearest =
            minFilter == GL_NEAREST_MIPMAP_NEAREST || minFilter == GL_NEAREST_MIPMAP_LINEAR;
        minFilter = nearest ? GL_NEAREST : GL_LINEAR;
    }

    glEnable(GL_TEXTURE_2D);
    GLuint TEXTURE_ID = 0;
    glGenTextures(1, &TEXTURE_ID);
    glBindTexture(GL_TEXTURE_2D, TEXTURE_ID);
    GLint wrap = magFilter == GL_NEAREST ? tarn_platformClampWrap() : GL_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);

    // The block's rows are tightly packed, so a 24-bit row need not end on the 4-byte boundary
    // that the default unpacking expects: unpack byte-aligned for the upload, then put the
    // caller's alignment (the default 4) back.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image->width, image->height, 0, image->format,
                 GL_UNSIGNED_BYTE, image->pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    if (mipmaps) {
        tarn_platformGenerateMipmaps();
    }
    glDisable(GL_TEXTURE_2D);
    tarnFreeImage(image);
    return TEXTURE_ID;
}
