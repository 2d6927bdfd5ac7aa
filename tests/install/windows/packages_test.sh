#!/usr/bin/env bash
# Builds the ZIP and the installer and checks them: the ZIP holds the program, README and licence;
# the installer, run silently under Wine as a plain user, puts the program in the user's programs
# folder with a Start-menu entry and an uninstall entry, the installed program answers --version,
# and the silent uninstaller takes all of it away again.
#   packages_test.sh BUILD_DIR WORK_DIR VERSION
set -euo pipefail
build=$1 work=$2 version=$3
wine_run=$build/wine-run
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cpack -G "ZIP;NSIS" --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
name=magnifier-$version-win64
listing=$(unzip -Z1 "$work/$name.zip")
for file in magnifier.exe README.md LICENSE; do
  grep -qx "$name/$file" <<<"$listing" || fail "the ZIP lacks $file: $listing"
done
installer=$work/$name.exe
[ -f "$installer" ] || fail "no installer $installer"

# Where Wine keeps the user's folders, in the prefix wine-run uses.
user_dir=${MAGNIFIER_WINE_PREFIX:-$build/wine-prefix}/drive_c/users/$(id -un)
installed=$user_dir/AppData/Local/Programs/Magnifier
entry="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Magnifier.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Magnifier'
# What an earlier, interrupted run may have left.
rm -rf "$installed" "$entry"
"$wine_run" reg delete "$key" /f >/dev/null 2>&1 || true

"$wine_run" "$installer" /S || fail "the installer failed"
for file in magnifier.exe README.md LICENSE Uninstall.exe; do
  [ -f "$installed/$file" ] || fail "not installed: $installed/$file"
done
[ -f "$entry" ] || fail "no Start-menu entry $entry"
# The entry starts the installed program and takes its icon from it.
[ "$(grep -ac 'magnifier.exe' "$entry")" -ge 1 ] || fail "the Start-menu entry does not name magnifier.exe"
"$wine_run" reg query "$key" /v DisplayVersion | grep -q "$version" \
  || fail "no uninstall entry of version $version"
answer=$("$wine_run" "$installed/magnifier.exe" --version)
[ "$answer" = "magnifier $version" ] || fail "the installed program says '$answer'"

# The uninstaller runs from a copy of itself and returns at once: wait for it to finish.
"$wine_run" "$installed/Uninstall.exe" /S || fail "the uninstaller failed"
for _ in $(seq 300); do
  [ -e "$installed" ] || [ -e "$entry" ] || break
  sleep 0.1
done
[ ! -e "$installed" ] || fail "left behind: $(find "$installed")"
[ ! -e "$entry" ] || fail "the Start-menu entry is still there"
if "$wine_run" reg query "$key" >/dev/null 2>&1; then fail "the uninstall entry is still there"; fi
echo "ZIP and installer checked"
