// Test program on tarn: opens the window, calls tarnLoadTexture(PICTURE, MIN, MAG) and prints on
// standard output the OpenGL state before and after the call, one "KEY VALUE" line each:
//   before.* / after.*: 2D texturing, the bound texture, unpack alignment, texture environment
//   result: the returned name; next: the name glGenTextures gives after the call
//   wrap_s, wrap_t, mag, min, level0_internal, level0_alpha_bits, levelN_width for N = 0..3
//   texels: the level-0 texels read back as R, G, B, A bytes in hex, top row first
// Arguments: PICTURE MIN MAG [OPTION...], the filters as decimal enumerators. Options change the
// state before the call: enable (2D texturing on), align2 (unpack alignment 2), no_ext (no
// glGenerateMipmapEXT entry point), no_mipmap_entry (neither mipmap entry point), no_box (DISPLAY
// unset once the window is open, so that a fatal error ends on standard error alone, without
// waiting in a box). The picture argument "--no-file" passes null.
#include "tarn.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

static void printState(const char* prefix) {
    GLint bound = 0, alignment = 0, envMode = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
    printf("%s.enabled %d\n", prefix, glIsEnabled(GL_TEXTURE_2D) ? 1 : 0);
    printf("%s.bound %d\n", prefix, bound);
    printf("%s.unpack_alignment %d\n", prefix, alignment);
    printf("%s.env_mode %d\n", prefix, envMode);
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s PICTURE MIN MAG [OPTION...]\n", argv[0]);
        return 2;
    }
    tarnCreateWindow("texture probe", 64, 64, false);
    for (int i = 4; i < argc; i++) {
        if (strcmp(argv[i], "enable") == 0) {
            glEnable(GL_TEXTURE_2D);
        } else if (strcmp(argv[i], "align2") == 0) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        } else if (strcmp(argv[i], "no_ext") == 0) {
            __glewGenerateMipmapEXT = NULL;
        } else if (strcmp(argv[i], "no_mipmap_entry") == 0) {
            __glewGenerateMipmapEXT = NULL;
            __glewGenerateMipmap = NULL;
        } else if (strcmp(argv[i], "no_box") == 0) {
            unsetenv("DISPLAY");
        }
    }
    while (glGetError() != GL_NO_ERROR) {
    }

    printState("before");
    const char* file = strcmp(argv[1], "--no-file") == 0 ? NULL : argv[1];
    GLuint name = tarnLoadTexture(file, atoi(argv[2]), atoi(argv[3]));
    printState("after");
    printf("result %u\n", name);
    printf("error %d\n", (int)glGetError());

    if (name != 0) {
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        printf("wrap_s %d\n", value);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
        printf("wrap_t %d\n", value);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        printf("mag %d\n", value);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        printf("min %d\n", value);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
        printf("level0_internal %d\n", value);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_ALPHA_SIZE, &value);
        printf("level0_alpha_bits %d\n", value);
        for (int level = 0; level < 4; level++) {
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &value);
            printf("level%d_width %d\n", level, value);
        }
        GLint width = 0, height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        // Read back into rows packed to the default alignment of 4: RGBA rows always are.
        std::vector<unsigned char> texels((size_t)width * height * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        printf("texels ");
        for (unsigned char byte : texels) {
            printf("%02x", byte);
        }
        printf("\n");
    }
    GLuint next = 0;
    glGenTextures(1, &next);
    printf("next %u\n", next);
    tarnQuit();
    return 0;
}
