#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Each test starts its own X server (Xvfb), so
# no display is needed. Extra arguments go to ctest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DTARN_TEST_WEB=ON
# web: the eight programs and the gallery for the browser (ctest label web)
"$root/scripts/web.sh"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
