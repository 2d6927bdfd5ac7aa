#!/usr/bin/env bash
# minimise.sh GENERATOR REPLAY WINDOWS_BUILD WORKDIR "CASE LINE"
# Shrinks a case that differs between the system's GDI and our layer: each round records every
# case one step smaller (one command fewer, or a box side moved in; one Wine process per round),
# replays them through our layer and keeps the first that still differs, until none does.
# Prints the smallest case; its recording is left in WORKDIR/smallest/ under the case's name,
# ready for tests/reference/ (rename the case and its files to say what it shows).
set -euo pipefail
[ $# -eq 5 ] || { echo "usage: $0 GENERATOR REPLAY WINDOWS_BUILD WORKDIR \"CASE LINE\"" >&2; exit 2; }
generator=$(realpath "$1") replay=$(realpath "$2") windows=$(realpath "$3") work=$4 line=$5
name=${line%% *}
mkdir -p "$work"
cd "$work"

differing() {  # the names of the cases of $1 that differ, recorded into $2
  rm -rf "$2" && mkdir "$2"
  "$windows/wine-run" "$windows/tests/tools/gdi-replay.exe" --record "$1" "$2" >/dev/null
  "$replay" "$1" "$2" | awk -F': ' '$2 ~ /^differs/ { print $1 }' || true
}

echo "$line" >current.txt
[ -n "$(differing current.txt smallest)" ] || { echo "$name: does not differ" >&2; exit 1; }
while :; do
  "$generator" shrink <current.txt >candidates.txt
  [ -s candidates.txt ] || break
  first=$(differing candidates.txt round | head -n 1)
  [ -n "$first" ] || break
  # The kept case takes the original name again.
  grep -m1 "^$first " candidates.txt | sed "s/^$first /$name /" >current.txt
done
differing current.txt smallest >/dev/null
cat current.txt
