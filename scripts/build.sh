#!/usr/bin/env bash
# Configures and builds tarn into build/ (set TARN_BUILD_DIR to use another folder).
# Extra arguments go to CMake's configure step.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
cmake -S "$root" -B "$build" -DTARN_WERROR="$werror" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
