// Web build: included ahead of every source of the programs (-include), so the same sources
// build against emscripten's SDL, GLEW, GLU and GLUT. It declares what those headers leave out
// and sends the calls of the programs that emscripten lacks or gets wrong to the web layer's own
// versions (tarn_web_*.cpp); every source keeps its desktop text. The framework's own
// differences are behind its platform seam (framework/tarn_*_web.cpp), and it is compiled with
// TARN_WEB_LAYER, so none of these renames reach it.
#ifndef TARN_WEB_H
#define TARN_WEB_H

// glew.h must come before gl.h; the later includes of the sources find these already done.
#include <GL/glew.h>
#include <GL/glu.h>
#include <GL/glut.h>
#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

// The program's own main, renamed so that the web layer's main can run it and then end the
// program with its status, which the page reports (tarn_web_main.cpp).
int tarn_webProgramMain(int argc, char** argv);

// Draws like glDrawElements; 8-bit indices are widened to 16 bits first, the only width the
// fixed-function emulation reads (tarn_web_elements.cpp).
void tarn_webDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
// Uploads like glBufferData, keeping a copy of what goes into an element buffer, so that its
// 8-bit indices can be widened when they are drawn (tarn_web_elements.cpp).
void tarn_webBufferDataShadowed(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
// Multiply the current matrix like the desktop GLU's (tarn_web_glu.cpp).
void tarn_webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
                    GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ);
void tarn_webPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
// Sets an integer material parameter, which the emulation lacks, as a float.
void tarn_webMateriali(GLenum face, GLenum pname, GLint param);
// Sets a texture parameter like glTexParameteri, the wrap mode GL_CLAMP, which WebGL lacks, as
// GL_CLAMP_TO_EDGE (tarn_web_texture.cpp).
void tarn_webTexParameteri(GLenum target, GLenum pname, GLint param);
// Draws the desktop GLUT's solid teapot from its captured arrays (tarn_web_teapot.cpp).
void tarn_webSolidTeapot(GLdouble size);
// Accepts glutInit's arguments and does nothing: the teapot needs no GLUT state here.
void tarn_webGlutInit(int* argc, char** argv);

// Emscripten's GLEW declares its entry points as functions, where the desktop GLEW has
// pointers that a program may test for null and assign; these pointers stand in for them
// (tarn_web_entry_points.cpp): those emscripten offers, and null for those it lacks.
extern PFNGLGENBUFFERSPROC tarn_webGenBuffers;
extern PFNGLBINDBUFFERPROC tarn_webBindBuffer;
extern PFNGLBUFFERDATAPROC tarn_webBufferData;
extern PFNGLGENBUFFERSARBPROC tarn_webGenBuffersARB;
extern PFNGLBINDBUFFERARBPROC tarn_webBindBufferARB;
extern PFNGLBUFFERDATAARBPROC tarn_webBufferDataARB;
extern PFNGLGENERATEMIPMAPPROC tarn_webGenerateMipmap;
extern PFNGLGENERATEMIPMAPEXTPROC tarn_webGenerateMipmapEXT;

#ifdef __cplusplus
}
#endif

#ifndef TARN_WEB_LAYER // the layer's own files call the real functions
#define main tarn_webProgramMain
#define glDrawElements tarn_webDrawElements
#define gluLookAt tarn_webLookAt
#define gluPerspective tarn_webPerspective
#define glMateriali tarn_webMateriali
#define glTexParameteri tarn_webTexParameteri
#define glutSolidTeapot tarn_webSolidTeapot
#undef glutInit
#define glutInit tarn_webGlutInit
#define glGenBuffers tarn_webGenBuffers
#define glBindBuffer tarn_webBindBuffer
#define glBufferData tarn_webBufferData
#define glGenBuffersARB tarn_webGenBuffersARB
#define glBindBufferARB tarn_webBindBufferARB
#define glBufferDataARB tarn_webBufferDataARB
#define glGenerateMipmap tarn_webGenerateMipmap
#define glGenerateMipmapEXT tarn_webGenerateMipmapEXT
#endif

#endif
