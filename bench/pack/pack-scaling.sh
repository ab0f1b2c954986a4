#!/usr/bin/env bash
# Packing on every core: makes a deterministic tree (50 MiB of text, binary
# and incompressible data in 120 files unless told otherwise; sizes from half
# the mean to one and a half times it, or with SPREAD=log from 256 bytes to
# 4 MiB, where the largest file alone takes a tenth of one job's time), then runs
# setup-pack create and extract of a per-entry pack with each number of jobs
# and prints a row per number: wall and processor time, speed-up over one
# job, that speed-up per job, and peak memory (of the run with the median
# wall time, out of RUNS). Each pack must equal the one of one job byte for
# byte, each tree the tree of one job. Last it times every entry's work
# alone, as a worker does it: the longest is a floor that no number of jobs
# can go below; and N copies of a single-threaded xz at once, the ceiling
# that the machine itself sets on N jobs' speed.
#
#   pack-scaling.sh [WORKDIR] [MIB] [FILES]
#
# JOBS (environment): the numbers of jobs, default "1 2 4 8 12 14 15" cut at
# the processors online. RUNS: runs per row, default 3. The load column is
# the load average when the row began: other work makes the rows slower.
#
# WORKDIR (default: a fresh temporary folder) must have room for about four
# times the tree; it is removed afterwards unless KEEP=1.
set -euo pipefail

source "$(dirname "$(readlink -f "$0")")/pack-bench-common.sh"
bench_setup pack-scaling "${1:-}"
mib=${2:-50}
files=${3:-120}
runs=${RUNS:-3}
cores=$(nproc)
if [ -z "${JOBS:-}" ]; then
  JOBS=""
  for n in 1 2 4 8 12 14 15; do
    [ "$n" -le "$cores" ] && JOBS="$JOBS $n"
  done
fi

# What a row's runs are and how one is checked against the first of one job.
create_run() {
  rm -f "$work/new.pack"
  timed "$tool" create "$work/new.pack" "$work/tree" --jobs "$1"
}
create_keep() { mv "$work/new.pack" "$work/one.pack"; }
create_same() { cmp -s "$work/new.pack" "$work/one.pack"; }
# Names, kinds, modes, times and sizes below the folder, then the contents.
listing() {
  (cd "$1" && find . -mindepth 1 -printf '%y %m %T@ %s %p\n' | LC_ALL=C sort && find . -type f -exec cksum {} + | LC_ALL=C sort -k3)
}
extract_run() {
  rm -rf "$work/out"
  timed "$tool" extract "$work/one.pack" "$work/out" --jobs "$1"
}
extract_keep() { listing "$work/out" >"$work/one.txt"; }
extract_same() { listing "$work/out" | cmp -s - "$work/one.txt"; }

# series KIND: a row per number of jobs; leaves the median wall time of one
# job in one_wall.
series() {
  local kind=$1 n r load
  printf "%5s %11s %11s %9s %8s %12s %7s\n" jobs wall cpu speed-up per-job "peak RSS" load
  one_wall=""
  for n in $JOBS; do
    load=$(cut -d' ' -f1 /proc/loadavg)
    : >"$work/runs.txt"
    for ((r = 0; r < runs; r++)); do
      "${kind}_run" "$n"
      echo "$wall $cpu $kib" >>"$work/runs.txt"
      if [ "$n" = 1 ] && [ "$r" = 0 ]; then
        "${kind}_keep"
      elif ! "${kind}_same"; then
        echo "pack-scaling: $kind with $n jobs gave another result than with one" >&2
        exit 1
      fi
    done
    sort -n "$work/runs.txt" >"$work/sorted.txt"
    [ -n "$one_wall" ] || one_wall=$(awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }' "$work/sorted.txt")
    awk -v n="$n" -v one="$one_wall" -v load="$load" '
      { wall[NR] = $1; cpu[NR] = $2; kib[NR] = $3 }
      END {
        m = int((NR + 1) / 2)
        speed = one / wall[m]
        printf "%5d %9.2f s %9.2f s %8.2fx %8.2f %8.1f MiB %7s\n", n, wall[m], cpu[m], speed, speed / n, kib[m] / 1024, load
      }' "$work/sorted.txt"
  done
}

echo "== tree: $mib MiB in $files files under $work"
if [ "${SPREAD:-even}" = log ]; then
  "$helper" corpus "$work/tree" "$mib" "$files"
else
  "$helper" corpus "$work/tree" "$mib" "$files" even
fi
bytes=$(find "$work/tree" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
echo "   $(find "$work/tree" -type f | wc -l) files, $bytes bytes; $cores processors; medians of $runs runs"

echo "== setup-pack create, per-entry, level 3"
series create
create_one=$one_wall
echo "== setup-pack extract of that pack"
series extract
extract_one=$one_wall
rm -rf "$work/out"

echo "== each entry alone, one after the other: the longest is the floor for any number of jobs"
"$helper" alone "$work/one.pack" "$work/tree" | while read -r kind longest total name; do
  one=$([ "$kind" = compress ] && echo "$create_one" || echo "$extract_one")
  NAME=$name awk -v k="$kind" -v l="$longest" -v t="$total" -v one="$one" \
    'BEGIN { printf "%-8s longest %.3f s (%s), all %.2f s: at most %.1fx the speed of one job\n", k, l, ENVIRON["NAME"], t, one / l }'
done

# What the machine itself gives: N single-threaded compressions of the
# tree's bytes at once, sharing nothing. On a machine whose processors slow down as more of them work (shared
# virtual processors, one memory bus, clocks that drop under load) even work
# that shares nothing gets less than N times the speed of one.
echo "== the machine's own ceiling: N copies of xz -3 -T1 of the tree at once"
find "$work/tree" -type f -print0 | LC_ALL=C sort -z | xargs -0 cat >"$work/all.bytes"
printf "%5s %11s %9s %8s\n" copies wall speed-up per-copy
ceiling_one=""
for n in $JOBS; do
  start=$(date +%s.%N)
  for ((c = 0; c < n; c++)); do
    xz -3 -T1 -c "$work/all.bytes" >/dev/null &
  done
  wait
  end=$(date +%s.%N)
  awk -v n="$n" -v s="$start" -v e="$end" -v one="${ceiling_one:-0}" 'BEGIN {
    wall = e - s; if (one == 0) one = wall
    printf "%5d %9.2f s %8.2fx %8.2f\n", n, wall, n * one / wall, one / wall }'
  [ -n "$ceiling_one" ] || ceiling_one=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
done
