#!/usr/bin/env bash
# setup.exe's manifest is well-formed XML and asks for what Windows will
# otherwise never show a mistake in: Windows 10 compatibility, DPI
# awareness, common controls 6 and the highest available execution level.
# The program carries the same manifest.
# Usage: CheckManifest.sh MANIFEST SETUP_EXE
set -euo pipefail
manifest=$1
exe=$2
xmllint --noout "$manifest"
value() { xmllint --xpath "$1" "$manifest"; }
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(value 'string(//*[local-name()="requestedExecutionLevel"]/@level)')" = highestAvailable ] || fail "execution level"
[ "$(value 'string(//*[local-name()="requestedExecutionLevel"]/@uiAccess)')" = false ] || fail "uiAccess"
[ "$(value 'count(//*[local-name()="supportedOS"][@Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"])')" = 1 ] || fail "Windows 10"
[ "$(value 'string(//*[local-name()="dpiAware"])')" = true/pm ] || fail "dpiAware"
[ "$(value 'string(//*[local-name()="dpiAwareness"])')" = PerMonitorV2 ] || fail "dpiAwareness"
controls='//*[local-name()="dependentAssembly"]/*[local-name()="assemblyIdentity"][@name="Microsoft.Windows.Common-Controls"]'
[ "$(value "string($controls/@version)")" = 6.0.0.0 ] || fail "common controls 6"
[ "$(value "string($controls/@publicKeyToken)")" = 6595b64144ccf1df ] || fail "common controls key"
# windres copies the file into the resource as it stands.
strings "$exe" | grep -F "$(grep requestedExecutionLevel "$manifest" | sed "s/^ *//")" >/dev/null || fail "the manifest is not in $exe"
echo "manifest: passed"
