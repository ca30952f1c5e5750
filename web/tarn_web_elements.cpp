// Web build: glDrawElements with 8-bit indices. The fixed-function emulation reads every index
// as 16 bits, so 8-bit indices drew nothing; they are widened here, from the client's array or
// from a copy of the bound element buffer's data, and drawn from client memory.
#define TARN_WEB_LAYER
#include "tarn_web.h"

#include <map>
#include <vector>

// Copies of the data given to each element buffer, by buffer name.
static std::map<GLuint, std::vector<unsigned char>> tarn_webElementData;

// The name of the element buffer bound now (0: none).
static GLuint tarn_webBoundElementBuffer() {
    GLint name = 0;
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &name);
    return (GLuint)name;
}

void tarn_webBufferDataShadowed(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    if (target == GL_ELEMENT_ARRAY_BUFFER) {
        GLuint name = tarn_webBoundElementBuffer();
        if (name != 0) {
            const unsigned char* bytes = (const unsigned char*)data;
            tarn_webElementData[name] = bytes != NULL
                                            ? std::vector<unsigned char>(bytes, bytes + size)
                                            : std::vector<unsigned char>((size_t)size);
        }
    }
    glBufferData(target, size, data, usage);
}

void tarn_webDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    if (type != GL_UNSIGNED_BYTE || count <= 0) {
        glDrawElements(mode, count, type, indices);
        return;
    }
    const unsigned char* bytes = (const unsigned char*)indices;
    GLuint buffer = tarn_webBoundElementBuffer();
    if (buffer != 0) {
        // With an element buffer bound, indices is a byte offset into its data.
        const std::vector<unsigned char>& data = tarn_webElementData[buffer];
        size_t offset = (size_t)indices;
        if (offset > data.size() || data.size() - offset < (size_t)count) {
            glDrawElements(mode, count, type, indices); // out of range: let GL report it
            return;
        }
        bytes = data.data() + offset;
    }
    static std::vector<GLushort> wide;
    wide.assign(bytes, bytes + count);
    if (buffer != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glDrawElements(mode, count, GL_UNSIGNED_SHORT, wide.data());
    if (buffer != 0) {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    }
}
