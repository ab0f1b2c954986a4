#!/usr/bin/env bash
# The Windows stage of the test command: the Windows packages, Qt for
# Windows, liblzma and GoogleTest cross-built (once per machine, in the
# cache outside the clone), the x86_64 build with the wizard and its tests
# under Wine (the wizard's walks in X servers of their own, xvfb-run), and
# the i686 build, which compiles and links the core's targets.
#
# Wine runs in a prefix of build-win64/ (wineprefix/), with one wineserver
# kept for the whole run. The round trip with the Linux setup-pack takes
# build/bin/setup-pack, which the first stage of tools/check.sh builds; it is
# built here when missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=${NORVA_JOBS:-$(nproc)}

"$root/tools/install-deps.sh"

echo "== Windows dependencies"
# Qt for the x86_64 build's wizard (20 to 26 minutes on two cores when the
# cache is cold); Qt 6 runs on 64-bit Windows only, so the i686 build has the
# core and setup.exe's modes without a window.
qt=$(tools/windows/build-qt.sh)
prefix64="$qt;$(tools/windows/liblzma.sh x86_64-w64-mingw32);$(tools/windows/googletest.sh x86_64-w64-mingw32)"
prefix32="$(tools/windows/liblzma.sh i686-w64-mingw32);$(tools/windows/googletest.sh i686-w64-mingw32)"

linux_pack="$root/build/bin/setup-pack"
if [ ! -x "$linux_pack" ]; then
  cmake -S . -B build-linux-tools -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVA_CORE_ONLY=ON >/dev/null
  cmake --build build-linux-tools -j "$jobs" --target setup-pack
  linux_pack="$root/build-linux-tools/bin/setup-pack"
fi

# Without debug information, which doubles the time of the cross compiler
# and the static links: the x86_64 build at -O1 for its tests, the i686 one
# at -O2, so that the optimiser's warnings are still errors for Windows.
tests_build=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O1 -DNDEBUG")
link_build=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG")

echo "== Windows x86_64 build"
cmake -S . -B build-win64 -G Ninja "${tests_build[@]}" -DNORVA_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake" -DNORVA_WINDOWS_PREFIX="$prefix64" \
  -DCMAKE_PREFIX_PATH="$qt" \
  -DNORVA_LINUX_SETUP_PACK="$linux_pack" >/dev/null
cmake --build build-win64 -j "$jobs"

echo "== Windows x86_64 tests under Wine"
# The project's quiet prefix (tools/windows/wine-prefix.sh), made once; its
# one wineserver serves every test and goes when the stage ends, whatever
# way it ends.
prefix="$root/build-win64/wineprefix"
# A prefix that an older stage made without the script is made anew.
if [ -d "$prefix" ] && [ ! -f "$prefix/.norva-prefix-ready" ] && [ ! -f "$prefix/.norva-prefix-unfinished" ]; then
  rm -rf "$prefix"
fi
"$root/tools/windows/wine-prefix.sh" "$prefix"
trap '"$root/tools/windows/wine-prefix.sh" --stop "$prefix"' EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all
# The wizard's walks put their screenshots beside the Linux ones.
export NORVA_GALLERY="$root/build/gallery"
# Now and then Wine starts a test program that ends at once without a word
# (0.03 s, no output, under load). The cases that failed run once more, one
# at a time, and are named: a case that fails twice fails the stage.
if ! ctest --test-dir build-win64 --output-on-failure -j "$jobs"; then
  echo "== Windows x86_64 tests: the failed cases once more"
  ctest --test-dir build-win64 --output-on-failure --rerun-failed
fi

echo "== Windows i686 build"
cmake -S . -B build-win32 -G Ninja "${link_build[@]}" -DNORVA_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" -DNORVA_WINDOWS_PREFIX="$prefix32" >/dev/null
cmake --build build-win32 -j "$jobs"
echo "== Windows stage passed"
