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

# The picture files the desktops build (tarn_picture_sources and each desktop's list with its
# read of the file).
include(${PROJECT_SOURCE_DIR}/cmake/tarnPictureSources.cmake)
