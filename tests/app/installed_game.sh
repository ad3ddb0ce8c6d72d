#!/usr/bin/env bash
# Installs the game into a fresh prefix and plays it from a folder outside the build and source trees: the
# installed game must find the content installed beside it, and its desktop entry and icon must be in place.
# Usage: installed_game.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install: $(cat "$work/install.log")"
game="$prefix/bin/rotorcity"
desktop="$prefix/share/applications/rotorcity.desktop"
icon="$prefix/share/icons/hicolor/256x256/apps/rotorcity.png"
for file in "$game" "$prefix/share/rotorcity/assets/Scenes/BuildList.json" "$desktop" "$icon"; do
    [ -f "$file" ] || fail "not installed: ${file#"$prefix/"}"
done

grep -qx "Exec=rotorcity" "$desktop" || fail "the desktop entry does not start rotorcity"
grep -qx "Icon=rotorcity" "$desktop" || fail "the desktop entry does not name the installed icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate refuses the desktop entry"
fi
# A PNG's header holds its width and height as big-endian words at bytes 16 and 20.
size="$(python3 -c 'import struct,sys; h=open(sys.argv[1],"rb").read(24); print(h[:8]==b"\x89PNG\r\n\x1a\n" and "%dx%d" % struct.unpack(">II", h[16:24]))' "$icon")"
[ "$size" = "256x256" ] || fail "the icon is not a 256x256 PNG ($size)"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
run() {
    ROTORCITY_DATA_DIR="$work/data" "$game" --headless --max-time 1 >"$work/out" 2>"$work/err"
}
run || fail "the installed game exited with $?: $(cat "$work/err")"
grep -qi "error" "$work/err" && fail "the installed game logged errors: $(cat "$work/err")"

# It reads the installed content, not the source tree's: a broken installed build list is what it reports.
echo "not a build list" >"$prefix/share/rotorcity/assets/Scenes/BuildList.json"
run || true
grep -q "BuildList.json" "$work/err" || fail "the installed game did not read its own content: $(cat "$work/err")"
echo "the installed game runs from $PWD with its own content"
