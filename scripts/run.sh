#!/usr/bin/env bash
# Builds and runs one program of programs/, handing it the arguments that follow its name: only
# what it needs (the framework, the picture generator when its pictures are drawn at build time,
# the program), never the tests, benchmarks or fuzzer. The build folder is configured on every
# run (quick once it exists), so that a program added since the last run is known. The program
# runs from its build folder, build/programs/NAME/, where its picture files are. With --watch it
# is rebuilt and started again on every save (scripts/lib/watch.sh).
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"

usage() {
  cat <<'USAGE'
Usage: scripts/run.sh NAME [ARGS...]   build and run the program of programs/NAME/ with ARGS
                                       (hold Escape to quit)
       scripts/run.sh --watch NAME [ARGS...]
                                       the same, and on every save of a file in programs/NAME/
                                       (or the folders of its sources) rebuild it and start it
                                       again; a failed build leaves the last one running.
                                       Ctrl-C ends it. The desktop only: the browser build has
                                       no watch (rebuild with scripts/web.sh, reload the page)
       scripts/run.sh --debug NAME [ARGS...]
                                       the same with TARN_GL_DEBUG=1: each OpenGL error named
                                       at the line that made it (docs/debugging.md)
       scripts/run.sh --help           show this text

A program is a folder programs/NAME/ with its main.cpp (or main.c, for a program in C), any
other sources and the picture files it opens, and one line in programs/CMakeLists.txt:
    tarn_add_program(NAME)
    tarn_add_program(NAME SOURCES main.cpp helper.c PICTURES picture.png LIBRARIES OpenGL::GLU)
(paths relative to programs/NAME/; .c sources compile as C).

The programs:
USAGE
  if ! command -v cmake >/dev/null; then
    echo "  (listing them needs CMake: scripts/setup.sh build installs it)"
    return
  fi
  tarn_program_table | tarn_program_columns name description |
    awk -F '\t' '{ printf "  %-15s %s\n", $1, $2 }'
}

# Fails with a plain explanation when no X server answers on DISPLAY (within 10 seconds).
check_display() {
  if ! timeout 10 xdpyinfo >/dev/null 2>&1; then
    echo "Cannot open the X display \"$DISPLAY\": no X server answers there, so $name could not open its window." >&2
    echo "Run it from a desktop session, set DISPLAY to a display that is running, or start a" >&2
    echo "virtual one first (for example: Xvfb :99 & DISPLAY=:99 scripts/run.sh $name)." >&2
    exit 1
  fi
}

# Prints the tarn_add_program line for the folder of a program that has none: with SOURCES when
# it holds more than its main source, and PICTURES with the picture files found in it.
suggest_line() {
  local folder=$root/programs/$name line=$name file
  local sources=() pictures=()
  shopt -s nullglob nocaseglob
  for file in "$folder"/main.cpp "$folder"/main.c "$folder"/*.cpp "$folder"/*.cc \
    "$folder"/*.cxx "$folder"/*.c; do
    [ -f "$file" ] || continue
    file=$(basename "$file")
    case " ${sources[*]} " in *" $file "*) ;; *) sources+=("$file") ;; esac
  done
  for file in "$folder"/*.png "$folder"/*.jpg "$folder"/*.jpeg "$folder"/*.bmp "$folder"/*.tga; do
    pictures+=("$(basename "$file")")
  done
  shopt -u nullglob nocaseglob
  if [ ${#sources[@]} -gt 1 ]; then
    line+=" SOURCES ${sources[*]}"
  fi
  if [ ${#pictures[@]} -gt 0 ]; then
    line+=" PICTURES ${pictures[*]}"
  fi
  echo "tarn_add_program($line)"
}

# --debug: the program's OpenGL errors named at their lines on standard error.
if [ "${1:-}" = "--debug" ]; then
  export TARN_GL_DEBUG=1
  shift
fi
if [ $# -eq 0 ] || [ "$1" = "--help" ] || [ "$1" = "-h" ]; then
  usage
  exit 0
fi
watch=false
if [ "$1" = "--watch" ]; then
  watch=true
  shift
  if [ $# -eq 0 ]; then
    usage >&2
    exit 2
  fi
fi
name=$1
shift
listed=false
if [[ "$name" =~ ^[A-Za-z0-9_]+$ ]] &&
  grep -Eq "^[[:space:]]*tarn_add_program\([[:space:]]*$name([[:space:]]|\)|$)" \
    "$root/programs/CMakeLists.txt"; then
  listed=true
fi
if [ "$listed" = false ]; then
  has_sources=false
  if [[ "$name" =~ ^[A-Za-z0-9_]+$ ]] &&
    { compgen -G "$root/programs/$name/*.c" || compgen -G "$root/programs/$name/*.cpp"; } >/dev/null
  then
    has_sources=true
  fi
  if [ "$has_sources" = false ]; then
    echo "Unknown program: $name (there is no programs/$name/ with a main.cpp or main.c)" >&2
    echo >&2
    usage >&2
    exit 2
  fi
  echo "programs/$name/ is not built yet: add this line to programs/CMakeLists.txt" >&2
  echo "    $(suggest_line)" >&2
  echo "(PICTURES: the picture files found in the folder; keep those it opens), then run" >&2
  echo "scripts/run.sh $name again." >&2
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
"$root/scripts/setup.sh" build
if [ "$checked" = false ]; then
  check_display
fi

# A new build folder is only for programs: the tests, benchmarks and fuzzer need the packages of
# the test group. A folder configured before keeps its choices.
fresh=()
if [ ! -f "$build/CMakeCache.txt" ]; then
  fresh=(-DTARN_BUILD_TESTS=OFF)
fi
cmake -S "$root" -B "$build" "${fresh[@]}" -DTARN_WERROR="$werror" >/dev/null
if [ "$watch" = true ]; then
  source "$root/scripts/lib/watch.sh"
  tarn_watch "$name" "$@"
fi
cmake --build "$build" --target "$name" --parallel "$(nproc)"
cd "$build/programs/$name"
exec "./$name" "$@"
