#!/usr/bin/env bash
# Cross-builds tarn for Linux on s390x, a big-endian machine, for the s390x test group, which
# runs the result under qemu-user: the library, the programs and the group's test programs into
# build/s390x/cmake/, and build/s390x/sysroot, a link to the s390x system they run on.
#   scripts/s390x.sh
#
# The system is Debian's s390x packages of tarn's dependencies and everything they depend on,
# unpacked with dpkg -x into a cache folder (TARN_S390X_CACHE, by default ~/.cache/tarn/s390x)
# under a key made of the package list, the archive and the recipe, so a second run downloads
# nothing. apt-get finds and downloads them with a private configuration and state: a list of
# s390x packages of its own and an empty list of installed ones. Nothing is installed, and the
# machine's package database and apt configuration are left alone.
set -euo pipefail
source "$(dirname "$0")/lib/common.sh"
out=$build/s390x
cache=${TARN_S390X_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarn/s390x}
mirror=${TARN_DEBIAN_MIRROR:-$(tarn_debian_mirror)}
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
# What the framework, the programs, the picture generator and the frame probe build against,
# and what draws at run time (Mesa's llvmpipe through GLVND's GLX).
packages=(libc6-dev libsdl1.2-dev libsdl-image1.2-dev libglew-dev libgl-dev libopengl-dev
  libglu1-mesa-dev freeglut3-dev libx11-dev libxtst-dev libpng-dev libjpeg-dev
  libgl1-mesa-dri libglx-mesa0)

"$root/scripts/setup.sh" s390x
if [ -z "$mirror" ]; then
  echo "scripts/s390x.sh found no Debian archive in apt's sources: set TARN_DEBIAN_MIRROR" >&2
  exit 1
fi
mkdir -p "$out" "$cache"

# apt-get with a folder of its own: the s390x lists of the archive, the downloaded packages,
# and an empty list of installed packages, so that it downloads the whole closure.
apt_dir=$cache/apt
apt_options=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o Dir::Etc::Preferences=/dev/null -o Dir::Etc::PreferencesParts="$apt_dir/preferences.d"
  -o Dir::State="$apt_dir/state" -o Dir::State::Lists="$apt_dir/lists"
  -o Dir::State::status="$apt_dir/state/status" -o Dir::Cache="$apt_dir/cache"
  -o Dir::Cache::Archives="$apt_dir/archives" -o APT::Architecture=s390x
  -o APT::Architectures=s390x -o Acquire::Languages=none -o Debug::NoLocking=true
  -o APT::Sandbox::User=root)

# Downloads the packages and what they depend on and unpacks them into the folder $1, with every
# absolute symbolic link turned into a relative one, so that it points into the folder.
make_sysroot() {
  local dir=$1 deb link target
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial" "$apt_dir/state" \
    "$apt_dir/cache" "$apt_dir/preferences.d"
  : >"$apt_dir/state/status"
  echo "deb $mirror $suite main" >"$apt_dir/sources.list"
  if ! apt-get "${apt_options[@]}" -qq update; then
    if ! ls "$apt_dir/lists/"*_Packages* >/dev/null 2>&1; then
      echo "Could not read the list of Debian's s390x packages from $mirror" >&2
      exit 1
    fi
    echo "Could not refresh the list of Debian's s390x packages; using the one from an earlier run" >&2
  fi
  rm -f "$apt_dir/archives/"*.deb
  apt-get "${apt_options[@]}" -qq -y --no-install-recommends --download-only install \
    "${packages[@]}" >/dev/null
  rm -rf "$dir.partial"
  mkdir -p "$dir.partial"
  for deb in "$apt_dir/archives/"*.deb; do
    dpkg -x "$deb" "$dir.partial"
  done
  while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$dir.partial$target")" "$link"
  done < <(find "$dir.partial" -type l -lname '/*' -print0)
  rm -f "$apt_dir/archives/"*.deb
  mv "$dir.partial" "$dir"
}

key=$({
  printf '%s\n' "${packages[@]}" "$mirror" "$suite"
  declare -f make_sysroot
} | sha256sum | cut -c 1-16)
sysroot=$cache/sysroot-$key
if [ ! -f "$sysroot/.complete" ]; then
  echo "Making the s390x system ($suite, ${#packages[@]} packages and what they depend on) in $sysroot"
  rm -rf "$sysroot"
  make_sysroot "$sysroot"
  touch "$sysroot/.complete"
else
  echo "s390x system: $sysroot (made before)"
fi
ln -sfn "$sysroot" "$out/sysroot"

# The cross-build.
tree=$out/cmake
tarn_build_cross_tree "$tree" s390x "$sysroot" -DTARN_S390X_SYSROOT="$sysroot"
echo "s390x build: $tree, run under qemu-s390x -L $out/sysroot"
