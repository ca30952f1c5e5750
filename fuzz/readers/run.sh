#!/usr/bin/env bash
# Fuzzes one reader of one build made by build.sh for a given time:
#   fuzz/readers/run.sh BUILD READER SECONDS [CACHE]
# BUILD is release, branch, windows or debian; READER one of reader_fuzzer.c's names (GIF, PNG,
# ...). The corpus grows in CACHE/corpus/READER (shared by the builds, seeded from
# CACHE/seeds/READER, which seeds.py writes); crashing and hanging inputs (more than 10 s) go to
# CACHE/found/BUILD-READER/ as crash-*, timeout-*, oom-* (2 GB), and the run's log to
# CACHE/found/BUILD-READER.log. A crash does not end the run (one worker process, -fork=1); leaks
# are not looked for.
set -euo pipefail
build=$1 reader=$2 seconds=$3
cache=${4:-$HOME/.cache/tarn/fuzz-sdl-image}
found=$cache/found/$build-$reader
mkdir -p "$cache/corpus/$reader" "$found"
# libFuzzer ends at once, having fuzzed nothing, when a corpus folder is missing.
if [ ! -d "$cache/seeds/$reader" ]; then
  echo "no seeds in $cache/seeds/$reader: write them first with fuzz/readers/seeds.py $cache/seeds" >&2
  exit 1
fi
TARN_FUZZ_READER=$reader "$cache/$build/reader_fuzzer" -fork=1 -ignore_crashes=1 \
  -ignore_timeouts=1 -ignore_ooms=1 -detect_leaks=0 -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
  -max_total_time="$seconds" -artifact_prefix="$found/" "$cache/corpus/$reader" \
  "$cache/seeds/$reader" >"$found.log" 2>&1 || true
echo "$build $reader: $(find "$found" -name 'crash-*' | wc -l) crashes," \
  "$(find "$found" -name 'timeout-*' | wc -l) hangs, $(find "$found" -name 'oom-*' | wc -l)" \
  "out of memory, $(grep -c '' <(ls "$cache/corpus/$reader")) corpus files"
