#!/usr/bin/env bash
# Installs the Debian packages of the groups asked for, when missing:
#   scripts/setup.sh [GROUP...]   (no group: test, which holds every other)
#   build    building and running a program (run.sh, build.sh) and the library
#   web      the browser build (web.sh)
#   windows  the Windows cross-build (windows.sh)
#   s390x    the big-endian cross-build and its runs under qemu-user (s390x.sh)
#   test     everything the test suite, the benchmarks and the gallery need (test.sh, .ci/run)
# As root it installs them with apt-get, its output in build/setup-logs/apt-GROUP.log and one
# line on the terminal (how many packages, the download, the time, the log); otherwise, or with
# TARN_SETUP_DRY_RUN=1, it prints the packages and the command that installs them, and fails.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

# Prints the packages of one group, one a line.
group() {
  case "$1" in
    build)
      # the compilers, CMake, the framework's dependencies, the picture generator's encoders,
      # OpenGL in software (Mesa's llvmpipe), run.sh's check that the display opens, and the
      # file watcher of run.sh --watch
      echo build-essential cmake pkg-config inotify-tools
      echo libsdl1.2-dev libsdl-image1.2-dev libglew-dev libgl-dev libglu1-mesa-dev freeglut3-dev
      echo libx11-dev libpng-dev libjpeg-dev libgl1-mesa-dri libglx-mesa0 x11-utils
      # the OpenGL debug mode's stack reader (elfutils' libdw, loaded when the mode runs)
      echo libdw-dev
      ;;
    web)
      # the desktop build draws the pictures and captures GLUT's teapot in a private X server;
      # emscripten, headless Chromium, node for puppeteer-core
      group build
      echo xvfb xauth emscripten chromium nodejs
      ;;
    windows)
      # the cross-compiler, Debian's source packages of the dependencies (dpkg-source), wine to
      # run the picture generator and the programs, the zip of the folder
      echo build-essential cmake pkg-config mingw-w64 dpkg-dev wine wine64 zip
      ;;
    s390x)
      # the cross-compiler, and qemu-user to run the picture generator and the programs (started
      # through qemu-s390x, so no binfmt registration is needed); the s390x libraries themselves
      # come from Debian's archive into a cache folder, unpacked with dpkg -x
      echo build-essential cmake g++-s390x-linux-gnu qemu-user
      ;;
    test)
      group build
      group web
      group windows
      group s390x
      # the format check and the FetchContent test
      echo clang-format git
      # the image loader's fuzzer (libFuzzer and the sanitizers come with clang)
      echo clang libclang-rt-14-dev
      # private X server, real input (also to wine's windows), call traces, test framework
      echo xvfb xauth libxtst-dev libxfixes-dev xdotool apitrace libgtest-dev
      # the gallery's pictures
      echo imagemagick gifsicle
      # the tests of some programs alone (scripts/test.sh --program: ctest's list of its tests)
      echo jq
      # benchmarks: the same frame on other libraries; the results' JSON
      echo libglfw3-dev libsdl2-dev nlohmann-json3-dev
      # the sdl12compat tests: SDL2, under the sdl12-compat layer that sdl12compat.sh fetches
      echo libsdl2-2.0-0
      # the wayland tests: a compositor whose X11 backend runs on the private X server
      echo weston
      ;;
    *)
      echo "setup.sh: no group \"$1\" (the groups: build, web, windows, s390x, test)" >&2
      return 2
      ;;
  esac
}

groups=("$@")
if [ ${#groups[@]} -eq 0 ]; then
  groups=(test)
fi
packages=()
for name in "${groups[@]}"; do
  list=$(group "$name") || exit 2
  # shellcheck disable=SC2206 # one word per package
  packages+=($list)
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  if [ "$status" != "install ok installed" ]; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ] || [ "${TARN_SETUP_DRY_RUN:-}" = 1 ]; then
  echo "tarn needs these Debian packages (${groups[*]}): ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet; refresh them when the install cannot find a package.
# Another apt run may hold the lock for a while: wait for it. apt's own output goes to a log.
install=(apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends)
installMissing() {
  echo "Installing (${groups[*]}): ${missing[*]}"
  if ! "${install[@]}" "${missing[@]}"; then
    apt-get -o DPkg::Lock::Timeout=900 update
    "${install[@]}" "${missing[@]}"
  fi
}
name=$(IFS=-; echo "${groups[*]}")
tarn_setup_step "set-up (${groups[*]}): ${#missing[@]} Debian packages" \
  "$tarn_setup_logs/apt-$name.log" tarn_apt_summary installMissing
