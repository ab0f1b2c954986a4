#!/usr/bin/env bash
# Builds Qt for x86_64 Windows from Debian's qt6-base source package, once per
# machine, and prints the installed prefix (the one line on standard output).
#
#   tools/windows/build-qt.sh
#
# Static Qt (Widgets, the Windows platform plugin and the Windows styles
# linked into the program), the static MinGW runtime, optimised for size,
# without the modules the setup program does not use. The source is the
# version of the host's Qt tools (qt6-base-dev-tools), whose moc, rcc and uic
# the cross build runs, so the two always match.
#
# The prefix is ${NORVA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/norva-setup}/
# qt6-base-<version>-<hash of the options, toolchain and compiler>; a prefix
# already there is reused at once, without the network. A build runs under a
# temporary name beside it (what a killed build leaves is removed by the next
# one) and is renamed into place only when installed whole, so no prefix ever
# looks finished that is not; a second caller waits for the first one's lock.
# NORVA_JOBS caps the compile jobs (default: the processors, at most 6).
# The build's log stays in the prefix as norva-build.log (a failed build's
# beside it, as <name>.failed.log).
# Exit code 0 with the prefix in place, else 1 (the log's end on stderr).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
toolchain="$root/cmake/toolchain-mingw-x86_64.cmake"
compiler=x86_64-w64-mingw32-g++-posix

version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev-tools 2>/dev/null) || version=
if [ -z "$version" ]; then
  echo "build-qt: qt6-base-dev-tools is not installed (tools/install-deps.sh installs it)" >&2
  exit 1
fi
command -v "$compiler" >/dev/null || { echo "build-qt: $compiler not found (g++-mingw-w64-x86-64-posix)" >&2; exit 1; }

options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DBUILD_SHARED_LIBS=OFF
  -DFEATURE_static_runtime=ON
  -DFEATURE_optimize_size=ON
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DFEATURE_testlib=OFF -DFEATURE_freetype=OFF -DFEATURE_zstd=OFF
  -DFEATURE_androiddeployqt=OFF
  # Debian's tarball lacks src/3rdparty/wintab.
  -DFEATURE_tabletevent=OFF
  # Everything from Qt's own copies: MinGW has none of these.
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_libb2=OFF
  -DFEATURE_system_textmarkdownreader=OFF
  # direct2d stays on: 6.4 compiles QWindowsDirectWriteFontDatabase only with
  # it, yet uses that class whenever directwrite3 is on, and fails to link.
)
hash=$( { printf '%s\n' "${options[@]}"; cat "$toolchain"; "$compiler" -dumpfullversion; } \
  | sed "s|$root|<root>|g" | sha256sum | cut -c1-12)
parent=${NORVA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/norva-setup}
name="qt6-base-${version//[:~]/_}-$hash"
prefix="$parent/$name"
finished() { [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ] && [ -f "$prefix/norva-build.log" ]; }

if finished; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$parent"
exec 9>"$parent/$name.lock"
flock 9
if finished; then   # another caller built it while this one waited
  echo "$prefix"
  exit 0
fi
jobs=${NORVA_JOBS:-$(nproc)}
case "$jobs" in ''|*[!0-9]*|0*) echo "build-qt: NORVA_JOBS must be a number from 1" >&2; exit 1 ;; esac
[ -z "${NORVA_JOBS:-}" ] && [ "$jobs" -gt 6 ] && jobs=6
start=$SECONDS
echo "build-qt: Qt $version for Windows into $prefix ($jobs jobs)" >&2
rm -rf "$parent/.$name."* "$prefix" "$parent/$name.failed.log"
work=$(mktemp -d "$parent/.$name.XXXXXX")
trap 'rm -rf "$work"' EXIT
log="$work/build.log"
fail() {
  cp "$log" "$parent/$name.failed.log"
  echo "build-qt: $1 failed; the log's end (all of it in $parent/$name.failed.log):" >&2
  tail -n 80 "$log" >&2
  exit 1
}
source=$("$here/fetch-debian-source.sh" qt6-base "$version" "$work/source" 2>>"$log") || fail "fetching the source"
{ echo "build-qt: options:"; printf '  %s\n' "${options[@]}"; } >>"$log"
cmake -S "$source" -B "$work/build" "${options[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" >>"$log" 2>&1 \
  || fail "configuring"
echo "build-qt: configured after $((SECONDS - start)) s; compiling" >&2
cmake --build "$work/build" -j "$jobs" >>"$log" 2>&1 || fail "compiling"
DESTDIR="$work/stage" cmake --install "$work/build" >>"$log" 2>&1 || fail "installing"
echo "build-qt: built in $((SECONDS - start)) s with $jobs jobs" >>"$log"
cp "$log" "$work/stage$prefix/norva-build.log"
mv -T "$work/stage$prefix" "$prefix"
echo "build-qt: Qt for Windows ready after $((SECONDS - start)) s" >&2
echo "$prefix"
