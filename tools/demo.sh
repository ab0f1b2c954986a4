#!/usr/bin/env bash
# Installs what the build needs, builds the project with its demonstration
# package in build/demo/, then unpacks that package with the setup program
# into a fresh directory and shows what arrived there.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh

build=${NORVA_BUILD_DIR:-build}
echo "== build ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${NORVA_JOBS:-$(nproc)}"

target=$(mktemp -d "${TMPDIR:-/tmp}/norva-demo-XXXXXX")
echo "== $build/demo/setup -e $target"
"$build/demo/setup" -e "$target" || { echo "unpacking failed (exit code $?)" >&2; exit 1; }

echo "== installed files"
(cd "$target" && find . -mindepth 1 | sort | sed 's|^\./||' | while IFS= read -r path; do
  if [ -d "$path" ]; then
    printf '  %10s  %s/\n' "" "$path"
  else
    printf '  %10d  %s\n' "$(stat -c %s "$path")" "$path"
  fi
done)
echo "The package was unpacked into $target"
