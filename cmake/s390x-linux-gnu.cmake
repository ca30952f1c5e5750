# Cross-builds for Linux on s390x (64-bit IBM Z, big-endian) with Debian's cross-compiler.
#   cmake -S . -B build/s390x/cmake -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake \
#         -DTARN_S390X_SYSROOT=/path/to/sysroot
# TARN_S390X_SYSROOT holds Debian's s390x packages of the dependencies, unpacked (scripts/s390x.sh
# makes it). Programs made during the build (the picture generator) run under qemu-user, which
# finds their libraries in that folder.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

# The sysroot reaches the checks CMake compiles in sub-projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TARN_S390X_SYSROOT)
set(CMAKE_SYSROOT ${TARN_S390X_SYSROOT})
# Debian's multiarch folders (usr/lib/s390x-linux-gnu), which the compiler does not name.
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

# Headers and libraries only from the sysroot; programs from the host.
set(CMAKE_FIND_ROOT_PATH ${TARN_S390X_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L ${TARN_S390X_SYSROOT})
