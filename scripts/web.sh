#!/usr/bin/env bash
# Builds the eight programs and the gallery for the browser into build/web/ (emscripten), with
# the gallery's stills taken in headless Chromium. The desktop build in build/ comes first: it
# draws the pictures and captures GLUT's teapot for the web build.
#   scripts/web.sh            install what is missing, build, take the stills
#   scripts/web.sh --serve    serve build/web/ on 127.0.0.1 and print the address
#   scripts/web.sh --measure  print frame rates, start-up times and file sizes (after a build)
# Set TARN_BUILD_DIR to use another build folder than build/.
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
  exec env TARN_WEB_NODE_DIR="$build/web-node" node "$root/tests/web/measure.mjs" "$site"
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
  apt-get install -y --no-install-recommends npm
fi

# puppeteer-core, pinned by tests/web/package-lock.json, in a folder of the build tree.
node_dir=$build/web-node
if ! cmp -s "$root/tests/web/package-lock.json" "$node_dir/package-lock.json"; then
  mkdir -p "$node_dir"
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$node_dir/"
  (cd "$node_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi

# emcc needs Debian's node modules (acorn). Debian's package ships emscripten's system
# libraries already built in its cache, every one these programs link.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$build/web-tree" -DCMAKE_BUILD_TYPE=Release \
  -DTARN_WERROR="$werror" -DTARN_NATIVE_BUILD_DIR="$build" -DTARN_WEB_OUTPUT_DIR="$site" \
  >/dev/null
cmake --build "$build/web-tree" --parallel "$(nproc)"

TARN_WEB_NODE_DIR=$node_dir node "$root/tests/web/stills.mjs" "$site"
echo "Built $site (scripts/web.sh --serve serves it)"
