// Writes the arrays that GLUT's glutSolidTeapot draws as a C++ header, for the web build, whose
// GLUT has no teapot. The GL entry points GLUT calls while drawing are defined here, so they
// record their arguments instead of drawing: the web teapot gets the very vertices, normals,
// texture coordinates and triangles of the desktop one. glutInit needs an X display.
//
// Usage: tarn_capture_teapot OUTPUT.h
#include <GL/glut.h>
#include <stdio.h>
#include <stdlib.h>

#include <vector>

namespace {

struct Capture {
    const GLfloat* vertices = nullptr;
    const GLfloat* normals = nullptr;
    const GLfloat* texcoords = nullptr;
    std::vector<GLushort> indices;
    int draws = 0;
    bool unexpected = false; // a layout other than tightly packed floats, or another draw
};

Capture capture;

// Writes one array of floats, size values to a line, with enough digits to read back exactly.
void writeFloats(FILE* file, const char* name, const GLfloat* values, size_t count, int size) {
    fprintf(file, "static const GLfloat %s[%zu] = {\n", name, count);
    for (size_t i = 0; i < count; i += size) {
        fputs("   ", file);
        for (int k = 0; k < size; k++) {
            fprintf(file, " %.8ef,", (double)values[i + k]);
        }
        fputc('\n', file);
    }
    fputs("};\n", file);
}

} // namespace

extern "C" {

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    capture.unexpected |= size != 3 || type != GL_FLOAT || stride != 0;
    capture.vertices = (const GLfloat*)pointer;
}

void glNormalPointer(GLenum type, GLsizei stride, const void* pointer) {
    capture.unexpected |= type != GL_FLOAT || stride != 0;
    capture.normals = (const GLfloat*)pointer;
}

void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    capture.unexpected |= size != 2 || type != GL_FLOAT || stride != 0;
    capture.texcoords = (const GLfloat*)pointer;
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    capture.draws++;
    capture.unexpected |= mode != GL_TRIANGLES || type != GL_UNSIGNED_SHORT;
    const GLushort* first = (const GLushort*)indices;
    capture.indices.assign(first, first + count);
}

void glDrawArrays(GLenum, GLint, GLsizei) {
    capture.unexpected = true;
}

void glBegin(GLenum) {
    capture.unexpected = true;
}

void glEnableClientState(GLenum) {}

void glDisableClientState(GLenum) {}

} // extern "C"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUTPUT.h\n", argv[0]);
        return 2;
    }
    int glutArgc = 1;
    glutInit(&glutArgc, argv);
    glutSolidTeapot(1.0);
    if (capture.unexpected || capture.draws != 1 || capture.vertices == nullptr ||
        capture.normals == nullptr || capture.texcoords == nullptr || capture.indices.empty()) {
        fprintf(stderr, "glutSolidTeapot drew in a way this tool does not know\n");
        return 1;
    }
    size_t vertexCount = 0;
    for (GLushort index : capture.indices) {
        vertexCount = index + 1u > vertexCount ? index + 1u : vertexCount;
    }

    FILE* file = fopen(argv[1], "w");
    if (file == nullptr) {
        perror(argv[1]);
        return 1;
    }
    fputs("// Made by tarn_capture_teapot from the desktop glutSolidTeapot(1.0); do not edit.\n",
          file);
    fprintf(file, "#define TARN_TEAPOT_VERTEX_COUNT %zu\n", vertexCount);
    fprintf(file, "#define TARN_TEAPOT_INDEX_COUNT %zu\n", capture.indices.size());
    writeFloats(file, "tarn_teapotVertices", capture.vertices, vertexCount * 3, 3);
    writeFloats(file, "tarn_teapotNormals", capture.normals, vertexCount * 3, 3);
    writeFloats(file, "tarn_teapotTexcoords", capture.texcoords, vertexCount * 2, 2);
    fprintf(file, "static const GLushort tarn_teapotIndices[%zu] = {\n", capture.indices.size());
    for (size_t i = 0; i < capture.indices.size(); i += 12) {
        fputs("   ", file);
        for (size_t k = i; k < i + 12 && k < capture.indices.size(); k++) {
            fprintf(file, " %u,", (unsigned)capture.indices[k]);
        }
        fputc('\n', file);
    }
    fputs("};\n", file);
    return fclose(file) == 0 ? 0 : 1;
}
