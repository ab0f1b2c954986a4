#!/usr/bin/env bash
# Builds everything and runs every test, in stages:
#   build      the whole program and its suite (with the wizard's screenshots
#              in build/gallery/wizard/ and the real setup program driven
#              through a full installation in an X server, build/gallery/wizard-x11/)
#   sanitize   the Qt-free core's suite under AddressSanitizer and
#              UndefinedBehaviorSanitizer, and in the same build the fuzz
#              targets, each for a short fixed time
#   tsan       the pack tests (worker threads) under ThreadSanitizer
#   release    the programs as a distribution builds them (Release, warnings
#              not errors), so that such a build keeps working
#   gallery    the widget gallery, offscreen
#   windows    tools/windows/check.sh: Qt for Windows (built once per machine
#              into a cache outside the clone by tools/windows/build-qt.sh: 20
#              to 26 minutes on two cores when the cache is cold), the x86_64
#              build with setup.exe's wizard and its tests under Wine (the
#              wizard walked in real windows, build-win64/gallery/wizard-wine/),
#              the i686 build
#   windows-qt a small static Qt program against the same Qt, run under Wine
# Each stage prints its wall-clock and processor time at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=$(nproc)
TIMEFORMAT="-- %R s wall, %U s user, %S s sys"

"$root/tools/install-deps.sh"

stage_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVA_TESTS=ON -DNORVA_WERROR=ON >/dev/null
  cmake --build build -j "$jobs"
  QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$jobs"
}

stage_sanitize() {
  CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNORVA_FUZZ=ON -DNORVA_WERROR=ON >/dev/null
  cmake --build build-sanitize -j "$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
  # The fuzz targets, as many side by side as there are processors.
  local seconds=${NORVA_FUZZ_SECONDS:-60} target failed=0
  local -a running=()
  for target in build-sanitize/bin/fuzz-*; do
    [ -x "$target" ] || continue
    fuzz_one "$target" "$seconds" &
    running+=($!)
    if [ ${#running[@]} -ge "$jobs" ]; then
      wait "${running[0]}" || failed=1
      running=("${running[@]:1}")
    fi
  done
  for pid in "${running[@]}"; do wait "$pid" || failed=1; done
  return $failed
}

fuzz_one() {
  local target=$1 seconds=$2 name corpus seeds
  name=$(basename "$target")
  corpus="build-sanitize/corpus/$name"
  seeds="tests/fuzz/${name#fuzz-}/seeds"
  mkdir -p "$corpus"
  echo "-- $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=0 "$corpus" $( [ -d "$seeds" ] && echo "$seeds" ) \
    >"build-sanitize/$name.log" 2>&1 || { echo "-- $name failed:"; tail -n 60 "build-sanitize/$name.log"; return 1; }
}

stage_tsan() {
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVA_CORE_ONLY=ON -DNORVA_TSAN=ON -DNORVA_WERROR=ON >/dev/null
  cmake --build build-tsan -j "$jobs" --target pack_tests tool_tests setup-pack
  TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" build-tsan/bin/pack_tests --gtest_brief=1
  # ThreadSanitizer holds a signal back until the thread calls into an
  # intercepted function, which the encoder does not for long: the interrupt
  # test is about the tool, not about threads, and runs in the other builds.
  TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" build-tsan/bin/tool_tests --gtest_brief=1 \
    --gtest_filter='SetupPack*:-SetupPack.CreateRemovesItsPackWhenInterrupted'
}

stage_release() {
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DNORVA_TESTS=OFF >/dev/null
  cmake --build build-release -j "$jobs" --target setup setup-pack
}

stage_gallery() {
  QT_QPA_PLATFORM=offscreen build/bin/ui-gallery --screenshots build/gallery
}

stage_windows() {
  tools/windows/check.sh
}

stage_windows-qt() {
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" tests/windows/qt-smoke/QtSmoke.sh build
}

for stage in build sanitize tsan release gallery windows windows-qt; do
  echo "== $stage"
  time "stage_$stage"
done
echo "== all checks passed"
