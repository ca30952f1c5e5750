#!/usr/bin/env bash
# Cross-builds tarn for 64-bit Windows with mingw-w64 and gathers the result into
# build/windows/tarn/ (the eight programs, every DLL they need, their pictures, README.txt),
# zipped as build/windows/tarn-windows.zip. Also makes the wine prefix (build/windows/wineprefix)
# that the build runs the picture generator in and the Windows tests copy.
#
# The dependencies are built from source once into a cache folder (TARN_WINDOWS_CACHE, by
# default ~/.cache/tarn/windows), under a key made of the sources' versions and the recipe, so
# a second run rebuilds nothing. Debian's source packages come through apt-get source with a
# private list of source archives (the machine's apt configuration is left alone); SDL_image
# 1.2.12, whose sources Debian's archive does not serve, is taken from the folder named by
# TARN_DEPS_DIR.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
out=$build/windows
cache=${TARN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarn/windows}
# Debian's archive as this machine's apt reaches it (the first of its deb sources that is not
# the security archive), unless TARN_DEBIAN_MIRROR names another.
machineMirror() {
  {
    grep -h -E '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    grep -h -E '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true
  } | awk '{ for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i; break } }' |
    grep -v -e '-security' | head -n 1 || true
}
mirror=${TARN_DEBIAN_MIRROR:-$(machineMirror)}
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
host=x86_64-w64-mingw32
packages=(zlib libpng1.6 libjpeg-turbo libsdl1.2 glew freeglut)
programs=(indexed_quad buffered_quad shaded_quad spinning_quad turning_quad ground_flyby
  picture_quad teapot_scene)
sdl_image=SDL_image-1.2.12.tar.gz
# The release as libsdl.org serves it, and the same sources as packed from the upstream
# repository's tag release-1.2.12.
sdl_image_sha256s=(0b90722984561004de84847744d566809dbb9daf732a9e503b91a1b5a84e5699
  f299aa2d0a0c00d22421d5ee67826b044063ffbdc99f10f9a13e8dbb54b2dd8d)

"$root/scripts/setup.sh" windows
mkdir -p "$out" "$cache"

# SDL_image's source release, unchanged.
deps_dir=${TARN_DEPS_DIR:-}
if [ -z "$deps_dir" ] || [ ! -f "$deps_dir/$sdl_image" ]; then
  cat >&2 <<EOF
scripts/windows.sh needs $sdl_image, SDL_image 1.2.12's source release (Debian's archive
has no source files for it). Download it from the upstream release
  https://www.libsdl.org/projects/SDL_image/release/$sdl_image
(sha256 ${sdl_image_sha256s[0]}), put it in a folder and set TARN_DEPS_DIR to that folder.
EOF
  exit 1
fi
sdl_image_sha256=$(sha256sum "$deps_dir/$sdl_image" | cut -d ' ' -f 1)
case " ${sdl_image_sha256s[*]} " in
  *" $sdl_image_sha256 "*) ;;
  *)
    echo "$deps_dir/$sdl_image is not SDL_image 1.2.12's source release: its sha256 is $sdl_image_sha256, not ${sdl_image_sha256s[*]}" >&2
    exit 1
    ;;
esac

if [ -z "$mirror" ]; then
  echo "scripts/windows.sh found no Debian archive in apt's sources: set TARN_DEBIAN_MIRROR" >&2
  exit 1
fi

# A private apt folder that knows Debian's source archive.
apt_dir=$cache/apt
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
echo "deb-src $mirror $suite main" >"$apt_dir/sources.list.d/tarn-sources.list"
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
  -o APT::Sandbox::User=root)
if ! apt-get "${apt_options[@]}" -qq update; then
  if ! ls "$apt_dir/lists/"*Sources* >/dev/null 2>&1; then
    echo "Could not read the list of Debian's source packages from $mirror" >&2
    exit 1
  fi
  echo "Could not refresh the list of Debian's source packages; using the one from an earlier run" >&2
fi
versions=()
for package in "${packages[@]}"; do
  version=$(apt-cache "${apt_options[@]}" showsrc --only-source "$package" |
    awk '/^Version:/ { print $2 }' | sort -V | tail -n 1)
  if [ -z "$version" ]; then
    echo "Debian's source archive ($mirror $suite) has no source package $package" >&2
    exit 1
  fi
  versions+=("$package=$version")
done

# The dependency prefix, built once per key.
key=$({
  printf '%s\n' "${versions[@]}" "$sdl_image_sha256" "$($host-gcc --version | head -n 1)"
  cat "$root/scripts/windows-deps.sh" "$root/cmake/mingw-w64-x86_64.cmake"
} | sha256sum | cut -c 1-16)
prefix=$cache/deps-$key
if [ ! -f "$prefix/.complete" ]; then
  echo "Building the Windows dependencies (${versions[*]}, SDL_image=1.2.12) into $prefix"
  rm -rf "$prefix" "$cache/sources-$key"
  mkdir -p "$cache/sources-$key"
  (cd "$cache/sources-$key" && apt-get "${apt_options[@]}" -qq source --download-only "${versions[@]}")
  cp "$deps_dir/$sdl_image" "$cache/sources-$key/"
  "$root/scripts/windows-deps.sh" "$cache/sources-$key" "$prefix"
  rm -rf "$cache/sources-$key"
  touch "$prefix/.complete"
else
  echo "Windows dependencies: $prefix (built before)"
fi

# One wine prefix for the build's picture generator and the Windows tests. No display: wine
# sets itself up without windows; Mono and Gecko are neither needed nor asked for.
export WINEPREFIX=$out/wineprefix
export WINEDEBUG=-all
if [ ! -f "$WINEPREFIX/.tarn-ready" ]; then
  echo "Making the wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  # Its output (notes that this wine has no 32-bit part) is shown only when it fails.
  if ! env -u DISPLAY WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >"$out/wineboot.log" 2>&1; then
    cat "$out/wineboot.log" >&2
    exit 1
  fi
  wineserver --wait
  touch "$WINEPREFIX/.tarn-ready"
fi

# The cross-build. A tree configured against another prefix starts over.
tree=$out/cmake
if [ "$(cat "$tree/.tarn-prefix" 2>/dev/null)" != "$prefix" ]; then
  rm -rf "$tree"
fi
cmake -S "$root" -B "$tree" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DTARN_MINGW_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DTARN_WERROR="$werror" \
  -DTARN_BUILD_TESTS=OFF -DTARN_FUZZ=OFF -DTARN_BUILD_WINDOWS_TEST_PROGRAMS=ON >/dev/null
echo "$prefix" >"$tree/.tarn-prefix"
cmake --build "$tree" --parallel "$(nproc)"

# Prints the DLLs that a Windows program or DLL imports, by name.
imports() {
  $host-objdump -p "$1" | awk '/DLL Name:/ { print $3 }'
}

# The folder: programs, pictures, and the DLLs they import that come from the prefix, followed
# through the DLLs' own imports (the others are Windows' own).
folder=$out/tarn
rm -rf "$folder"
mkdir -p "$folder"
for program in "${programs[@]}"; do
  cp "$tree/programs/$program/$program.exe" "$folder/"
done
cp "$tree/pictures/tulip.png" "$tree/pictures/brick.jpeg" "$folder/"
pending=("$folder"/*.exe)
while [ ${#pending[@]} -gt 0 ]; do
  file=${pending[0]}
  pending=("${pending[@]:1}")
  for dll in $(imports "$file"); do
    found=$(find "$prefix/bin" -maxdepth 1 -iname "$dll" | head -n 1)
    if [ -n "$found" ] && [ ! -f "$folder/$(basename "$found")" ]; then
      cp "$found" "$folder/"
      pending+=("$folder/$(basename "$found")")
    fi
  done
done
# The copies lose their symbols, which nobody debugs from this folder (the build tree keeps them).
$host-strip --strip-unneeded "$folder"/*.exe "$folder"/*.dll
sed 's/$/\r/' >"$folder/README.txt" <<'EOF'
tarn for Windows (64-bit)

Eight small OpenGL programs, one technique of the fixed-function pipeline each:

  indexed_quad    a white rectangle drawn as two indexed triangles from client arrays
  buffered_quad   the same rectangle drawn from buffer objects filled once
  shaded_quad     per-vertex colours blended across a quad
  spinning_quad   a coloured quad turning about the z and y axes
  turning_quad    a coloured quad turning in the plane of the screen
  ground_flyby    a perspective camera flying over a coloured ground quad
  picture_quad    a picture file (tulip.png) shown on a quad through a texture
  teapot_scene    a lit, brick-textured, depth-tested teapot turning in front of the camera

Double-click a program to run it, or start it from a command prompt in this folder to see
its diagnostics. Hold Escape to quit. Keep the files together: the programs load the DLLs
beside them, and picture_quad and teapot_scene open tulip.png and brick.jpeg from the
folder they are started in.
EOF
rm -f "$out/tarn-windows.zip"
(cd "$out" && zip -qr tarn-windows.zip tarn)
echo "Windows build: $folder ($(du -sh "$folder" | cut -f 1)), $out/tarn-windows.zip ($(du -h "$out/tarn-windows.zip" | cut -f 1))"
