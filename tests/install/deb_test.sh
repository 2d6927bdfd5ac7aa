#!/usr/bin/env bash
# Builds the Debian package and checks its control data and contents: the program, its man page,
# desktop entry and icons, a Depends line that names the package of every shared library the
# program links and the readout's font, and no error from lintian.
#   deb_test.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1 work=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one .deb in $work"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = magnifier ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Section)" = utils ] || fail "Section is '$(field Section)'"
depends=$(field Depends)
[ -n "$depends" ] || fail "no Depends line"
# Package names of the Depends line, without versions.
names=" $(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | tr '\n' ' ') "

for pkg in libxcb1 libfreetype6 libc6 fonts-dejavu-core; do
  [[ $names == *" $pkg "* ]] || fail "Depends '$depends' lacks $pkg"
done
# Every library the binary needs must come from a package the Depends line names. dpkg knows a
# file by the path its package ships, which on a merged /usr may differ from the loader's.
owner_of() {
  local p
  for p in "$1" "$(readlink -f "$1")" "/usr$1" "${1#/usr}"; do
    dpkg -S "$p" 2>/dev/null | sed -n '1s/[:,].*//p' | grep . && return 0
  done
  return 1
}
binary=$build/app/magnifier
libraries=$(ldd "$binary")
while read -r soname; do
  path=$(awk -v s="$soname" '$1 == s {print $3}' <<<"$libraries")
  owner=$(owner_of "$path") || fail "no Debian package owns $soname ($path)"
  [[ $names == *" $owner "* ]] || fail "Depends '$depends' lacks $owner (for $soname)"
done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/magnifier ./usr/share/man/man1/magnifier.1.gz \
            ./usr/share/doc/magnifier/copyright ./usr/share/doc/magnifier/changelog.gz \
            ./usr/share/applications/magnifier.desktop \
            ./usr/share/icons/hicolor/16x16/apps/magnifier.png \
            ./usr/share/icons/hicolor/64x64/apps/magnifier.png \
            ./usr/share/icons/hicolor/scalable/apps/magnifier.svg; do
  grep -qxF "$path" <<<"$contents" || fail "package lacks $path"
done
# Errors only: warnings and notes are advice.
lintian_out=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -v '^running with root' || true)
grep -q '^E:' <<<"$lintian_out" && fail "lintian: $lintian_out"
echo "package OK: $deb"
echo "Depends: $depends"
