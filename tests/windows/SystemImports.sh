# Sourced by the Windows tests: whether a program imports system DLLs only.

# Every import must be one of the system's own DLLs (in Wine's system32) or
# an API set, which Windows 10 and Wine resolve by name without a file: a
# MinGW runtime or Qt DLL (libgcc_s_seh-1, libwinpthread-1, libstdc++-6,
# Qt6*) would have to be shipped beside the program. Prints the imports;
# on a stray one, names it on stderr and answers false.
system_imports_only() {  # program.exe system32-folder
  local dll imports
  imports=$(LC_ALL=C x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\tDLL Name: //p')
  [ -n "$imports" ] || { echo "$1 imports nothing?" >&2; return 1; }
  while read -r dll; do
    case "${dll,,}" in api-ms-win-*|ext-ms-win-*) continue ;; esac
    [ -n "$(find "$2" -maxdepth 1 -iname "$dll" -print -quit)" ] \
      || { echo "$1 imports $dll, which is no system DLL" >&2; return 1; }
  done <<<"$imports"
  echo $imports
}
