# Cross-builds for 64-bit Windows with Debian's mingw-w64 (x86_64-w64-mingw32).
#   cmake -S . -B build/windows/cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DTARN_MINGW_PREFIX=/path/to/windows/dependencies
# TARN_MINGW_PREFIX holds the dependencies built for Windows (include/, lib/, bin/ with the
# DLLs); scripts/windows.sh builds it. Programs made during the build (the picture generator)
# run under wine, finding their DLLs in that prefix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The prefix reaches the checks CMake compiles in sub-projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARN_MINGW_PREFIX)

# Headers and libraries only from the prefix and the mingw-w64 sysroot, the prefix first: a
# library both hold (a mingw-w64 that ships its own GLUT) is the prefix's, built for these
# programs. Programs from the host.
set(CMAKE_FIND_ROOT_PATH ${TARN_MINGW_PREFIX} /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Quiet wine, with the prefix's DLLs on its search path (Z: is wine's drive for /).
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all "WINEPATH=Z:${TARN_MINGW_PREFIX}/bin" wine)

# The C and C++ runtimes are linked in, so the programs need no DLLs of the compiler's.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
