# The dependencies as a desktop has them installed: SDL 1.2, SDL_image, GLEW and OpenGL, and
# GLUT for the programs. Included by the desktop platforms' files.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(GLEW REQUIRED)
find_package(SDL REQUIRED)
find_package(SDL_image REQUIRED)
include(${PROJECT_SOURCE_DIR}/cmake/tarnSDLImageTarget.cmake)
if(TARN_BUILD_PROGRAMS OR TARN_BUILD_TESTS)
  find_package(GLUT REQUIRED)
endif()

# The framework's files that both desktops build: SDL's and GLEW's own calls behind the seam
# (tarn_platform_sdl.cpp), the debug mode's report of errors through GLEW
# (tarn_debug_output_glew.cpp), the decoded surface's lock, and the pictures, which a desktop
# reads into memory and decodes from those bytes itself.
set(tarn_desktop_sources
  tarn_platform_sdl.cpp
  tarn_debug_output_glew.cpp
  tarn_surface_lock.cpp
  tarn_picture_decode.cpp
  tarn_picture_header.cpp
  tarn_picture_kind.cpp
  tarn_picture_stream.cpp
  tarn_png_chunks.cpp
)
