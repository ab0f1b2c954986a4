#!/usr/bin/env bash
# Builds everything and runs every test: the whole suite (with the wizard's
# screenshots in build/gallery/wizard/ and the real setup program driven
# through a full installation in an X server, build/gallery/wizard-x11/), the
# core suite again under AddressSanitizer and UndefinedBehaviorSanitizer, the
# pack tests (worker threads) under ThreadSanitizer, the fuzz targets for a short fixed time, a Release build of the programs, and
# the widget gallery offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)

"$root/tools/install-deps.sh"

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVA_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"

echo "== core tests under ASan and UBSan"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNORVA_CORE_ONLY=ON -DNORVA_SANITIZE=ON -DNORVA_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== pack tests under TSan"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVA_CORE_ONLY=ON -DNORVA_TSAN=ON -DNORVA_WERROR=ON >/dev/null
cmake --build build-tsan -j "$jobs" --target pack_tests tool_tests setup-pack
TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" build-tsan/bin/pack_tests --gtest_brief=1
# ThreadSanitizer holds a signal back until the thread calls into an
# intercepted function, which the encoder does not for long: the interrupt
# test is about the tool, not about threads, and runs in the other builds.
TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" build-tsan/bin/tool_tests --gtest_brief=1 \
  --gtest_filter='SetupPack*:-SetupPack.CreateRemovesItsPackWhenInterrupted'

echo "== fuzz targets"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVA_FUZZ=ON -DNORVA_WERROR=ON >/dev/null
cmake --build build-fuzz -j "$jobs"
fuzz_seconds=${NORVA_FUZZ_SECONDS:-60}
for target in build-fuzz/bin/fuzz-*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build-fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="tests/fuzz/${name#fuzz-}/seeds"
  echo "-- $name for ${fuzz_seconds}s"
  "$target" -max_total_time="$fuzz_seconds" -print_final_stats=0 "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) \
    >"build-fuzz/$name.log" 2>&1 || { tail -n 60 "build-fuzz/$name.log"; exit 1; }
done

# As a distribution builds it (Release, warnings not errors), so that such a build keeps working.
echo "== release build of the programs"
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j "$jobs" --target setup setup-pack

if [ -x build/bin/ui-gallery ]; then
  echo "== widget gallery"
  QT_QPA_PLATFORM=offscreen build/bin/ui-gallery --screenshots build/gallery
fi
"$root/tools/windows/check.sh"
echo "== all checks passed"
