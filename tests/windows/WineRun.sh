# Sourced by the Windows test scripts: Windows programs under Wine, with the
# build's prefix and wineserver (WINEPREFIX and WINEDEBUG come from ctest).

# The Windows name of a Linux path, on Wine's drive Z: (the root).
win() {
  local path
  path=$(realpath -m "$1")
  printf 'Z:%s' "${path//\//\\}"
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A tree of the kinds of entry a pack holds: nested and empty folders,
# Cyrillic names, an empty file and a file larger than one decoder block.
make_tree() {
  local root=$1
  mkdir -p "$root/Bin" "$root/Данные/Пусто" "$root/deep/er/est"
  printf 'MZ program stand-in\r\n' >"$root/Bin/Zet.exe"
  printf '[Счета]\r\nОсновной=41\r\n' >"$root/Данные/Справочник.ini"
  : >"$root/deep/er/est/empty.txt"
  head -c 300000 /dev/urandom >"$root/deep/random.bin"
  seq 1 40000 >"$root/deep/er/numbers.txt"
}
