#!/usr/bin/env bash
# Draws the README's pictures of the programs: each program runs in an X server of its own
# (Xvfb) with the frame probe, which saves chosen frames; ImageMagick writes the frame as
# docs/gallery/NAME.png (the size of its window) and, for the programs that move, gifsicle a short
# animated docs/gallery/NAME.gif (within 240 x 180, about two seconds) of every few frames from
# the first.
#   scripts/gallery.sh [--out FOLDER] [NAME...]   draw the pictures (default: every program)
#   scripts/gallery.sh --frames                   print each program's frame number
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
out=$root/docs/gallery

# NAME FRAME [FIRST_ANIMATED STEP COUNT], one program a line, from the program table
# (programs/CMakeLists.txt: STILL_FRAME and ANIMATION): the still is frame FRAME; the animation,
# when there is one, is COUNT frames from FIRST_ANIMATED, STEP frames apart, shown 60 ms each.
table_lines=$(tarn_program_table | tarn_program_columns name still animation |
  awk -F '\t' '{ printf "%s %s%s\n", $1, $2, ($3 == "-" ? "" : " " $3) }')
table() {
  printf '%s\n' "$table_lines"
}

names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) table | awk '{ print $1, $2 }'; exit 0 ;;
    --out) out=$2; shift 2 ;;
    --help|-h) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) names+=("$1"); shift ;;
  esac
done
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(table | awk '{ print $1 }')
fi
for name in "${names[@]}"; do
  if ! grep -q "^$name " <<<"$(table)"; then
    echo "$name is not in the program table: add its tarn_add_program line to programs/CMakeLists.txt" >&2
    exit 2
  fi
done

# The frame probe is built with the tests.
"$root/scripts/setup.sh" test
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target tarn_frame_probe "${names[@]}" >/dev/null
probe=$build/harness/libtarn_frame_probe.so
mkdir -p "$out"
work=$(mktemp -d "${TMPDIR:-/tmp}/tarn-gallery-XXXXXX")
cleanup() {
  tarn_stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT

for name in "${names[@]}"; do
  read -r _ frame first step count < <(table | grep "^$name ")
  frames=$frame
  animated=()
  if [ -n "${count:-}" ]; then
    for ((i = 0; i < count; i++)); do animated+=($((first + i * step))); done
    frames="$frame,$(IFS=,; echo "${animated[*]}")"
  fi
  last=$(echo "$frames" | tr , '\n' | sort -n | tail -1)
  run=$work/$name
  mkdir -p "$run"

  # An X server of its own.
  if ! tarn_start_xvfb; then
    echo "Xvfb did not start, so $name could not be drawn" >&2
    exit 1
  fi
  display=$tarn_xvfb_display

  (cd "$build/programs/$name" &&
    DISPLAY=$display LD_PRELOAD=$probe TARN_PROBE_DIR=$run TARN_PROBE_FRAMES=$frames \
      TARN_PROBE_ESCAPE_AFTER=$last timeout 120 "./$name")
  tarn_stop_xvfb

  convert "$run/frame-$frame.ppm" -strip -define png:compression-level=9 "$out/$name.png"
  echo "$out/$name.png: frame $frame"
  if [ ${#animated[@]} -gt 0 ]; then
    pictures=()
    for n in "${animated[@]}"; do pictures+=("$run/frame-$n.ppm"); done
    # Small: a quarter of the window, 64 colours without dithering (dither noise defeats GIF's
    # compression of the smooth shading).
    convert -delay 6 -loop 0 "${pictures[@]}" -resize 240x180 +dither -colors 64 "$run/$name.gif"
    gifsicle -O3 --no-warnings "$run/$name.gif" -o "$out/$name.gif"
    echo "$out/$name.gif: frames ${animated[0]} to ${animated[-1]}, every $step"
  fi
done
