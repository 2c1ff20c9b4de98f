#!/usr/bin/env bash
# Checks a Windows program of the cross-build for what a user's Windows and a second build need of
# it: hardened as distributions harden, runnable with only the DLLs every Windows has, and the same
# bytes from any folder on any day.
#
# Usage: pe_check.sh OBJDUMP PROGRAM.exe FOLDER...
#   OBJDUMP   mingw-w64's objdump
#   FOLDER    a folder the build ran in (the sources, the build tree): none may be named inside
# Prints one line per check; the status is 1 if any check fails, 2 on wrong usage.
set -euo pipefail
[ $# -ge 2 ] || {
  echo "usage: $0 OBJDUMP PROGRAM.exe FOLDER..." >&2
  exit 2
}
objdump=$1 program=$2
shift 2

status=0
judge() {  # CHECK OK DETAIL
  if [ "$2" = yes ]; then
    echo "PASS $1"
  else
    echo "FAIL $1 ($3)"
    status=1
  fi
}

headers=$("$objdump" -p "$program")
characteristics=$(sed -n '/^DllCharacteristics/,/^[A-Z]/p' <<<"$headers")
# The PE header's marks: ASLR, with a 64-bit address space to place the image in, and no
# execution of data.
for mark in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
  ok=no
  grep -qw "$mark" <<<"$characteristics" && ok=yes
  judge "DllCharacteristics has $mark" $ok "$(head -n 1 <<<"$characteristics")"
done

stamp=$(sed -n 's/^Time\/Date[[:space:]]*//p' <<<"$headers")
ok=no
[[ $stamp == "Thu Jan  1 00:00:00 1970" ]] && ok=yes
judge "no time stamp in the PE header" $ok "$stamp"

# The compiler's runtime (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll, libssp-0.dll)
# is linked in: a DLL named lib* is one no Windows has.
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
foreign=$(grep -i '^lib' <<<"$dlls" | tr '\n' ' ' || true)
ok=no
[ -n "$dlls" ] && [ -z "$foreign" ] && ok=yes
judge "imports only system DLLs: $(tr '\n' ' ' <<<"$dlls")" $ok "${foreign:-no imports found}"

for folder in "$@"; do
  ok=yes
  grep -qaF "$folder" "$program" && ok=no
  judge "names no build folder $folder" $ok "found inside"
done
exit $status
