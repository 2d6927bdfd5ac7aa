#!/usr/bin/env bash
# The program imports only DLLs that every Windows has: no compiler runtime to ship beside it.
#   imports_test.sh OBJDUMP PROGRAM.exe
set -euo pipefail
objdump=$1 program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort)
echo "imports:" $dlls
for needed in kernel32.dll user32.dll gdi32.dll; do
  grep -qx "$needed" <<<"$dlls" || fail "does not import $needed: is this the import table?"
done
while read -r dll; do
  case $dll in
    kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll|winmm.dll|advapi32.dll) ;;
    *) fail "imports $dll, which Windows does not have by itself" ;;
  esac
done <<<"$dlls"
