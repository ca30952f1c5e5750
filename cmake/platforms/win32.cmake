# Windows with mingw-w64 (the cross-build from Linux, or MSYS2); the facts x11.cmake lists.
# Console programs, so that their diagnostics reach the console (FindSDL would add -mwindows),
# and GLEW's mingw import library, which FindGLEW does not look for.
set(MINGW32_LIBRARY mingw32 CACHE STRING "Start-up library linked before SDLmain (no -mwindows)")
find_library(GLEW_SHARED_LIBRARY_RELEASE NAMES glew32)
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
set(TARN_PLATFORM_SOURCES
  tarn_platform_win32.cpp
  tarn_messagebox_win32.cpp
  tarn_signal_win32.cpp
  tarn_platform_sdl.cpp
  tarn_debug_output_glew.cpp
  ${tarn_picture_sources_win32}
  tarn_callsite_win32.cpp
)
set(TARN_PLATFORM_LIBRARIES user32)
set(TARN_PLATFORM_DEFINITIONS)
set(TARN_PLATFORM_PACKAGES)
set(TARN_PLATFORM_PC_MODULES)
set(TARN_PLATFORM_PC_LIBS)
set(TARN_PLATFORM_TOOLS pictures)
set(TARN_PLATFORM_TESTS OFF) # the tests run these programs under wine from the desktop build
set(TARN_PLATFORM_TEST_LABELS)
set(TARN_PLATFORM_TEST_LIBRARIES)
# The Windows test group's own programs, cross-built beside the programs (scripts/windows.sh).
option(TARN_BUILD_WINDOWS_TEST_PROGRAMS "Build the test programs that run under wine" OFF)
set(TARN_PLATFORM_DIRS)
if(TARN_BUILD_WINDOWS_TEST_PROGRAMS)
  list(APPEND TARN_PLATFORM_DIRS tests/windows/programs)
endif()
set(TARN_PLATFORM_ADD_PROGRAM)
