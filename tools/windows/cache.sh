# Sourced by the dependency scripts: a per-machine cache of libraries built
# for Windows, outside the clone.
#
# Each library lands in $NORVA_CACHE_DIR (by default
# ${XDG_CACHE_HOME:-$HOME/.cache}/norva-setup) as <name>-<source version>-<options hash>/,
# where the hash covers the compiler, the options and the script that built it.
# A build goes to a temporary folder that is renamed into place only when it
# is complete, so a killed build never looks finished.

norva_cache_root() {
  echo "${NORVA_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/norva-setup}"
}

# norva_options_hash TRIPLE SCRIPT OPTIONS...: 12 hex digits over what decides the build.
norva_options_hash() {
  local triple=$1 script=$2
  shift 2
  {
    echo "$triple"
    "$triple-gcc-posix" --version | head -n 1
    cat "$script" "${BASH_SOURCE[0]}"
    printf '%s\n' "$@"
  } | sha256sum | cut -c1-12
}

# norva_cached NAME VERSION HASH BUILDER: prints the cache folder, running
# "BUILDER <folder>" first when it is not there yet.
norva_cached() {
  local name=$1 version=$2 hash=$3 builder=$4
  local root final staging
  root=$(norva_cache_root)
  final="$root/$name-$version-$hash"
  if [ -d "$final" ]; then
    echo "$final"
    return 0
  fi
  mkdir -p "$root"
  staging=$(mktemp -d "$root/.$name-$version-$hash.XXXXXX")
  # shellcheck disable=SC2064
  trap "rm -rf '$staging'" EXIT
  "$builder" "$staging" >&2
  # Another build of the same folder may have finished first: either is whole.
  if ! mv -T "$staging" "$final" 2>/dev/null; then
    rm -rf "$staging"
    [ -d "$final" ] || return 1
  fi
  trap - EXIT
  echo "$final"
}
