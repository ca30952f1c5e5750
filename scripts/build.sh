#!/usr/bin/env bash
# Configures and builds tarn into build/ (set TARN_BUILD_DIR to use another folder): the
# library, the programs and their picture generator. Extra arguments go to CMake's configure
# step, a preset of CMakePresets.json among them (scripts/test.sh gives --preset tests); a new
# build folder configured without one leaves out the tests, benchmarks and fuzzer unless they
# ask for them (-DTARN_BUILD_TESTS=ON), since those need the test group's packages.
# TARN_BUILD_TARGETS (space-separated) builds those targets alone.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
"$root/scripts/setup.sh" build
fresh=()
if [ ! -f "$build/CMakeCache.txt" ] && [ "${1:-}" != "--preset" ]; then
  fresh=(-DTARN_BUILD_TESTS=OFF)
fi
cmake -S "$root" -B "$build" "${fresh[@]}" -DTARN_WERROR="$werror" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
