# The browser, configured through emcmake (scripts/web.sh); the facts x11.cmake lists.
# Emscripten brings SDL 1.2, GLEW, GL and GLU of its own, which web/ stands behind the desktop's
# target names; the pictures and GLUT's teapot come from the desktop build.
add_subdirectory(${PROJECT_SOURCE_DIR}/web ${PROJECT_BINARY_DIR}/web)
set(TARN_PLATFORM_SOURCES
  tarn_platform_web.cpp
  tarn_sdl_web.cpp
  tarn_messagebox_web.cpp
  tarn_picturefile_web.cpp
  tarn_signal_web.cpp
  tarn_debug_output_web.cpp
  tarn_callsite_web.cpp
)
set(TARN_PLATFORM_LIBRARIES)
# The framework calls emscripten's own functions: the web layer's renames (web/tarn_web.h) are
# for the programs alone.
set(TARN_PLATFORM_DEFINITIONS TARN_WEB_LAYER)
set(TARN_PLATFORM_PACKAGES)
set(TARN_PLATFORM_PC_MODULES)
set(TARN_PLATFORM_PC_LIBS)
set(TARN_PLATFORM_TOOLS)
set(TARN_PLATFORM_TESTS OFF) # the desktop build's tests run the pages in a browser
set(TARN_PLATFORM_TEST_LABELS)
set(TARN_PLATFORM_TEST_LIBRARIES)
set(TARN_PLATFORM_DIRS web/gallery)
if(TARN_BUILD_TESTS)
  list(APPEND TARN_PLATFORM_DIRS tests/web/programs) # the web tests' own pages
endif()
set(TARN_PLATFORM_ADD_PROGRAM tarn_add_web_program) # a page per program (web/CMakeLists.txt)
