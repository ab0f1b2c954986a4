#!/usr/bin/env bash
# Fetches one Debian source package, unpacked with Debian's patches applied.
#
#   tools/windows/fetch-debian-source.sh PACKAGE VERSION DIR
#
# PACKAGE is a source package name (qt6-base, xz-utils), VERSION its exact
# Debian version: take the one the host has installed, so that a Windows build
# matches the host's tools and headers, e.g.
#   dpkg-query -W -f='${source:Version}' qt6-base-dev-tools
# DIR receives the tree as DIR/<package>-<upstream version>; its path is the
# one line printed on standard output (progress goes to standard error).
# A tree already there from an earlier call is reused without the network.
# A version the archive no longer has fails, naming the versions it has (an
# installed package older than the archive's is upgraded with
# apt-get install --only-upgrade).
#
# The machine's apt configuration is left as it is: the deb-src entries are
# made from its own Debian entries (same mirrors, suites, components and keys)
# in a list of this script's, and the package lists fetched for them go to a
# private apt state below DIR, removed afterwards. Needs dpkg-dev (dpkg-source).
# Exit code 0 with the tree in place, else 1 with nothing left under that name.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 PACKAGE VERSION DIR" >&2
  exit 1
fi
package=$1 version=$2 dest=$3
case "$package$version" in
  *[!A-Za-z0-9.+~:-]*|'') echo "fetch-debian-source: bad package or version: $package $version" >&2; exit 1 ;;
esac

upstream=${version#*:}      # no epoch
upstream=${upstream%-*}     # no Debian revision
tree="$dest/$package-$upstream"
stamp="$tree/.fetched-$version"
if [ -f "$stamp" ]; then
  echo "$tree"
  exit 0
fi

mkdir -p "$dest"
work=$(mktemp -d "$dest/.fetch-$package.XXXXXX")
trap 'rm -rf "$work"' EXIT
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?no VERSION_CODENAME in /etc/os-release}")

# deb-src twins of the Debian entries: suites of this release only, so that
# third-party repositories without sources are left out.
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v rel="$codename" '
      function flush() {
        if (stanza != "" && types ~ /(^| )deb( |$)/ && suites ~ ("(^| )" rel "(-updates|-security)?( |$)") && enabled != "no")
          print "Types: deb-src\n" stanza
        stanza = ""; types = ""; suites = ""; enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      {
        key = tolower($1)
        if (key == "types:") { types = substr($0, index($0, ":") + 2); next }
        if (key == "suites:") suites = substr($0, index($0, ":") + 2)
        if (key == "enabled:") enabled = tolower($2)
        stanza = stanza $0 "\n"
      }
      END { flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v rel="$codename" '
      $1 == "deb" {
        suite = ($2 ~ /^\[/) ? "" : $3
        for (i = 2; i <= NF && suite == ""; i++) if ($i ~ /\]$/) suite = $(i + 2)
        if (suite ~ ("^" rel "(-updates|-security)?$")) { $1 = "deb-src"; print }
      }' "$f"
  done
} >"$work/sources.sources"
if ! grep -q . "$work/sources.sources"; then
  echo "fetch-debian-source: no Debian entries for $codename in /etc/apt to make deb-src entries from" >&2
  exit 1
fi
# deb822 and one-line entries need files of their own kinds.
grep -v '^deb-src ' "$work/sources.sources" >"$work/list.sources" || true
grep '^deb-src ' "$work/sources.sources" >"$work/list.list" || true

mkdir -p "$work/state/lists/partial" "$work/cache/archives/partial" "$work/parts" "$work/get"
cp "$work/list.list" "$work/parts/list.list"
cp "$work/list.sources" "$work/parts/list.sources"
# apt downloads as _apt where that user exists.
if id _apt >/dev/null 2>&1; then chown -R _apt "$work/state" "$work/cache" "$work/get" 2>/dev/null || true; fi
chmod 755 "$work"
apt_opts=(
  -o Dir::Etc::SourceList=/dev/null
  -o Dir::Etc::SourceParts="$work/parts"
  -o Dir::State::Lists="$work/state/lists"
  -o Dir::Cache="$work/cache"
  -o APT::Get::Only-Source=true
  -q
)
echo "fetch-debian-source: $package $version" >&2
for attempt in 1 2 3; do
  apt-get "${apt_opts[@]}" update >&2 && break
  [ "$attempt" = 3 ] && { echo "fetch-debian-source: apt-get update failed" >&2; exit 1; }
  sleep 10
done
(cd "$work/get" && apt-get "${apt_opts[@]}" source "$package=$version" >&2) || {
  available=$(apt-cache "${apt_opts[@]}" showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -u | tr '\n' ' ')
  echo "fetch-debian-source: apt-get source $package=$version failed; the archive has: ${available:-no $package}" >&2
  exit 1
}
unpacked="$work/get/$package-$upstream"
[ -d "$unpacked" ] || { echo "fetch-debian-source: no $package-$upstream in what apt-get source unpacked" >&2; exit 1; }
touch "$unpacked/.fetched-$version"
rm -rf "$tree"
mv "$unpacked" "$tree"
echo "$tree"
