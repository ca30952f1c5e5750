#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing tarn need, when missing.
# As root it installs them with apt-get; otherwise it prints the command to run and fails.
set -euo pipefail

packages=(
  # build
  build-essential cmake pkg-config clang-format git
  # the framework's dependencies
  libsdl1.2-dev libsdl-image1.2-dev libglew-dev libgl-dev libglu1-mesa-dev freeglut3-dev
  libx11-dev
  # the picture generator and the test pictures' encoders
  libpng-dev libjpeg-dev
  # the image loader's fuzzer (libFuzzer and the sanitizers come with clang)
  clang libclang-rt-14-dev
  # OpenGL in software (Mesa's llvmpipe)
  libgl1-mesa-dri libglx-mesa0
  # run.sh: checking that the display opens; gallery.sh: the pictures of the programs
  x11-utils imagemagick gifsicle
  # tests: private X server, real input, call traces, test framework
  xvfb xauth libxtst-dev libxfixes-dev apitrace libgtest-dev
  # the wayland tests: a compositor whose X11 backend runs on the private X server
  weston
  # benchmarks: the same frame on other libraries, and the micro-benchmark framework
  libglfw3-dev libsdl2-dev libbenchmark-dev
  # the sdl12compat tests: SDL2, under the sdl12-compat layer that scripts/sdl12compat.sh fetches
  libsdl2-2.0-0
  # the web build and its checks: emscripten, headless Chromium, node for puppeteer-core
  emscripten chromium nodejs
  # Windows: the cross-compiler, Debian's source packages of the dependencies (dpkg-source),
  # wine to run the programs, input to wine's windows, the zip of the folder
  mingw-w64 dpkg-dev wine wine64 xdotool zip
)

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

if [ "$(id -u)" -ne 0 ]; then
  echo "tarn needs these Debian packages: ${missing[*]}" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet; refresh them when the install cannot find a package.
if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
