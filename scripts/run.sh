#!/usr/bin/env bash
# Builds and runs one program of programs/: only what it needs (the framework, the picture
# generator when its pictures are drawn at build time, the program), never the tests, benchmarks
# or fuzzer. It runs from its build folder, build/programs/NAME/, where its picture files are.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TARN_BUILD_DIR:-$root/build}

# Prints what a program's main.cpp says of itself: its header comment up to the first full stop.
describe() {
  awk -v name="$1" '
    /^\/\// { sub(/^\/\/ ?/, ""); text = text (text == "" ? "" : " ") $0; next }
    { exit }
    END {
      sub("^" name ": ", "", text)
      dot = index(text, ". ")
      if (dot > 0) text = substr(text, 1, dot - 1)
      sub(/\.$/, "", text)
      print text
    }' "$2"
}

usage() {
  cat <<'USAGE'
Usage: scripts/run.sh NAME      build and run the program of programs/NAME/ (hold Escape to quit)
       scripts/run.sh --help    show this text

A program is a folder programs/NAME/ with a main.cpp (and any picture files it opens), and one
line in programs/CMakeLists.txt:
    tarn_add_program(NAME)
    tarn_add_program(NAME PICTURES picture.png)   (paths relative to programs/NAME/)

The programs:
USAGE
  for main in "$root"/programs/*/main.cpp; do
    name=$(basename "$(dirname "$main")")
    printf '  %-15s %s\n' "$name" "$(describe "$name" "$main")"
  done
}

# Fails with a plain explanation when no X server answers on DISPLAY.
check_display() {
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "Cannot open the X display \"$DISPLAY\": no X server answers there, so $name could not open its window." >&2
    echo "Run it from a desktop session, set DISPLAY to a display that is running, or start a" >&2
    echo "virtual one first (for example: Xvfb :99 & DISPLAY=:99 scripts/run.sh $name)." >&2
    exit 1
  fi
}

if [ $# -eq 0 ] || [ "$1" = "--help" ] || [ "$1" = "-h" ]; then
  usage
  exit 0
fi
name=$1
if ! [[ "$name" =~ ^[A-Za-z0-9_]+$ ]] || [ ! -f "$root/programs/$name/main.cpp" ]; then
  echo "Unknown program: $name (there is no programs/$name/main.cpp)" >&2
  echo >&2
  usage >&2
  exit 2
fi
if ! grep -Eq "^[[:space:]]*tarn_add_program\([[:space:]]*$name([[:space:]]|\)|$)" \
     "$root/programs/CMakeLists.txt"; then
  echo "programs/$name/ is not built yet: add this line to programs/CMakeLists.txt" >&2
  echo "    tarn_add_program($name)" >&2
  echo "(with PICTURES file... when it opens picture files), then run scripts/run.sh $name again." >&2
  exit 2
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No X display: $name opens a window, so run it from a desktop session or set DISPLAY (for example DISPLAY=:0)." >&2
  exit 1
fi
# The display is checked before anything is built; xdpyinfo comes with the packages setup.sh
# installs, so on a fresh machine the check follows the set-up.
checked=false
if command -v xdpyinfo >/dev/null; then
  check_display
  checked=true
fi
"$root/scripts/setup.sh"
if [ "$checked" = false ]; then
  check_display
fi

werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DTARN_WERROR="$werror" >/dev/null
fi
cmake --build "$build" --target "$name" --parallel "$(nproc)"
cd "$build/programs/$name"
exec "./$name"
