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

# Prints the DLLs that a Windows program or DLL imports, by name, from its import table.
imports() {
  $host-objdump -p "$1" | awk '/DLL Name:/ { print $3 }'
}

# Where an imported DLL is looked for, in this order: the prefix's bin/, then the compiler's
# library folders, which hold its runtime (libgcc_s_*.dll, libstdc++-6.dll, libwinpthread-1.dll,
# for a program that imports them). Windows' own DLLs stay out: those for which mingw-w64 has an
# import library in the folder of kernel32's (libNAME.a for NAME.dll: libkernel32.a,
# libopengl32.a, libmsvcrt.a).
dll_dirs=("$prefix/bin")
while IFS= read -r dir; do
  if [ -n "$dir" ] && [ -d "$dir" ]; then
    dll_dirs+=("$(realpath "$dir")")
  fi
done < <($host-g++ -print-search-dirs | sed -n 's/^libraries: =//p' | tr ':' '\n')
system_dir=$(dirname "$($host-gcc -print-file-name=libkernel32.a)")

# Prints the path of the DLL named $1 (in any case) in the first of dll_dirs that holds it, or
# nothing for one of Windows' own; fails when it is neither.
find_dll() {
  local dir found
  for dir in "${dll_dirs[@]}"; do
    found=$(find "$dir" -maxdepth 1 -iname "$1" | head -n 1)
    if [ -n "$found" ]; then
      echo "$found"
      return 0
    fi
  done
  local stem=${1%.*}
  [ -f "$system_dir/lib${stem,,}.a" ]
}

# The folder: a folder for each program of the table with the program, its pictures and every
# DLL it imports but Windows' own, followed through the DLLs' own imports, wherever each was
# found. Windows loads a program's DLLs from the program's own folder, and the program opens its
# pictures from the folder it starts in, which is its own when started from Explorer. A DLL found
# nowhere stops the build.
folder=$out/tarn
rm -rf "$folder"
mkdir -p "$folder"
declare -A dll_origins # each DLL copied, by name: where it was found
missing=()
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
      if ! found=$(find_dll "$dll"); then
        missing+=("$dll, which $name/$(basename "$file") imports")
      elif [ -n "$found" ] && [ ! -f "$folder/$name/$(basename "$found")" ]; then
        cp "$found" "$folder/$name/"
        dll_origins[$(basename "$found")]=$found
        pending+=("$folder/$name/$(basename "$found")")
      fi
    done
  done
done < <(program_columns name pictures)
if [ ${#missing[@]} -gt 0 ]; then
  echo "scripts/windows.sh: DLLs found neither in $prefix/bin, in the compiler's folders" >&2
  echo "(${dll_dirs[*]:1}) nor among Windows' own (import libraries in $system_dir):" >&2
  printf '  %s\n' "${missing[@]}" >&2
  exit 1
fi
# The copies lose their symbols, which nobody debugs from this folder (the build tree keeps them).
$host-strip --strip-unneeded "$folder"/*/*.exe "$folder"/*/*.dll

# Writes standard input with Windows line ends, for Notepad.
crlf() {
  sed 's/\r*$/\r/'
}

# The licence texts: tarn's, and that of every DLL in the folder: from the sources it was built
# from, or for a DLL of the compiler's the copyright file of the Debian package it came with. A
# DLL without a known licence stops the build rather than going out without one.
mkdir -p "$folder/licenses"
crlf <"$root/LICENSE" >"$folder/licenses/tarn.txt"
licence_lines=("$(printf '  %s\t%s' tarn.txt "tarn, the programs of this folder")")
for dll in $(cd "$folder" && ls -1 -- */*.dll | xargs -n 1 basename | sort -u); do
  entry=$(dll_licences | awk -v dll="$dll" '$1 == dll { $1 = ""; print substr($0, 2) }')
  origin=${dll_origins[$dll]:-}
  if [ -z "$entry" ] && [ -n "$origin" ] && [ "${origin#"$prefix"/}" = "$origin" ]; then
    package=$(dpkg -S "$(realpath "$origin")" 2>/dev/null | head -n 1 | cut -d : -f 1 || true)
    if [ -n "$package" ] && [ -f "/usr/share/doc/$package/copyright" ]; then
      crlf <"/usr/share/doc/$package/copyright" >"$folder/licenses/$package.txt"
      licence_lines+=("$(printf '  %-20s %s (%s)' "$package.txt" \
        "the compiler's runtime, Debian's package $package" "$dll")")
      continue
    fi
  fi
  licence=${entry%% *}
  what=${entry#* }
  if [ -z "$entry" ] || [ ! -f "$prefix/share/licenses/$licence.txt" ]; then
    echo "scripts/windows.sh: no licence text for $dll (dll_licences in scripts/windows.sh," >&2
    echo "install_licence in scripts/windows-deps.sh)" >&2
    exit 1
  fi
  crlf <"$prefix/share/licenses/$licence.txt" >"$folder/licenses/$licence.txt"
  licence_lines+=("$(printf '  %s\t%s (%s)' "$licence.txt" "$what" "$dll")")
done

# README.txt, for the Windows user: the programs and their descriptions from the table, how to
# run them, the folders and the pictures they open, the licences. No line of it is longer than
# readme_width: the table's descriptions and lists are wrapped to it, the prose is written so.
readme_width=78

# Prints each line of standard input, a head and a text separated by a tab, as the head padded
# to $1 columns (or followed by one space, when it is longer) and then the text, wrapped at
# readme_width, its further lines indented by $2 columns. An empty head wraps a paragraph.
wrap_entries() {
  awk -F '\t' -v column="$1" -v indent="$2" -v width="$readme_width" '
    function spaces(k) { return k > 0 ? sprintf("%" k "s", "") : "" }
    {
      line = length($1) < column ? $1 spaces(column - length($1)) : $1 ($1 == "" ? "" : " ")
      n = split($2, words, " ")
      sep = ""
      for (i = 1; i <= n; i++) {
        if (length(line sep words[i]) > width && line ~ /[^ ]/) {
          sub(/ +$/, "", line)
          print line
          line = spaces(indent)
          sep = ""
        }
        line = line sep words[i]
        sep = " "
      }
      sub(/ +$/, "", line)
      print line
    }'
}

# The column of the programs' descriptions: after the longest name, unless that would leave
# them less than half the width (a longer name is then followed by one space).
column=$(program_columns name | awk -v width="$readme_width" '
  { if (length($1) > w) w = length($1) }
  END { c = w + 4; print c <= width / 2 ? c : width / 2 }')
# The program that the example of a start from a command prompt names: the first that opens
# pictures, else the first.
example=$(program_columns name pictures | awk -F '\t' '
  NR == 1 { first = $1 } $2 != "-" { print $1; found = 1; exit }
  END { if (!found) print first }')
{
  printf '%s\n' "tarn for Windows (64-bit)" "" "Small OpenGL programs on tarn, one scene each:" ""
  program_columns name description | awk -F '\t' '{ print "  " $1 "\t" $2 }' |
    wrap_entries "$column" "$column"
  printf '\n%s\n\n' "Running a program"
  printf '\t%s\n' "Open a program's folder, $example say, and double-click the program in it,\
 $example.exe. The program shows its scene in a window until you hold Escape; closing the\
 window does nothing. To see what a program prints (an OpenGL error, a picture it cannot\
 read), start it from a command prompt in its own folder, where it finds its pictures:" |
    wrap_entries 0 0
  cat <<TEXT

  cd $example
  $example.exe

Ctrl-C there ends it too. A program that cannot start (no OpenGL driver,
say) says why in a message box. Nothing needs to be installed: OpenGL comes
from the graphics driver, and each program's folder holds the DLLs it loads.
TEXT
  cat <<'TEXT'

The folders

Each program has a folder of its own, NAME\NAME.exe, which holds the DLLs it
loads and the picture files it opens:

TEXT
  program_columns name pictures |
    awk -F '\t' '$2 != "-" { n = split($2, p, " "); s = ""
      for (i = 1; i <= n; i++) s = s (i > 1 ? ", " : "") $1 "\\" p[i]
      printf "  %s\\%s.exe opens\t%s\n", $1, $1, s }' | wrap_entries 0 4
  cat <<TEXT

Keep each folder's files together: a program loads the DLLs beside it and
opens its pictures from the folder it is started in, so that programs whose
pictures have the same name each find their own.

Licences

The folder licenses holds the licence text of tarn and of each library whose
DLL is in the programs' folders:

TEXT
  printf '%s\n' "${licence_lines[@]}" | wrap_entries 23 23
  cat <<TEXT

The DLLs are built unchanged from SDL_image 1.2's sources on its maintained
SDL-1.2 branch (commit 2ffb2e3e: 1.2.12 and the later fixes to its readers),
with the readers for PNG, JPEG, BMP (with ICO and CUR) and TGA only, the
others (GIF, LBM, PCX, PNM, XCF, XPM, XV, TIFF, WebP) left out, and from these
source packages of Debian's:

TEXT
  printf '  %s\n' "${versions[@]}"
} | crlf >"$folder/README.txt"
rm -f "$out/tarn-windows.zip"
(cd "$out" && zip -qr tarn-windows.zip tarn)
echo "Windows build: $folder ($(du -sh "$folder" | cut -f 1)), $out/tarn-windows.zip ($(du -h "$out/tarn-windows.zip" | cut -f 1))"
