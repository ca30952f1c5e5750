#!/usr/bin/env bash
# Builds the programs of the program table and the gallery for the browser into build/web/
# (emscripten), with the gallery's stills taken in headless Chromium. The desktop build in build/
# comes first: it draws the pictures and captures GLUT's teapot for the web build.
#   scripts/web.sh            install what is missing, build, take the stills
#   scripts/web.sh --serve    serve build/web/ on 127.0.0.1 and print the address
#   scripts/web.sh --measure  print frame rates, start-up times and file sizes (after a build)
#   scripts/web.sh --measure --markdown             the same as the Markdown table of docs/web.md
#   scripts/web.sh --measure --markdown --write F   put that table into F, between the lines
#       "<!-- measured: scripts/web.sh --measure --markdown -->" and "<!-- end -->"
# Set TARN_BUILD_DIR to use another build folder than build/; TARN_BUILD_TARGETS (the programs'
# names) builds those pages alone, without the gallery's stills.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
site=$build/web

if [ "${1:-}" = "--serve" ]; then
  port=${TARN_WEB_PORT:-8611}
  [ -f "$site/index.html" ] || { echo "no $site/index.html: run scripts/web.sh first" >&2; exit 1; }
  echo "Serving $site at http://127.0.0.1:$port/ (Ctrl-C ends)"
  exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi

if [ "${1:-}" = "--measure" ]; then
  shift
  markdown=()
  target=
  while [ $# -gt 0 ]; do
    case "$1" in
      --markdown) markdown=(--markdown) ;;
      --write) target=${2:?--write needs a file}; markdown=(--markdown); shift ;;
      *) echo "scripts/web.sh --measure: unknown argument $1" >&2; exit 2 ;;
    esac
    shift
  done
  [ -f "$site/index.html" ] || { echo "no $site/index.html: run scripts/web.sh first" >&2; exit 1; }
  measure() {
    TARN_WEB_NODE_DIR="$build/web-node" node "$root/tests/web/measure.mjs" "$site" "${markdown[@]}"
  }
  if [ -z "$target" ]; then
    measure
    exit 0
  fi
  begin="<!-- measured: scripts/web.sh --measure --markdown -->"
  tarn_check_block "$target" "$begin" || exit 1
  table=$(mktemp)
  trap 'rm -f "$table"' EXIT
  measure >"$table"
  tarn_write_block "$target" "$begin" "$table"
  echo "Wrote the measured table into $target"
  exit 0
fi

"$root/scripts/setup.sh" web
if [ ! -x "$build/tools/tarn_capture_teapot" ]; then
  "$root/scripts/build.sh"
fi

# Debian's nodejs comes without npm, which is a package of its own there; other builds of
# nodejs bring npm along (and conflict with that package).
if ! command -v npm >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "scripts/web.sh needs npm: sudo apt-get install -y npm" >&2
    exit 1
  fi
  tarn_setup_step "set-up (web): npm" "$tarn_setup_logs/apt-npm.log" tarn_apt_summary \
    env DEBIAN_FRONTEND=noninteractive \
    apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends npm
fi

# puppeteer-core into a folder of the build tree, installed again when it is not whole.
source "$root/scripts/lib/web_node.sh"
node_dir=$build/web-node
tarn_install_web_node "$node_dir"

# emcc needs Debian's node modules (acorn). Debian's package ships emscripten's system
# libraries already built in its cache, every one these programs link.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" --preset web -B "$build/web-tree" \
  -DTARN_WERROR="$werror" -DTARN_NATIVE_BUILD_DIR="$build" -DTARN_WEB_OUTPUT_DIR="$site" \
  >/dev/null
cmake --build "$build/web-tree" --parallel "$(nproc)" "${targets[@]}"

# The gallery's stills, of every program: not for a build of some targets alone.
if [ ${#targets[@]} -gt 0 ]; then
  echo "Built ${TARN_BUILD_TARGETS} into $site (the gallery's stills left out)"
  exit 0
fi
TARN_WEB_NODE_DIR=$node_dir node "$root/tests/web/stills.mjs" "$site"
echo "Built $site (scripts/web.sh --serve serves it)"
