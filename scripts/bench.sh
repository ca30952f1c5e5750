#!/usr/bin/env bash
# Sets up, builds and runs the benchmark suite, which prints one table of ratios with their 95%
# intervals: tarn against what it wraps, every comparison run side by side (3 to 5 minutes,
# one progress line per step on standard error). --smoke runs everything in a few seconds, only
# to show that it still runs. Each run starts its own X servers (Xvfb) and measures on the
# processors it may use: `taskset -c 11-14 scripts/bench.sh` keeps it to four of them.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
"$root/scripts/setup.sh" test
"$root/scripts/build.sh" -DTARN_BUILD_TESTS=ON -DTARN_BUILD_BENCH=ON
exec "$build/bench/tarn_bench" "$@"
