#!/usr/bin/env bash
# Runs picture files through one reader of every build that build.sh made and prints, a line a
# file, what each build did: ok, hang (over 10 s), or the sanitizer's or the signal's name.
#   fuzz/readers/replay.sh READER FILE... [-- BUILD...]   (builds: release branch windows debian)
set -uo pipefail
cache=${TARN_FUZZ_CACHE:-$HOME/.cache/tarn/fuzz-sdl-image}
reader=$1
shift
files=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  files+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift
builds=("$@")
[ ${#builds[@]} -eq 0 ] && builds=(release branch debian)

# Prints what one run of build $1 on file $2 did.
outcome() {
  local log status
  log=$(TARN_FUZZ_READER=$reader ASAN_OPTIONS=detect_leaks=0 timeout -s KILL 10 \
    "$cache/$1/reader_fuzzer" -runs=1 "$2" 2>&1)
  status=$?
  if [ $status -eq 137 ]; then
    echo hang
  elif [ $status -eq 0 ]; then
    echo ok
  else
    echo "$log" | sed -n -E 's/.*ERROR: AddressSanitizer: ([a-z-]+).*/\1/p;
      s/.*ERROR: libFuzzer: deadly signal.*/signal/p' | head -n 1
  fi
}

for file in "${files[@]}"; do
  line="$(basename "$file") $(stat -c %s "$file")B"
  for build in "${builds[@]}"; do
    line+=" $build=$(outcome "$build" "$file")"
  done
  echo "$line"
done
