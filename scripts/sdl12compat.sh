#!/usr/bin/env bash
# Fetches sdl12-compat, Debian's SDL 1.2 over SDL2, without installing it: the package is
# downloaded with apt-get and unpacked into a cache folder outside the repository,
# ${XDG_CACHE_HOME:-$HOME/.cache}/tarn/sdl12-compat, where the sdl12compat tests load it from
# (LD_LIBRARY_PATH). Prints that folder; the download's line goes to standard error, apt's
# output to build/setup-logs/sdl12compat.log. SDL2 itself comes with scripts/setup.sh test.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tarn
dir=$cache/sdl12-compat
# Downloads the package into the cache's download folder.
download() {
  mkdir -p "$cache/download"
  rm -f "$cache"/download/libsdl1.2-compat_*.deb
  (cd "$cache/download" && apt-get download libsdl1.2-compat) || {
    # A fresh machine has no package lists yet.
    [ "$(id -u)" -eq 0 ] && apt-get update
    (cd "$cache/download" && apt-get download libsdl1.2-compat)
  }
}

# Prints the package's file name and size.
downloaded() {
  local deb
  deb=$(ls "$cache"/download/libsdl1.2-compat_*.deb)
  echo "$(basename "$deb"), $(tarn_size "$deb")"
}

if [ ! -e "$dir/libSDL-1.2.so.0" ]; then
  tarn_setup_step "set-up (sdl12-compat): apt-get download into $cache" \
    "$tarn_setup_logs/sdl12compat.log" downloaded download >&2
  rm -rf "$cache/unpacked"
  dpkg -x "$cache"/download/libsdl1.2-compat_*.deb "$cache/unpacked"
  library=$(find "$cache/unpacked" -name 'libSDL-1.2.so.0' | head -n 1)
  if [ -z "$library" ]; then
    echo "sdl12compat.sh: no libSDL-1.2.so.0 in the libsdl1.2-compat package" >&2
    exit 1
  fi
  rm -rf "$dir"
  cp -a "$(dirname "$library")" "$dir"
fi
echo "$dir"
