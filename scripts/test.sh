#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite. Each test starts its own X server (Xvfb), so
# no display is needed. Extra arguments go to ctest.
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

"$root/scripts/build.sh" -DTARN_TEST_WINDOWS="$windows"
if [ "$windows" = ON ]; then
  "$root/scripts/windows.sh"
fi
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
