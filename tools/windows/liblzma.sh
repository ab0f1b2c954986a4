#!/usr/bin/env bash
# Prints the folder of a static liblzma for Windows (TRIPLE: x86_64-w64-mingw32
# or i686-w64-mingw32), built once per machine from Debian's xz-utils source
# package with its CMake, library only. Debian ships no MinGW build of it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/cache.sh"

triple=${1:?usage: liblzma.sh TRIPLE}
options=(-DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)

# The version apt would fetch: the candidate of the binary package, whose
# source carries the same version.
version=$(apt-cache policy xz-utils | sed -n 's/^ *Candidate: *//p')
if [ -z "$version" ] || [ "$version" = "(none)" ]; then
  version=$(dpkg-query -W -f='${Version}' xz-utils)
fi

# apt's own configuration with "deb" turned into "deb-src", for the suites of
# this release only, in folders of this call: the machine's sources and
# package lists stay as they are.
fetch_source() {
  local into=$1 work
  work=$(mktemp -d)
  mkdir -p "$work/parts" "$work/lists/partial"
  # apt reads the lists as its own unprivileged user.
  chmod a+rx "$work"
  local codename
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v codename="$codename" '
      BEGIN { RS = ""; ORS = "\n\n" }
      $0 ~ ("Suites:[^\n]*" codename) { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
      "$file" >"$work/parts/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    grep -E "^deb .* $codename(-[a-z]+)? " "$file" | sed 's/^deb /deb-src /' >"$work/parts/$(basename "$file" .list).list" || true
  done
  local apt_options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/parts"
                     -o "Dir::State::Lists=$work/lists" -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
  apt-get "${apt_options[@]}" -qq update
  # The download runs as root into this call's own folder.
  (cd "$into" && apt-get "${apt_options[@]}" -o APT::Sandbox::User=root -qq source "xz-utils=$version" >/dev/null)
  rm -rf "$work"
}

build() {
  local out=$1 work
  work=$(mktemp -d)
  fetch_source "$work"
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'xz-utils-*' | head -n 1)
  cmake -S "$src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/toolchain-mingw-${triple%%-*}.cmake" \
    -DCMAKE_INSTALL_PREFIX="$out" "${options[@]}" >/dev/null
  cmake --build "$work/build" --target liblzma -j "${NORVA_JOBS:-2}" >/dev/null
  # The library and its headers; the programs are not needed.
  mkdir -p "$out/lib" "$out/include"
  cp "$work/build/liblzma.a" "$out/lib/"
  cp -r "$src/src/liblzma/api/lzma.h" "$src/src/liblzma/api/lzma" "$out/include/"
  printf 'xz-utils %s for %s\n' "$version" "$triple" >"$out/SOURCE"
  rm -rf "$work"
}

norva_cached "liblzma-${triple%%-*}" "$version" "$(norva_options_hash "$triple" "$0" "${options[@]}")" build
