#!/usr/bin/env bash
# setup-pack.exe under Wine: create, list, test and extract give back the
# tree byte for byte, per entry and solid; a damaged pack fails its test;
# and when a Linux setup-pack is given, each side extracts the other's packs
# byte for byte.
# Usage: PackRoundTrip.sh SETUP_PACK_EXE [LINUX_SETUP_PACK]
set -euo pipefail
. "$(dirname "$0")/WineRun.sh"
exe=$1
linux=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
make_tree "$work/tree"

for kind in per-entry solid; do
  flag=$([ "$kind" = solid ] && echo --solid || true)
  pack="$work/$kind-комплект.dat"
  wine "$exe" create "$(win "$pack")" "$(win "$work/tree")" $flag >/dev/null || fail "create $kind"
  wine "$exe" list "$(win "$pack")" >"$work/$kind.list" || fail "list $kind"
  grep -q 'Данные\\Справочник.ini' "$work/$kind.list" || fail "list $kind lacks the Cyrillic name"
  wine "$exe" test "$(win "$pack")" >/dev/null || fail "test $kind"
  wine "$exe" extract "$(win "$pack")" "$(win "$work/out-$kind")" >/dev/null || fail "extract $kind"
  diff -r "$work/tree" "$work/out-$kind" || fail "extracted $kind tree differs"
done

# A byte of the random file's stream flipped: the test names that entry.
cp "$work/per-entry-комплект.dat" "$work/damaged.dat"
offset=$(( $(stat -c %s "$work/damaged.dat") / 2 ))
printf '\xff' | dd of="$work/damaged.dat" bs=1 seek="$offset" conv=notrunc status=none
if wine "$exe" test "$(win "$work/damaged.dat")" >/dev/null 2>"$work/damaged.err"; then
  fail "a damaged pack passed its test"
fi

# A link planted in the target where the pack has a folder: Wine shows a
# Linux symbolic link as a reparse point, which is refused like a junction,
# and nothing lands where it leads. (Wine makes no junctions of its own.)
mkdir -p "$work/planted" "$work/elsewhere"
ln -s "$work/elsewhere" "$work/planted/Bin"
if wine "$exe" extract "$(win "$work/per-entry-комплект.dat")" "$(win "$work/planted")" >/dev/null 2>"$work/planted.err"; then
  fail "extraction went through a planted link"
fi
grep -q 'Bin' "$work/planted.err" || fail "the refusal does not name the linked folder: $(cat "$work/planted.err")"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files landed behind the planted link"

if [ -n "$linux" ]; then
  "$linux" create "$work/linux.dat" "$work/tree" >/dev/null || fail "Linux create"
  wine "$exe" extract "$(win "$work/linux.dat")" "$(win "$work/from-linux")" >/dev/null || fail "extract the Linux pack"
  diff -r "$work/tree" "$work/from-linux" || fail "the Linux pack extracted on Windows differs"
  "$linux" extract "$work/solid-комплект.dat" "$work/from-windows" >/dev/null || fail "Linux extract of the Windows pack"
  diff -r "$work/tree" "$work/from-windows" || fail "the Windows pack extracted on Linux differs"
  cmp <("$linux" list "$work/per-entry-комплект.dat" | cut -c21-) <(wine "$exe" list "$(win "$work/per-entry-комплект.dat")" | tr -d '\r' | cut -c21-) \
    || fail "the two list the same pack differently"
fi
echo "pack round trip: passed"
