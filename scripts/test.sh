#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Each test starts its own X server (Xvfb), so
# no display is needed. Extra arguments go to the final ctest run, which holds every group
# (ctest labels sdl12compat, web and windows beside the desktop tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"

# Windows: the cross-build and its wine prefix for the windows group (needs TARN_DEPS_DIR,
# see README; always run in CI).
windows=OFF
if [ -n "${TARN_DEPS_DIR:-}" ] || [ "${CI:-}" = "true" ]; then
  windows=ON
else
  echo "Leaving out the Windows group: set TARN_DEPS_DIR to run it (README, Windows)."
fi

"$root/scripts/build.sh" -DTARN_TEST_SDL12COMPAT=ON -DTARN_TEST_WAYLAND=ON -DTARN_TEST_WEB=ON \
  -DTARN_TEST_WINDOWS="$windows"

# sdl12-compat, the SDL 1.2 over SDL2 that most distributions ship: fetched into a cache folder
# for the tests of the sdl12compat label, which run the whole suite a second time on it.
"$root/scripts/sdl12compat.sh" >/dev/null
# web: the eight programs and the gallery for the browser (ctest label web).
"$root/scripts/web.sh"
# Windows: the eight programs cross-built into build/windows/tarn/ (ctest label windows).
if [ "$windows" = ON ]; then
  "$root/scripts/windows.sh"
fi

# The whole suite on a build with AddressSanitizer and UndefinedBehaviorSanitizer. A failure
# there still lets the main run below go ahead, and fails the whole run at the end.
sanitized=0
"$root/scripts/sanitize.sh" || sanitized=$?

cd "$build"
status=0
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@" || status=$?
if [ "$status" -eq 0 ] && [ "$sanitized" -ne 0 ]; then
  status=$sanitized
fi
exit "$status"
