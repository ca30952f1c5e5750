#!/usr/bin/env bash
# Builds tarn's dependencies for 64-bit Windows with mingw-w64 into a prefix:
#   scripts/windows-deps.sh SOURCES PREFIX
# SOURCES holds Debian's source packages of zlib, libpng1.6, libjpeg-turbo, libsdl1.2, glew
# and freeglut (as apt-get source downloads them) and SDL_image-1.2-2ffb2e3e.tar.gz (SDL_image
# 1.2 from its maintained branch, with the readers' fixes made after 1.2.12). PREFIX gets
# include/, lib/ (import libraries), bin/ (the DLLs) and share/licenses/NAME.txt (each library's
# licence text, from the sources its DLL is built from). scripts/windows.sh calls it only when
# no finished prefix exists for these sources; this file's own text is part of that key.
set -euo pipefail
sources=$(cd "$1" && pwd)
mkdir -p "$2"
prefix=$(cd "$2" && pwd)
source "$(dirname "$0")/lib/common.sh"
host=x86_64-w64-mingw32
jobs=$(nproc)
toolchain=$root/cmake/mingw-w64-x86_64.cmake
work=$sources/work
rm -rf "$work"
mkdir -p "$work"
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
export CPPFLAGS="-I$prefix/include"
export LDFLAGS="-L$prefix/lib"

# Prints a step's name and its log when it fails.
step() {
  local name=$1
  shift
  echo "windows-deps: $name"
  local status=0
  set +e
  (
    set -e
    "$@"
  ) >"$work/$name.log" 2>&1
  status=$?
  set -e
  if [ $status -ne 0 ]; then
    tail -n 40 "$work/$name.log" >&2
    echo "windows-deps: $name failed (log: $work/$name.log)" >&2
    exit 1
  fi
}

# Unpacks a Debian source package with its patches and prints the folder.
unpack() {
  local dsc
  dsc=$(ls "$sources/$1"_*.dsc)
  (cd "$work" && dpkg-source -x "$dsc" >/dev/null)
  ls -d "$work/$1"-*/
}

# Installs the licence text of library NAME, the files given joined in order, as
# share/licenses/NAME.txt: the DLLs go out with it.
install_licence() {
  local name=$1 file
  shift
  mkdir -p "$prefix/share/licenses"
  for file in "$@"; do
    cat "$file"
    echo
  done >"$prefix/share/licenses/$name.txt"
}

cmake_build() {
  local src=$1
  shift
  cmake -S "$src" -B "$src/build-windows" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DTARN_MINGW_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release "$@"
  cmake --build "$src/build-windows" --parallel "$jobs"
  cmake --install "$src/build-windows"
}

# zlib: Debian's tarball has no win32 folder (its CMake build wants win32/zlib1.rc) and its
# configure refuses mingw, so the library's sources are compiled directly into zlib1.dll, with
# the import library under the name libpng's configure looks for (-lz).
build_zlib() {
  local src
  src=$(unpack zlib)
  cd "$src"
  local files=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast
    inflate inftrees trees uncompr zutil)
  mkdir -p "$prefix/include" "$prefix/lib" "$prefix/bin"
  $host-gcc -O2 -shared -o "$prefix/bin/zlib1.dll" "${files[@]/%/.c}" \
    -Wl,--out-implib,"$prefix/lib/libz.dll.a"
  cp zlib.h zconf.h "$prefix/include/"
  install_licence zlib LICENSE
}

build_libpng() {
  local src
  src=$(unpack libpng1.6)
  cd "$src"
  ./configure --host=$host --prefix="$prefix" --disable-static
  make -j"$jobs"
  make install
  install_licence libpng LICENSE
}

# libjpeg-turbo: no SIMD (that would need nasm), no TurboJPEG interface. Its licence names the
# IJG's README, whose terms ask for it to go along.
build_libjpeg() {
  local src
  src=$(unpack libjpeg-turbo)
  cmake_build "$src" -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DENABLE_STATIC=OFF
  install_licence libjpeg-turbo "$src/LICENSE.md" "$src/README.ijg"
}

# SDL 1.2: Debian's patch series is needed (it restores SDL_qsort.c), except
# dont_propagate_lpthread.diff, which drops -lmingw32 -lSDLmain from sdl-config and so breaks
# SDL_image's configure ("undefined reference to WinMain"). Standard output stays the
# console's (no stdout.txt redirection).
build_sdl() {
  local dsc src patch
  dsc=$(ls "$sources"/libsdl1.2_*.dsc)
  (cd "$work" && dpkg-source --skip-patches -x "$dsc" >/dev/null)
  src=$(ls -d "$work"/libsdl1.2-*/)
  cd "$src"
  while read -r patch; do
    case "$patch" in '' | '#'* | dont_propagate_lpthread.diff) continue ;; esac
    patch -p1 -s <"debian/patches/$patch"
  done <debian/patches/series
  ./configure --host=$host --prefix="$prefix" --disable-static --disable-stdio-redirect
  make -j"$jobs"
  make install
  install_licence SDL-1.2 COPYING
}

# SDL_image with the readers tarn decodes, PNG, JPEG, BMP and TGA, and no other: the rest (GIF,
# LBM, PCX, PNM, XCF, XPM, XV, TIFF, WebP) are left out at configure time, so that a picture
# file of another kind reaches no reader of this DLL. ICO and CUR come with BMP's reader in
# IMG_bmp.c, under its one switch LOAD_BMP, so that file is compiled again with a header of our
# own forced before it (-include): the ICO and CUR entry points it defines are renamed to
# functions declared static, which the compiler drops unused (the reader with them), and the
# header gives the exported names the answers of a reader left out (no such file, no surface).
# The DLL is then linked again with that object; the source stays as it is.
build_sdl_image() {
  cd "$work"
  tar -xzf "$sources/SDL_image-1.2-2ffb2e3e.tar.gz"
  cd SDL_image-1.2-2ffb2e3e
  ./configure --host=$host --prefix="$prefix" --disable-static \
    --with-sdl-prefix="$prefix" --disable-png-shared --disable-jpg-shared \
    --disable-gif --disable-lbm --disable-pcx --disable-pnm --disable-xcf --disable-xpm \
    --disable-xv --disable-tif --disable-webp
  make -j"$jobs"
  cat >"$work/bmp_without_icons.h" <<'HEADER'
/* Forced before IMG_bmp.c (scripts/windows-deps.sh): BMP's reader without ICO and CUR. */
#include "SDL_image.h"
int IMG_isICO(SDL_RWops *src) { (void)src; return 0; }
int IMG_isCUR(SDL_RWops *src) { (void)src; return 0; }
SDL_Surface *IMG_LoadICO_RW(SDL_RWops *src) {
  (void)src;
  IMG_SetError("ICO images are not supported");
  return NULL;
}
SDL_Surface *IMG_LoadCUR_RW(SDL_RWops *src) {
  (void)src;
  IMG_SetError("CUR images are not supported");
  return NULL;
}
#define IMG_isICO tarn_droppedIsIco
#define IMG_isCUR tarn_droppedIsCur
#define IMG_LoadICO_RW tarn_droppedLoadIco
#define IMG_LoadCUR_RW tarn_droppedLoadCur
static int tarn_droppedIsIco(SDL_RWops *src);
static int tarn_droppedIsCur(SDL_RWops *src);
static SDL_Surface *tarn_droppedLoadIco(SDL_RWops *src);
static SDL_Surface *tarn_droppedLoadCur(SDL_RWops *src);
HEADER
  rm -f IMG_bmp.lo .libs/IMG_bmp.o
  make IMG_bmp.lo CPPFLAGS="$CPPFLAGS -include $work/bmp_without_icons.h"
  make -j"$jobs"
  # The reader's own texts go with it.
  if grep -q 'Unsupported ICO bitmap format' .libs/SDL_image.dll; then
    echo "SDL_image.dll still holds the ICO and CUR reader" >&2
    exit 1
  fi
  make install
  install_licence SDL_image COPYING
}

# GLEW: its install leaves out the import library and puts the DLL under lib/, so the files
# are placed by hand.
build_glew() {
  local src
  src=$(unpack glew)
  cd "$src"
  make -j"$jobs" SYSTEM=linux-mingw64 glew.lib.shared
  mkdir -p "$prefix/include/GL" "$prefix/lib" "$prefix/bin"
  cp include/GL/glew.h include/GL/wglew.h "$prefix/include/GL/"
  cp lib/libglew32.dll.a "$prefix/lib/"
  cp lib/glew32.dll "$prefix/bin/"
  install_licence GLEW LICENSE.txt
}

# freeglut: FREEGLUT_REPLACE_GLUT installs GL/glut.h, which CMake's FindGLUT looks for.
build_freeglut() {
  local src
  src=$(unpack freeglut)
  cmake_build "$src" -DFREEGLUT_REPLACE_GLUT=ON -DFREEGLUT_BUILD_DEMOS=OFF \
    -DFREEGLUT_BUILD_STATIC_LIBS=OFF
  install_licence freeglut "$src/COPYING"
}

# zlib first; then the libraries that need at most zlib, side by side (their configure scripts
# run one check at a time); SDL_image, which needs libpng, libjpeg and SDL, last.
step zlib build_zlib
pids=()
for build in "libpng build_libpng" "libjpeg-turbo build_libjpeg" "sdl build_sdl" \
  "glew build_glew" "freeglut build_freeglut"; do
  # shellcheck disable=SC2086 # the name and its function, split on purpose
  step $build &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
if [ $failed -ne 0 ]; then
  exit 1
fi
step sdl_image build_sdl_image
rm -rf "$work"
