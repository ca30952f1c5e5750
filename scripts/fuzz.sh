#!/usr/bin/env bash
# Runs the image loader's fuzzer (AddressSanitizer and UBSan, against the system's SDL_image) for
# N minutes on each decoder named, or on all four, png, jpeg, bmp and tga, and the JPEG scan
# count's fuzzer (scans: tarn's count against libjpeg's), one process each, side by side. Each
# starts from its own seeds (build/fuzz/seeds/DECODER; scans from the JPEG ones) and grows its own
# corpus (build/fuzz/corpus-DECODER); crashes, sanitizer reports, hangs (over 10 s for one input)
# and inputs over 2 GiB are kept as build/fuzz/DECODER/crash-*, timeout-*, oom-*, and the run goes
# on after them. Each one's log is build/fuzz/DECODER.log; the script ends with 1 when any run
# kept a failing input.
#   scripts/fuzz.sh [--minutes N] [DECODER...]
# TARN_FUZZ_PIXELS raises the fuzzer's cap on a decoded picture (default 2048 x 2048 pixels).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
minutes=10
decoders=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes=$2; shift 2 ;;
    --minutes=*) minutes=${1#--minutes=}; shift ;;
    png | jpeg | bmp | tga | scans) decoders+=("$1"); shift ;;
    *) echo "usage: $0 [--minutes N] [png|jpeg|bmp|tga|scans]..." >&2; exit 2 ;;
  esac
done
if [ ${#decoders[@]} -eq 0 ]; then
  decoders=(png jpeg bmp tga scans)
fi
"$root/scripts/setup.sh" test
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DTARN_BUILD_TESTS=ON -DTARN_WERROR="$werror" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target tarn_fuzzer make_fuzz_seeds tarn_pictures
fuzz=$build/fuzz
(cd "$build" && ctest -R load_image_fuzz_seeds >/dev/null)
pids=()
for decoder in "${decoders[@]}"; do
  # Each run starts its jobs from a copy of the fuzzer, which a later build leaves alone.
  fuzzer=load_image_fuzzer seeds=$decoder only=$decoder
  if [ "$decoder" = scans ]; then
    fuzzer=jpeg_scans_fuzzer seeds=jpeg only=
  fi
  mkdir -p "$fuzz/corpus-$decoder" "$fuzz/$decoder" "$fuzz/run-$decoder"
  cp "$fuzz/fuzzer/$fuzzer" "$fuzz/run-$decoder/$fuzzer"
  echo "fuzzing $decoder for $minutes minutes: $fuzz/$decoder.log"
  # -fork=1 with -ignore_*: a failing input is kept and the run goes on to the end of its time.
  TARN_FUZZ_DECODER=$only "$fuzz/run-$decoder/$fuzzer" -fork=1 -ignore_crashes=1 \
    -ignore_timeouts=1 -ignore_ooms=1 -max_total_time=$((minutes * 60)) -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$fuzz/$decoder/" \
    "$fuzz/corpus-$decoder" "$fuzz/seeds/$seeds" >"$fuzz/$decoder.log" 2>&1 &
  pids+=($!)
done
for pid in "${pids[@]}"; do
  wait "$pid" || true
done
status=0
for decoder in "${decoders[@]}"; do
  found=$(find "$fuzz/$decoder" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o \
    -name 'oom-*' -o -name 'leak-*' \) | wc -l)
  runs=$(grep -o '^#[0-9]*' "$fuzz/$decoder.log" | tail -n 1 | tr -d '#' || true)
  echo "$decoder: ${runs:-?} inputs, $found failing inputs kept in $fuzz/$decoder/"
  if [ "$found" -gt 0 ]; then
    status=1
  fi
done
exit $status
