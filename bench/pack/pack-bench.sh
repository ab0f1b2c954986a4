#!/usr/bin/env bash
# Pack benchmark: packs and unpacks a deterministic corpus (about 200 MiB of
# mixed text and binary data in about 2,000 files) with setup-pack on one and
# on JOBS threads and with xz at the same LZMA settings on one thread, and
# prints wall time and peak memory of each; then unpacks 100,000 tiny files
# against tar -x of the same tree; last it reads a pack of a million folder
# entries, whose peak memory shows what an entry costs. The map stream of the
# small files' pack is also decoded by xz alone: the floor for list; and the
# small files are made with their sizes, times and attributes but nothing
# decoded, once as extraction makes them (unnamed, then linked) and once by
# name as tar does: the file system's floor for extracting them.
#
#   pack-bench.sh [WORKDIR] [MIB] [FILES] [SMALL_FILES]
#
# JOBS (environment) defaults to the number of online processors.
#
# WORKDIR (default: a fresh temporary folder) must have room for about three
# times the corpus; it is removed afterwards unless KEEP=1.
set -euo pipefail

source "$(dirname "$(readlink -f "$0")")/pack-bench-common.sh"
bench_setup pack-bench "${1:-}" xz tar
mib=${2:-200}
files=${3:-2000}
small=${4:-100000}
jobs=${JOBS:-$(nproc)}

# A virtual machine whose balloon reports free pages hands freed memory back
# to its host, and the next use of each such page costs a fault on the host
# (about 11 us a page measured here): the page cache of every unpacked tree
# then pays it, one thread's work more than two threads'. Say so, since it
# moves the small-file ratios; holding the reports off needs root:
#   echo 11 >/sys/module/page_reporting/parameters/page_reporting_order
balloon=$(cat /sys/bus/virtio/drivers/virtio_balloon/virtio*/features 2>/dev/null | head -c 6 | tail -c 1)
order=$(cat /sys/module/page_reporting/parameters/page_reporting_order 2>/dev/null || echo 11)
if [ "$balloon" = 1 ] && [ "$order" -le 10 ]; then
  echo "note: this machine hands freed memory back to its host (free page reporting): small-file figures are noisy"
fi

# Level 3 of the pack writer: 8 MiB dictionary, 64 fast bytes, BT4, normal mode.
xz_settings="preset=6,dict=8MiB,nice=64,mf=bt4,mode=normal,lc=3,lp=0,pb=2"

# measure LABEL BYTES COMMAND...: wall time, processor time, throughput over
# processor time, peak RSS.
measure() {
  local label=$1 bytes=$2
  shift 2
  timed "$@"
  awk -v l="$label" -v w="$wall" -v c="$cpu" -v k="$kib" -v b="$bytes" \
    'BEGIN { printf "%-42s %8.2f s wall %8.2f s cpu %7.1f MiB/s %7.1f MiB peak\n", l, w, c, (c > 0 ? b / 1048576 / c : 0), k / 1024 }'
}

echo "== corpus: $mib MiB in $files files under $work"
"$helper" corpus "$work/corpus" "$mib" "$files"
bytes=$(find "$work/corpus" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
find "$work/corpus" -type f | LC_ALL=C sort >"$work/files.txt"
echo "   $(wc -l <"$work/files.txt") files, $bytes bytes"

echo "== packing (level 3)"
measure "setup-pack create (per-entry) --jobs 1" "$bytes" "$tool" create "$work/per-entry.pack" "$work/corpus" --jobs 1
measure "setup-pack create (per-entry) --jobs $jobs" "$bytes" "$tool" create "$work/per-entry-jobs.pack" "$work/corpus" --jobs "$jobs"
cmp "$work/per-entry.pack" "$work/per-entry-jobs.pack" || { echo "pack-bench: the packs of 1 and $jobs jobs differ" >&2; exit 1; }
rm "$work/per-entry-jobs.pack"
measure "xz, one stream per file" "$bytes" \
  bash -c 'xargs -d "\n" xz --format=raw --lzma1='"$xz_settings"' -c <"$1"' _ "$work/files.txt"
measure "setup-pack create --solid" "$bytes" "$tool" create "$work/solid.pack" "$work/corpus" --solid
measure "xz, one stream for all files" "$bytes" \
  bash -c 'xargs -d "\n" cat <"$1" | xz --format=raw --lzma1='"$xz_settings"' -c' _ "$work/files.txt"
echo "   per-entry pack $(stat -c %s "$work/per-entry.pack") bytes, solid pack $(stat -c %s "$work/solid.pack") bytes"

echo "== unpacking"
for kind in per-entry solid; do
  settings=$("$helper" streams "$work/$kind.pack" "$work/$kind-streams")
  rm -rf "$work/out"
  if [ "$kind" = per-entry ]; then
    measure "setup-pack extract ($kind) --jobs $jobs" "$bytes" "$tool" extract "$work/$kind.pack" "$work/out" --jobs "$jobs"
    rm -rf "$work/out"
    sync
    measure "setup-pack extract ($kind) --jobs 1" "$bytes" "$tool" extract "$work/$kind.pack" "$work/out" --jobs 1
  else
    measure "setup-pack extract ($kind)" "$bytes" "$tool" extract "$work/$kind.pack" "$work/out"
  fi
  measure "xz -dc of the same streams ($kind)" "$bytes" \
    bash -c 'cd "$1" && ls | xargs xz --format=raw --lzma1="$2" -dc' _ "$work/$kind-streams" "$settings"
  measure "liblzma in-process, no output ($kind)" "$bytes" "$helper" decode "$work/$kind.pack"
  measure "setup-pack test ($kind)" "$bytes" "$tool" test "$work/$kind.pack"
  cmp <(cd "$work/corpus" && find . -type f -exec cksum {} + | LC_ALL=C sort -k3) \
      <(cd "$work/out" && find . -type f -exec cksum {} + | LC_ALL=C sort -k3) >/dev/null \
    || { echo "pack-bench: extracted tree differs from the corpus" >&2; exit 1; }
  rm -rf "$work/out" "$work/$kind-streams"
done

echo "== $small small files"
rm -rf "$work/corpus"
"$helper" small "$work/small" "$small"
"$tool" create "$work/small.pack" "$work/small" >/dev/null
tar -cf "$work/small.tar" -C "$work/small" .
mkdir "$work/nothing"
"$tool" create "$work/empty.pack" "$work/nothing" >/dev/null
# Each run unpacks into a new folder, so that no run pays for removing the
# tree of the one before.
for run in 1 2 3; do
  measure "tar -x (run $run)" 0 tar -xf "$work/small.tar" -C "$(mktemp -d "$work/tar-XXXXXX")"
  measure "setup-pack extract --jobs $jobs (run $run)" 0 \
    "$tool" extract "$work/small.pack" "$(mktemp -d "$work/out-XXXXXX")" --jobs "$jobs"
  measure "setup-pack extract --jobs 1 (run $run)" 0 \
    "$tool" extract "$work/small.pack" "$(mktemp -d "$work/out-XXXXXX")" --jobs 1
done
measure "files made unnamed + linked, $jobs threads" 0 \
  "$helper" files "$work/small.pack" "$(mktemp -d "$work/floor-XXXXXX")" "$jobs" unnamed
measure "files made by name, $jobs threads" 0 \
  "$helper" files "$work/small.pack" "$(mktemp -d "$work/floor-XXXXXX")" "$jobs" named
measure "setup-pack list ($small files)" 0 "$tool" list "$work/small.pack"
measure "setup-pack list (empty pack: start-up)" 0 "$tool" list "$work/empty.pack"
"$helper" map "$work/small.pack" "$work/map.lzma"
measure "xz -dc of the map stream alone" 0 xz -dc --format=lzma "$work/map.lzma"
rm -rf "$work"/tar-* "$work"/out-* "$work"/floor-* "$work/small"

echo "== memory per entry"
"$helper" folders "$work/folders.pack" 1000000
measure "setup-pack list (1,000,000 folders)" 0 "$tool" list "$work/folders.pack"
measure "setup-pack test (1,000,000 folders)" 0 "$tool" test "$work/folders.pack"
