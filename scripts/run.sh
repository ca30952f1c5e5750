#!/usr/bin/env bash
# Sets up, builds and runs one tarn program from its build folder (where its picture files
# are). With no name, lists the programs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}

list() {
  cat <<'LIST'
Usage: scripts/run.sh PROGRAM      (hold Escape to quit)

  indexed_quad    a white rectangle drawn as two indexed triangles from client arrays
  buffered_quad   the same rectangle drawn from buffer objects filled once
  shaded_quad     per-vertex colours blended across a quad
  spinning_quad   a coloured quad turning about the z and y axes
  turning_quad    a coloured quad turning in the plane of the screen
  ground_flyby    a perspective camera flying over a coloured ground quad
  picture_quad    a picture file (tulip.png) shown on a quad through a texture
  teapot_scene    a lit, brick-textured, depth-tested teapot turning in front of the camera
LIST
}

if [ $# -eq 0 ]; then
  list
  exit 0
fi
name=$1
case "$name" in
  indexed_quad|buffered_quad|shaded_quad|spinning_quad|turning_quad|ground_flyby|picture_quad|teapot_scene) ;;
  *) echo "Unknown program: $name" >&2; list >&2; exit 2 ;;
esac

if [ -z "${DISPLAY:-}" ]; then
  echo "No X display: $name opens a window, so run it from a desktop session or set DISPLAY (for example DISPLAY=:0)." >&2
  exit 1
fi

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
cd "$build/programs/$name"
exec "./$name"
