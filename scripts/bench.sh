#!/usr/bin/env bash
# Sets up, builds and runs the benchmark suite, which prints one table of ratios: tarn against
# what it wraps, every comparison run side by side (a few minutes). --smoke runs everything
# briefly, only to show that it still runs. Each run starts its own X servers (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}
"$root/scripts/setup.sh"
"$root/scripts/build.sh" -DTARN_BUILD_TESTS=ON -DTARN_BUILD_BENCH=ON
exec "$build/bench/tarn_bench" "$@"
