#!/usr/bin/env bash
# Builds the reader fuzzer (reader_fuzzer.c) natively with clang, AddressSanitizer and libFuzzer,
# once for every SDL_image build that is fuzzed:
#   fuzz/readers/build.sh DEPS [CACHE]
# DEPS holds SDL_image-1.2.12.tar.gz and SDL_image-1.2-2ffb2e3e.tar.gz (checked by sha256); each
# is unpacked into CACHE (default ~/.cache/tarn/fuzz-sdl-image) and built there as a static
# library with the sanitizers. The builds, each CACHE/NAME/reader_fuzzer:
#   release    1.2.12 with every reader, PNG and JPEG linked in (as the earlier Windows DLL)
#   branch     the branch snapshot configured the same way
#   windows    the branch snapshot configured as scripts/windows-deps.sh configures the DLL
#   debian     the harness alone over Debian's shared libSDL_image (not instrumented)
set -euo pipefail
deps=$(cd "$1" && pwd)
cache=${2:-$HOME/.cache/tarn/fuzz-sdl-image}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
flags="-g -O1 -fno-omit-frame-pointer -fsanitize=address"
common=(--disable-shared --enable-static --disable-png-shared --disable-jpg-shared)

# Checks a tarball's sha256 against the one given.
check() {
  local got
  got=$(sha256sum "$deps/$1" | cut -d ' ' -f 1)
  if [ "$got" != "$2" ]; then
    echo "$deps/$1: sha256 $got, expected $2" >&2
    exit 1
  fi
}

# Unpacks tarball $2 into CACHE/$1, configures it with the options after $2 and builds it, unless
# a build of the same tarball and options is there.
build_library() {
  local name=$1 tarball=$2
  shift 2
  if [ "$(cat "$cache/$name/.tarn-options" 2>/dev/null)" = "$tarball $*" ]; then
    return 0
  fi
  rm -rf "${cache:?}/$name"
  mkdir -p "$cache/$name"
  tar -xzf "$deps/$tarball" -C "$cache/$name" --strip-components=1
  (
    cd "$cache/$name"
    CC=clang CFLAGS="$flags -fsanitize=fuzzer-no-link" ./configure "${common[@]}" "$@"
    make -j"${TARN_FUZZ_JOBS:-6}" libSDL_image.la
    echo "$tarball $*" >.tarn-options
  ) >"$cache/$name.log" 2>&1 || {
    tail -n 30 "$cache/$name.log" >&2
    exit 1
  }
}

# Links the harness as CACHE/$1/reader_fuzzer against the libraries given (a new file in its
# place, so that a fuzzer running meanwhile keeps its own).
link_fuzzer() {
  local name=$1 include=$2
  shift 2
  mkdir -p "$cache/$name"
  # shellcheck disable=SC2046,SC2086 # sdl-config's words and the flags, split on purpose
  clang $flags -fsanitize=fuzzer -Wall -Wextra -Werror -I"$include" $(sdl-config --cflags) \
    -rdynamic -o "$cache/$name/reader_fuzzer.new" "$here/reader_fuzzer.c" "$@" \
    $(sdl-config --libs) -lpng -ljpeg -lz -ldl -lm
  mv "$cache/$name/reader_fuzzer.new" "$cache/$name/reader_fuzzer"
}

check SDL_image-1.2.12.tar.gz f299aa2d0a0c00d22421d5ee67826b044063ffbdc99f10f9a13e8dbb54b2dd8d
check SDL_image-1.2-2ffb2e3e.tar.gz cd24d63cc5a5011f973693237ff41eef3af6b6e99e68e86583b57210d200dc16
pids=()
build_library release SDL_image-1.2.12.tar.gz --disable-tif --disable-webp &
pids+=($!)
build_library branch SDL_image-1.2-2ffb2e3e.tar.gz --disable-tif --disable-webp &
pids+=($!)
build_library windows SDL_image-1.2-2ffb2e3e.tar.gz --disable-gif --disable-lbm --disable-pcx \
  --disable-pnm --disable-xcf --disable-xpm --disable-xv --disable-tif --disable-webp &
pids+=($!)
for pid in "${pids[@]}"; do
  wait "$pid"
done
for name in release branch windows; do
  link_fuzzer $name "$cache/$name" "$cache/$name/.libs/libSDL_image.a"
done
link_fuzzer debian /usr/include/SDL -lSDL_image
echo "reader fuzzers: $cache/{release,branch,windows,debian}/reader_fuzzer"
