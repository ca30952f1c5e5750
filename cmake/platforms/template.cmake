# The template platform, which a new platform copies (cmake/platforms/NAME.cmake) and
# docs/internals.md walks through; chosen by name only (-DTARN_PLATFORM=template), and built by
# the test suite (template_platform_build) so that it keeps up with the seam. Every fact that
# x11.cmake lists is set, to what a platform with nothing of its own gives.
#
# The dependencies: SDL 1.2, SDL_image, GLEW and OpenGL as the targets SDL::SDL,
# SDL::SDL_image, GLEW::GLEW and OpenGL::GL (GLUT::GLUT for the programs). Here the desktop's
# installed ones; a system that brings its own stands them behind those names (web.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
# The framework's files: the seam's functions (tarn_platform_template.cpp) and the desktops'
# picture files, which decode what tarn_platformReadPictureFile reads.
set(TARN_PLATFORM_SOURCES
  tarn_platform_template.cpp
  ${tarn_picture_sources}
)
set(TARN_PLATFORM_LIBRARIES) # what those files link, privately
set(TARN_PLATFORM_DEFINITIONS) # what the framework's files are compiled with
set(TARN_PLATFORM_PACKAGES) # the CMake packages of TARN_PLATFORM_LIBRARIES, for tarnConfig.cmake
set(TARN_PLATFORM_PC_MODULES) # and for tarn.pc: pkg-config modules, then plain flags
set(TARN_PLATFORM_PC_LIBS)
set(TARN_PLATFORM_TOOLS pictures) # the picture generator, for the programs' pictures
set(TARN_PLATFORM_TESTS OFF) # the suite drives X11's programs; ON where it runs them
set(TARN_PLATFORM_TEST_LABELS) # what the platform gives the tests beyond the portable suite
set(TARN_PLATFORM_TEST_LIBRARIES) # what the tests' harness links to drive the display
set(TARN_PLATFORM_DIRS) # folders of the platform's own, added after the programs
set(TARN_PLATFORM_ADD_PROGRAM) # a function building each program its own way, if not the desktop's
