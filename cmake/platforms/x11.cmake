# X11 on POSIX desktops. What the rest of the build reads about a platform:
#   TARN_PLATFORM_SOURCES    the framework's files for it, in framework/
#   TARN_PLATFORM_LIBRARIES  what those files link, privately
#   TARN_PLATFORM_DEFINITIONS  what the framework's files are compiled with, privately
#   TARN_PLATFORM_PACKAGES   the CMake packages of those libraries, for a static tarn's consumers
#   TARN_PLATFORM_PC_MODULES / TARN_PLATFORM_PC_LIBS  the same for tarn.pc
#   TARN_PLATFORM_TOOLS      the tools/ it builds: pictures (the picture generator, which the
#                            programs need), teapot_capture (GLUT's teapot for the web build)
#   TARN_PLATFORM_TESTS      ON where the test suite, the benchmark and the fuzzer run
#   TARN_PLATFORM_TEST_LABELS  what the platform gives the tests that need more than the portable
#                            suite, by their ctest label: x11 (its box, the X server's faults,
#                            XTest input); a test with a label missing here is not built
#   TARN_PLATFORM_TEST_LIBRARIES  what the tests' harness links to drive the display (the private
#                            X server's clients: Xlib, XTest)
#   TARN_PLATFORM_DIRS       folders of the platform's own, added after the programs
#   TARN_PLATFORM_ADD_PROGRAM  a function that builds a program of the table in place of the
#                            desktop's executable, if the platform has one
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
find_package(X11 REQUIRED)
# The signals' watchdog is a thread; dladdr (libdl) tells SDL's signal handlers from the program's,
# and dlopen loads libdw for the debug mode.
find_package(Threads REQUIRED)
# The debug mode's stack reader loads libdw (elfutils) when the mode runs, so only its header is
# needed here; a build without it (the s390x cross-build's system has none) names no places.
find_path(TARN_LIBDW_INCLUDE_DIR elfutils/libdwfl.h)
set(tarn_callsite_source tarn_callsite_none.cpp)
if(TARN_LIBDW_INCLUDE_DIR)
  set(tarn_callsite_source tarn_callsite_posix.cpp)
else()
  message(STATUS "No elfutils/libdwfl.h (libdw-dev): the OpenGL debug mode names no places")
endif()
set(TARN_PLATFORM_SOURCES
  tarn_platform_x11.cpp
  tarn_messagebox_x11.cpp
  tarn_signal_posix.cpp
  tarn_platform_sdl.cpp
  tarn_debug_output_glew.cpp
  ${tarn_picture_sources_posix}
  ${tarn_callsite_source}
)
set(TARN_PLATFORM_LIBRARIES X11::X11 Threads::Threads ${CMAKE_DL_LIBS})
set(TARN_PLATFORM_DEFINITIONS)
set(TARN_PLATFORM_PACKAGES X11 Threads)
set(TARN_PLATFORM_PC_MODULES x11)
set(TARN_PLATFORM_PC_LIBS -pthread -ldl)
set(TARN_PLATFORM_TOOLS pictures teapot_capture)
set(TARN_PLATFORM_TESTS ON)
set(TARN_PLATFORM_TEST_LABELS x11)
set(TARN_PLATFORM_TEST_LIBRARIES X11::X11 X11::Xtst)
# The s390x test group's own programs, cross-built beside the programs (scripts/s390x.sh).
option(TARN_BUILD_S390X_TEST_PROGRAMS "Build the test programs that run under qemu-user" OFF)
set(TARN_PLATFORM_DIRS)
if(TARN_BUILD_S390X_TEST_PROGRAMS)
  list(APPEND TARN_PLATFORM_DIRS tests/s390x/programs)
endif()
set(TARN_PLATFORM_ADD_PROGRAM)
