#!/usr/bin/env bash
# Sets up, builds and runs the benchmark suite, which prints one table of ratios with their 95%
# intervals: tarn against what it wraps, every comparison run side by side (3 to 5 minutes,
# one progress line per step on standard error). The driver writes the results as JSON to
# build/bench/results.json, from which the table is printed. Each run starts its own X servers (Xvfb) and
# measures on the processors it may use: `taskset -c 11-14 scripts/bench.sh` keeps it to four.
#   --smoke         runs everything in about 20 seconds, only to show that it still runs: the
#                   numbers mean nothing and the table judges nothing
#   --markdown      prints the table and its notes as the markdown that docs/performance.md holds
#   --write FILE    also puts that markdown between FILE's markers, "<!-- measured by
#                   scripts/bench.sh --markdown -->" and "<!-- end of measurement -->":
#                   scripts/bench.sh --markdown --write docs/performance.md
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
# Set-up and build report on standard error: standard output is the table alone (--markdown).
"$root/scripts/setup.sh" test >&2
"$root/scripts/build.sh" -DTARN_BUILD_TESTS=ON -DTARN_BUILD_BENCH=ON >&2
measure=()
print=()
for arg in "$@"; do
  if [ "$arg" = --smoke ]; then measure+=("$arg"); else print+=("$arg"); fi
done
results="$build/bench/results.json"
"$build/bench/tarn_bench" "${measure[@]}" --json "$results"
exec "$build/bench/bench_table" "$results" "${print[@]}"
