#!/usr/bin/env bash
# Prints the folder of GoogleTest and GoogleMock for Windows (TRIPLE:
# x86_64-w64-mingw32 or i686-w64-mingw32), built once per machine from the
# sources that Debian's googletest package installs in /usr/src/googletest.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/cache.sh"

triple=${1:?usage: googletest.sh TRIPLE}
source_dir=/usr/src/googletest
options=(-DBUILD_SHARED_LIBS=OFF -DCMAKE_BUILD_TYPE=Release -Dgtest_disable_pthreads=OFF)
version=$(dpkg-query -W -f='${Version}' googletest)

build() {
  local out=$1 work
  work=$(mktemp -d)
  cmake -S "$source_dir" -B "$work" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/toolchain-mingw-${triple%%-*}.cmake" \
    -DCMAKE_INSTALL_PREFIX="$out" "${options[@]}" >/dev/null
  cmake --build "$work" -j "${NORVA_JOBS:-2}" >/dev/null
  cmake --install "$work" >/dev/null
  printf 'googletest %s for %s\n' "$version" "$triple" >"$out/SOURCE"
  rm -rf "$work"
}

norva_cached "googletest-${triple%%-*}" "$version" "$(norva_options_hash "$triple" "$0" "${options[@]}")" build
