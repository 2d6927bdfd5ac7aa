#!/usr/bin/env bash
# differential.sh GENERATOR REPLAY WINDOWS_BUILD WORKDIR FIGURES TEXTS [SEED]
# Generates FIGURES figure cases and TEXTS text cases from SEED (default 1), records them from the
# system's GDI with WINDOWS_BUILD's recorder under Wine (one process for the whole batch), replays
# them through our layer with REPLAY and compares. Prints one line per differing case (its name
# holds its seed), the figures per figure kind and pen width of the one-figure cases, and
# "N passed, M failed"; fails if any case differs. Everything lands in WORKDIR.
set -euo pipefail
[ $# -ge 6 ] || { echo "usage: $0 GENERATOR REPLAY WINDOWS_BUILD WORKDIR FIGURES TEXTS [SEED]" >&2; exit 2; }
generator=$(realpath "$1") replay=$(realpath "$2") windows=$(realpath "$3") work=$4
figures=$5 texts=$6 seed=${7:-1}
# The same TrueType file on both sides: loaded privately by the recorder, found by its family
# name by our layer.
font_file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
font_family="DejaVu Sans"

mkdir -p "$work"
cd "$work"
rm -rf recorded ./*.actual.ppm ./*.expected.ppm ./*.diff.ppm
mkdir recorded
{
  "$generator" figures "$seed" "$figures"
  "$generator" text "$seed" "$texts" "$font_file" "$font_family"
} >cases.txt
if ! "$windows/wine-run" "$windows/tests/tools/gdi-replay.exe" --record cases.txt recorded \
  >record.out 2>&1; then
  echo "the recorder failed:" >&2
  tail -n 20 record.out >&2
  exit 1
fi
"$replay" cases.txt recorded >replay.out || true

# A case passes when its log matches and so does its picture, or when only glyph pixels differ;
# a case the replay did not report differs too.
awk '
  FNR == NR {
    if ($0 ~ /^(fig|txt)_[0-9]+: /) {
      name = substr($1, 1, length($1) - 1)
      if ($0 ~ /: match$/ || $0 ~ /: log match/) ok[name] = 1; else line[name] = $0
    }
    next
  }
  !($1 in ok) { print ($1 in line) ? line[$1] : $1 ": no result from the replay" }
' replay.out cases.txt >differing.out
cat differing.out

# Figures per kind and pen of the cases that draw one figure and nothing else.
awk -v results=replay.out '
  BEGIN {
    while ((getline line < results) > 0) {
      if (line !~ /^fig_[0-9]+: /) continue
      split(line, w, ":")
      ok[w[1]] = (line ~ /: match$/)
    }
  }
  /^fig_/ {
    n = split($0, cmds, " ; ")
    kind = ""; figures = 0; pen = "0"; other = 0
    for (i = 2; i <= n; ++i) {
      split(cmds[i], a, " ")
      if (a[1] ~ /^(Rectangle|Ellipse|RoundRect|Pie|Chord|Arc|InvertRect)$/) { kind = a[1]; ++figures }
      else if (a[1] == "pen") pen = a[2] == 5 ? "null" : (a[3] <= 1 ? "0-1" : (a[3] <= 16 ? "2-16" : "huge"))
      else if (a[1] !~ /^(bkmode|bkcolor|brush)$/) other = 1
    }
    if (figures != 1 || other || !($1 in ok)) next
    if (kind == "InvertRect") pen = "-"
    key = sprintf("%-10s pen %-4s", kind, pen)
    total[key]++; passed[key] += ok[$1]
  }
  END {
    for (k in total) printf "  %s %5d of %5d match\n", k, passed[k], total[k] | "sort"
  }
' cases.txt

all=$(grep -c . cases.txt)
failed=$(grep -c . differing.out || true)
echo "$((all - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
