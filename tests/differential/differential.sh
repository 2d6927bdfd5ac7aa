#!/usr/bin/env bash
# differential.sh GENERATOR REPLAY WINDOWS_BUILD WORKDIR FIGURES TEXTS [SEED [KNOWN]]
# Generates FIGURES figure cases and TEXTS text cases from SEED (default 1), records them from the
# system's GDI with WINDOWS_BUILD's recorder under Wine (one process for the whole batch), replays
# them through our layer with REPLAY and compares. Prints one line per differing case (its name
# holds its seed), the figures per figure kind and pen width of the one-figure cases, and
# "N passed, M failed". Everything lands in WORKDIR.
# Without KNOWN it fails if any case differs. KNOWN names the file listing the cases known to
# differ still: then it fails if any other case differs (a regression) or a listed one matches
# (take it off the list); MAGNIFIER_UPDATE_KNOWN=1 rewrites the list from this run. In cases the
# replay calls unsettled the pictures are compared outside the pixels the system takes from
# memory no call defined: the rows it may paint from stale memory, the pixels where a HALFTONE
# blit samples past the part of its source.
set -euo pipefail
[ $# -ge 6 ] || { echo "usage: $0 GENERATOR REPLAY WINDOWS_BUILD WORKDIR FIGURES TEXTS [SEED]" >&2; exit 2; }
generator=$(realpath "$1") replay=$(realpath "$2") windows=$(realpath "$3") work=$4
figures=$5 texts=$6 seed=${7:-1} known=${8:+$(realpath "$8")}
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

# Glyph pixels (the two sides' font rasterisers) are reported, not judged.
awk '/^txt_[0-9]+: / { ++n; if ($0 ~ /: match$/ || $0 ~ / 0 pixels differ$/) ++same }
  END { if (n) printf "text pictures: %d of %d the same to the pixel (glyphs not judged)\n", same, n }
' replay.out
unsettled=$(grep '^unsettled ' replay.out | awk '{print $2}' | sort -u | grep -c . || true)
[ "$unsettled" -eq 0 ] ||
  echo "$unsettled cases unsettled (pixels the system takes from memory no call defined not compared)"
all=$(grep -c . cases.txt)
failed=$(grep -c . differing.out || true)
echo "$((all - failed)) passed, $failed failed"
[ -n "$known" ] || [ "$failed" -eq 0 ]
[ -n "$known" ] || exit 0
cut -d: -f1 differing.out | LC_ALL=C sort >differing.names
[ "${MAGNIFIER_UPDATE_KNOWN:-}" = 1 ] && cp differing.names "$known"
new=$(LC_ALL=C comm -13 "$known" differing.names | tr '\n' ' ')
fixed=$(LC_ALL=C comm -23 "$known" differing.names | tr '\n' ' ')
[ -z "$new" ] || echo "differ, and are not known to: $new"
[ -z "$fixed" ] || echo "match now (take them off $known): $fixed"
[ -z "$new$fixed" ]
