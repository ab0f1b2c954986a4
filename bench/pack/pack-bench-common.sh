# Sourced by the pack benchmarks: the tools beside the script, the work
# folder, timing of one run.

# bench_setup NAME WORKDIR [TOOL...]: sets tool and helper (setup-pack and
# pack-bench-helper beside the script) and work (WORKDIR, or a fresh
# temporary folder named after NAME), checks that they and the other tools
# are there, and removes the work folder on exit unless KEEP=1.
bench_setup() {
  local name=$1 dir=$2 needed
  shift 2
  local bin
  bin=$(dirname "$(readlink -f "$0")")
  tool=$bin/setup-pack
  helper=$bin/pack-bench-helper
  work=${dir:-$(mktemp -d "${TMPDIR:-/tmp}/$name-XXXXXX")}
  for needed in "$tool" "$helper" /usr/bin/time "$@"; do
    command -v "$needed" >/dev/null || { echo "$name: $needed is missing" >&2; exit 1; }
  done
  mkdir -p "$work"
  [ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
}

# timed COMMAND...: runs the command after a sync, its output thrown away;
# sets wall, cpu (user + system, which a busy machine disturbs less) and kib
# (peak RSS).
timed() {
  sync
  /usr/bin/time -f "%e %U %S %M" -o "$work/time.txt" "$@" >/dev/null
  local user system
  read -r wall user system kib <"$work/time.txt"
  cpu=$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')
}
