#!/usr/bin/env bash
# check-pe-imports.sh OBJDUMP FORMAT FILE [EXPORT...]
# Fails unless FILE is a PE image of FORMAT (pei-i386 or pei-x86-64) that imports
# only from system DLLs and exports every EXPORT by its plain, undecorated name.
set -euo pipefail
objdump=$1 format=$2 file=$3; shift 3
dump=$("$objdump" -p "$file")
grep -q "file format $format" <<<"$dump" || { echo "$file is not $format"; exit 1; }
# DLLs that every Windows installation has.
system='^(kernel32|user32|gdi32|msimg32|comctl32|comdlg32|shell32|shlwapi|ole32|oleaut32|winmm|ws2_32|wsock32|advapi32|msvcrt|ntdll|imm32|uxtheme|version|api-ms-win-[a-z0-9-]+)\.dll$'
status=0
while read -r dll; do
  lower=$(tr '[:upper:]' '[:lower:]' <<<"$dll")
  if ! grep -Eq "$system" <<<"$lower"; then
    echo "$file needs $dll, which is not a system DLL"; status=1
  fi
done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
for name in "$@"; do
  # The export table lists "[ordinal] name"; a decorated name would carry @ or a leading _.
  grep -Eq "^[[:space:]]*\[[[:space:]]*[0-9]+\][[:space:]]+(\+base\[[[:space:]]*[0-9]+\][[:space:]]+[0-9a-f]+[[:space:]]+)?$name\$" <<<"$dump" ||
    { echo "$file does not export $name undecorated"; status=1; }
done
[ $status -eq 0 ] && echo "$file: $format, system imports only, exports ${*:-none checked}"
exit $status
