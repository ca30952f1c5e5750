#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Each test starts its own X server (Xvfb), so
# no display is needed. Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DTARN_TEST_SDL12COMPAT=ON

# sdl12-compat, the SDL 1.2 over SDL2 that most distributions ship: fetched into a cache folder
# for the tests of the sdl12compat label, which run the whole suite a second time on it.
"$root/scripts/sdl12compat.sh" >/dev/null
# The whole suite on a build with AddressSanitizer and UndefinedBehaviorSanitizer.
"$root/scripts/sanitize.sh"

cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
