#!/usr/bin/env bash
# setup.exe -e under Wine unpacks the demonstration package beside it, with
# its Cyrillic names, into a folder it creates with its parents (exit code
# 0), and answers 1 for an empty target and for a package without its pack;
# setup.exe -s tells a missing answer file on its standard error.
# Usage: SetupExtract.sh SETUP_EXE SETUP_PACK_EXE DEMO_PACKAGE_DIR
set -euo pipefail
. "$(dirname "$0")/WineRun.sh"
setup=$1
pack=$2
demo=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/package" "$work/tree"
cp -r "$demo/common" "$demo/user" "$work/tree/"
cp "$demo/_setup.ini" "$demo/_setup.txt" "$setup" "$work/package/"
wine "$pack" create "$(win "$work/package/_setup.dat")" "$(win "$work/tree")" --solid >/dev/null || fail "packing the demo"

cd "$work/package"
wine setup.exe -e "$(win "$work/new/parents/out")" >"$work/log" 2>&1 || fail "setup.exe -e answered $?: $(cat "$work/log")"
diff -r "$work/tree" "$work/new/parents/out" || fail "the unpacked demo differs"
if wine setup.exe -e "" >/dev/null 2>&1; then fail "an empty target was accepted"; fi
# The window subsystem's program writes to the pipe it was given, in UTF-8.
set +e
wine setup.exe -s "$(win "$work/no-such-answers.ini")" >/dev/null 2>"$work/answers.err"
code=$?
set -e
[ "$code" = 3 ] || fail "a missing answer file answered $code"
grep -q '^Ошибка: ' "$work/answers.err" || fail "no UTF-8 message on the pipe: $(cat "$work/answers.err")"
rm _setup.dat
set +e
wine setup.exe /E "$(win "$work/again")" >/dev/null 2>&1
code=$?
set -e
[ "$code" = 1 ] || fail "a package without its pack answered $code"
echo "setup -e: passed"
