#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a user gets: a binary that runs from
# there, a man page that formats cleanly, a desktop entry whose program and icon are installed,
# and the icon at each size as a PNG of that size.
#   install_tree_test.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1 work=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
prefix=$work/usr
cmake --install "$build" --prefix "$prefix" >/dev/null

bin=$prefix/bin/magnifier
[ -x "$bin" ] || fail "no executable $bin"
out=$("$bin" --version) || fail "installed binary: --version exited $?"
[[ $out == *"$version"* ]] || fail "--version printed '$out', not the version $version"

man=$prefix/share/man/man1/magnifier.1.gz
[ -f "$man" ] || fail "no man page $man"
warnings=$(zcat "$man" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "man page warnings: $warnings"
text=$(zcat "$man" | groff -man -Tascii -P-c -P-b -P-u 2>/dev/null)
for word in NAME SYNOPSIS DESCRIPTION KEYS "EXIT STATUS" ENVIRONMENT BUGS \
            F10 F11 F12 DISPLAY --help --version; do
  grep -q -- "$word" <<<"$text" || fail "man page lacks '$word'"
done

entry=$prefix/share/applications/magnifier.desktop
[ -f "$entry" ] || fail "no desktop entry $entry"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Type)" = Application ] || fail "desktop entry: Type is not Application"
[ -x "$prefix/bin/$(value Exec | cut -d' ' -f1)" ] || fail "desktop entry: Exec names no installed program"
icon=$(value Icon)

hicolor=$prefix/share/icons/hicolor
for size in 16 32 48 64; do
  png=$hicolor/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no icon $png"
  # PNG signature, then the IHDR chunk: width and height as 32-bit big-endian numbers.
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$png is not a PNG"
  read -r w h < <(od -An -j16 -N8 -tu1 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done
grep -q "<svg" "$hicolor/scalable/apps/$icon.svg" || fail "no scalable icon"
echo "install tree OK"
