#!/usr/bin/env bash
# Runs indexed_quad and picture_quad under valgrind's memcheck on a private X server, each for
# 30 frames (the frame probe presses Escape), and fails when memcheck reports an error or a
# definite leak in tarn's own code (framework/ or programs/): the report's first frame outside
# the allocator is ours. Reports from Mesa, SDL and X are counted, not failed on; tests/valgrind.supp holds picture_quad's
# image, kept until exit on purpose. Not part of CI: it takes minutes.
# Uses the build in build/ (scripts/build.sh); logs go to build/valgrind/.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
command -v valgrind >/dev/null || { echo "valgrind.sh: install valgrind" >&2; exit 1; }
logs=$build/valgrind
mkdir -p "$logs"

# A private X server on a display it picks itself.
trap tarn_stop_xvfb EXIT
tarn_start_xvfb

status=0
for program in indexed_quad picture_quad; do
  log=$logs/$program.txt
  probe_dir=$(mktemp -d)
  (cd "$build/programs/$program" &&
    DISPLAY=$tarn_xvfb_display TARN_PROBE_DIR=$probe_dir TARN_PROBE_ESCAPE_AFTER=30 \
      LD_PRELOAD=$build/harness/libtarn_frame_probe.so \
      valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
      --num-callers=40 --suppressions="$root/tests/valgrind.supp" --log-file="$log" \
      "./$program") || true
  rm -rf "$probe_dir"
  # A report is ours when its first frame outside valgrind's allocator is in tarn's own code
  # (framework/tarn_*.cpp, programs/*/main.cpp); a leak that SDL makes while tarn calls it
  # is SDL's. Reports are blocks of lines ending with a blank one.
  ours=$(sed -E 's/^==[0-9]+== ?//' "$log" | awk '
    /^$/ { if (kind && first ~ /\((tarn_[a-z_]+|main)\.cpp:/) n++; kind = 0; first = ""; next }
    /Invalid|uninitialised|definitely lost|Mismatched|overlap|Conditional jump/ { kind = 1 }
    /^ *(at|by) 0x/ && first == "" && !/vgpreload|valgrind/ { first = $0 }
    END { print n + 0 }')
  echo "$program: $(grep -E 'ERROR SUMMARY' "$log" | sed 's/==[0-9]*== //'); in tarn's code: $ours"
  grep -E 'definitely lost:' "$log" | sed "s/==[0-9]*== /$program:   /" || true
  [ "$ours" -eq 0 ] || status=1
done
exit $status
