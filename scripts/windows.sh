#!/usr/bin/env bash
# Cross-builds tarn for 64-bit Windows with mingw-w64 and gathers the result into
# build/windows/tarn/: a folder NAME/ for each program of the program table, holding NAME.exe,
# the pictures it opens and the DLLs it needs (so that two programs' pictures of one name never
# meet), licenses/ with the licence texts of tarn and of each DLL, and README.txt; zipped as
# build/windows/tarn-windows.zip. Also makes the wine prefix (build/windows/wineprefix) that the
# build runs the picture generator in and the Windows tests copy.
#   scripts/windows.sh          build the folder and the zip
#   scripts/windows.sh --list   print, without building, the files of the folder that the program
#                               table decides: each program's NAME/NAME.exe, then its pictures
#                               NAME/PICTURE
# TARN_BUILD_TARGETS (programs' names, space-separated) builds and gathers those alone.
#
# The dependencies are built from source once into a cache folder (TARN_WINDOWS_CACHE, by
# default ~/.cache/tarn/windows), under a key made of the sources' versions and the recipe, so
# a second run rebuilds nothing. Debian's source packages come through apt-get source with a
# private list of source archives (the machine's apt configuration is left alone); SDL_image
# 1.2 from its maintained branch (SDL_image-1.2-2ffb2e3e.tar.gz), whose sources Debian's archive
# does not serve, is taken from the folder named by TARN_DEPS_DIR.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
out=$build/windows
cache=${TARN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarn/windows}
# Debian's archive as apt reaches it here, unless TARN_DEBIAN_MIRROR names another.
mirror=${TARN_DEBIAN_MIRROR:-$(tarn_debian_mirror)}
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
host=x86_64-w64-mingw32
packages=(zlib libpng1.6 libjpeg-turbo libsdl1.2 glew freeglut)
# Each DLL that may be shipped, the licence file it goes with (licenses/NAME.txt, installed into
# the prefix by windows-deps.sh) and what README.txt says of it.
dll_licences() {
  cat <<'DLLS'
SDL.dll SDL-1.2 SDL 1.2, under the GNU Lesser General Public License 2.1
SDL_image.dll SDL_image SDL_image 1.2 (branch snapshot 2ffb2e3e), readers PNG, JPEG, BMP, TGA only
libpng16-16.dll libpng libpng
zlib1.dll zlib zlib
libjpeg-62.dll libjpeg-turbo libjpeg-turbo, with the IJG's README that its licence names
glew32.dll GLEW GLEW
libglut.dll freeglut freeglut
DLLS
}
# SDL_image 1.2's sources from the upstream repository's SDL-1.2 branch at commit 2ffb2e3e:
# 1.2.12 and the branch's later fixes to its readers (1.2.12 itself crashes on hostile GIF, LBM,
# PCX, XCF and XPM files).
sdl_image=SDL_image-1.2-2ffb2e3e.tar.gz
sdl_image_sha256s=(cd24d63cc5a5011f973693237ff41eef3af6b6e99e68e86583b57210d200dc16)

# Prints the columns of the program table (programs/CMakeLists.txt) named as arguments, one
# tab-separated line a program ("-" for an empty field). The table comes from the cross-build
# tree once that is configured, else from the sources.
program_columns() {
  if [ -n "${tree:-}" ] && [ -f "$tree/programs/tarn_programs.tsv" ]; then
    tarn_program_columns "$@" <"$tree/programs/tarn_programs.tsv"
  else
    tarn_program_table | tarn_program_columns "$@"
  fi
}

if [ "${1:-}" = "--list" ]; then
  program_columns name pictures | awk -F '\t' '{
    print $1 "/" $1 ".exe"
    if ($2 != "-") { n = split($2, pictures, " "); for (i = 1; i <= n; i++) print $1 "/" pictures[i] }
  }'
  exit 0
fi

"$root/scripts/setup.sh" windows
mkdir -p "$out" "$cache"

# SDL_image's source release, unchanged.
deps_dir=${TARN_DEPS_DIR:-}
if [ -z "$deps_dir" ] || [ ! -f "$deps_dir/$sdl_image" ]; then
  cat >&2 <<EOF
scripts/windows.sh needs $sdl_image, SDL_image 1.2's sources from the upstream
repository's SDL-1.2 branch at commit 2ffb2e3e (Debian's archive has no source files for
SDL_image 1.2), packed as a tarball of the folder SDL_image-1.2-2ffb2e3e without external/,
VisualC*/ and Xcode*/ (sha256 ${sdl_image_sha256s[0]}); put it in a folder and set TARN_DEPS_DIR
to that folder.
EOF
  exit 1
fi
sdl_image_sha256=$(sha256sum "$deps_dir/$sdl_image" | cut -d ' ' -f 1)
case " ${sdl_image_sha256s[*]} " in
  *" $sdl_image_sha256 "*) ;;
  *)
    echo "$deps_dir/$sdl_image is not the SDL_image 1.2 branch snapshot 2ffb2e3e: its sha256 is $sdl_image_sha256, not ${sdl_image_sha256s[*]}" >&2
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
  rm -rf "$prefix" "$cache/sources-$key"
  mkdir -p "$cache/sources-$key"
  fetchSources() (
    cd "$cache/sources-$key" && apt-get "${apt_options[@]}" source --download-only "${versions[@]}"
  )
  # Prints the size of the sources fetched.
  sourcesSize() {
    tarn_size "$cache/sources-$key"
  }
  tarn_setup_step "set-up (windows): Debian's sources of ${versions[*]}" \
    "$tarn_setup_logs/windows-sources.log" sourcesSize fetchSources
  cp "$deps_dir/$sdl_image" "$cache/sources-$key/"
  tarn_setup_step "set-up (windows): the dependencies built with mingw-w64 into $prefix" \
    "$tarn_setup_logs/windows-deps.log" "" \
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

# The cross-build.
tree=$out/cmake
tarn_build_cross_tree "$tree" windows "$prefix" -DTARN_MINGW_PREFIX="$prefix"

# Prints the DLLs that a Windows program or DLL imports, by name.
imports() {
  $host-objdump -p "$1" | awk '/DLL Name:/ { print $3 }'
}

# The folder: a folder for each program of the table with the program, its pictures and the
# DLLs it imports that come from the prefix, followed through the DLLs' own imports (the others
# are Windows' own). Windows loads a program's DLLs from the program's own folder, and the
# program opens its pictures from the folder it starts in, which is its own when started from
# Explorer.
folder=$out/tarn
rm -rf "$folder"
mkdir -p "$folder"
while IFS=$'\t' read -r name pictures; do
  # With TARN_BUILD_TARGETS, the programs it names alone.
  if [ -n "${TARN_BUILD_TARGETS:-}" ] && [[ " $TARN_BUILD_TARGETS " != *" $name "* ]]; then
    continue
  fi
  mkdir -p "$folder/$name"
  cp "$tree/programs/$name/$name.exe" "$folder/$name/"
  if [ "$pictures" != "-" ]; then
    for picture in $pictures; do
      cp "$tree/programs/$name/$picture" "$folder/$name/"
    done
  fi
  pending=("$folder/$name/$name.exe")
  while [ ${#pending[@]} -gt 0 ]; do
    file=${pending[0]}
    pending=("${pending[@]:1}")
    for dll in $(imports "$file"); do
      found=$(find "$prefix/bin" -maxdepth 1 -iname "$dll" | head -n 1)
      if [ -n "$found" ] && [ ! -f "$folder/$name/$(basename "$found")" ]; then
        cp "$found" "$folder/$name/"
        pending+=("$folder/$name/$(basename "$found")")
      fi
    done
  done
done < <(program_columns name pictures)
# The copies lose their symbols, which nobody debugs from this folder (the build tree keeps them).
$host-strip --strip-unneeded "$folder"/*/*.exe "$folder"/*/*.dll

# Writes standard input with Windows line ends, for Notepad.
crlf() {
  sed 's/\r*$/\r/'
}

# The licence texts: tarn's, and that of every DLL in the folder, from the sources it was built
# from. A DLL without a known licence stops the build rather than going out without one.
mkdir -p "$folder/licenses"
crlf <"$root/LICENSE" >"$folder/licenses/tarn.txt"
licence_lines=("$(printf '  %-20s %s' tarn.txt "tarn, the programs of this folder")")
for dll in $(cd "$folder" && ls -1 -- */*.dll | xargs -n 1 basename | sort -u); do
  entry=$(dll_licences | awk -v dll="$dll" '$1 == dll { $1 = ""; print substr($0, 2) }')
  licence=${entry%% *}
  what=${entry#* }
  if [ -z "$entry" ] || [ ! -f "$prefix/share/licenses/$licence.txt" ]; then
    echo "scripts/windows.sh: no licence text for $dll (dll_licences in scripts/windows.sh," >&2
    echo "install_licence in scripts/windows-deps.sh)" >&2
    exit 1
  fi
  crlf <"$prefix/share/licenses/$licence.txt" >"$folder/licenses/$licence.txt"
  licence_lines+=("$(printf '  %-20s %s (%s)' "$licence.txt" "$what" "$dll")")
done

# README.txt: the programs and their descriptions from the table, the folders and the pictures
# they open, the licences, and the note on freeglut under wine when a program links GLUT.
width=$(program_columns name | awk '{ if (length($1) > w) w = length($1) } END { print w + 2 }')
glut=$(program_columns name libraries |
  awk -F '\t' '$2 ~ /GLUT::GLUT/ { printf "%s%s", sep, $1; sep = ", " }')
{
  printf '%s\n' "tarn for Windows (64-bit)" "" "Small OpenGL programs on tarn, one scene each:" ""
  program_columns name description | awk -F '\t' -v w="$width" '{ printf "  %-" w "s%s\n", $1, $2 }'
  cat <<'TEXT'

Each program has a folder of its own, NAME\NAME.exe, which holds the DLLs it loads and the
picture files it opens, so that programs whose pictures have the same name each find their
own. Double-click a program to run it, or start it from a command prompt in its folder to see
its diagnostics. Hold Escape to quit. Keep each folder's files together: a program loads the
DLLs beside it and opens its picture files from the folder it is started in:
TEXT
  program_columns name pictures |
    awk -F '\t' '$2 != "-" { n = split($2, p, " "); s = ""
      for (i = 1; i <= n; i++) s = s (i > 1 ? ", " : "") $1 "\\" p[i]
      printf "  %s\\%s.exe opens %s\n", $1, $1, s }'
  cat <<TEXT

Licences: the folder licenses/ holds the licence text of tarn and of each library whose DLL
is in the programs' folders. The DLLs are built unchanged from SDL_image 1.2's sources on its
maintained SDL-1.2 branch (commit 2ffb2e3e: 1.2.12 and the later fixes to its readers), with the
readers for PNG, JPEG, BMP (with ICO and CUR) and TGA only, the others (GIF, LBM, PCX, PNM, XCF,
XPM, XV, TIFF, WebP) left out, and from these source packages of Debian's:
TEXT
  printf '  %s\n' "${versions[@]}"
  echo
  printf '%s\n' "${licence_lines[@]}"
  if [ -n "$glut" ]; then
    cat <<TEXT

Under wine, a program that uses freeglut ($glut) prints at every start:
  freeglut (NAME): fgPlatformInitialize: CreateDC failed, Screen size info may be incorrect
  This is quite likely caused by a bad '-display' parameter
That is wine's alone: wine hands the X display's name (DISPLAY, such as :0) on to Windows
programs, and freeglut's glutInit takes DISPLAY for the name of a Windows display device,
which Windows does not know. Nothing else changes: freeglut has read the screen's size from
the desktop window already. On Windows, where DISPLAY is not set, nothing is printed; under wine,
  wine cmd /c "set DISPLAY=& NAME.exe" (in the folder NAME)
starts a program without the line.
TEXT
  fi
} | crlf >"$folder/README.txt"
rm -f "$out/tarn-windows.zip"
(cd "$out" && zip -qr tarn-windows.zip tarn)
echo "Windows build: $folder ($(du -sh "$folder" | cut -f 1)), $out/tarn-windows.zip ($(du -h "$out/tarn-windows.zip" | cut -f 1))"
