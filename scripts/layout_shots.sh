#!/usr/bin/env bash
# Pictures of the hangar, the flight HUD and the pause menu at every window size the game is made for, taken by
# the headless runner's screenshot action, to look over after a change of a layout:
#   scripts/layout_shots.sh [BUILD_DIR] [OUT_DIR]
# (default build/release and build/layout-shots). Writes hangar-, help-, flight- and pause-<W>x<H>.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
out="$(mkdir -p "${2:-$root/build/layout-shots}" && cd "${2:-$root/build/layout-shots}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# width height phone
for size in "1280 720 false" "1920 1080 false" "2560 1440 false" "1024 768 false" "480 320 true"; do
    read -r w h phone <<<"$size"
    name="${w}x${h}"
    script="$work/$name.jsonl"
    cat >"$script" <<JSON
{"at":0,"screen":[$w,$h]}
{"at":0,"mobile":$phone}
{"at":2.5,"screenshot":"$out/hangar-$name.png"}
{"at":2.6,"set":"HelpPanel.active","value":true}
{"at":2.8,"screenshot":"$out/help-$name.png"}
{"at":2.9,"call":"HelpMenuController.helpExit"}
{"at":3,"call":"GameController.OnButtonFlyNowClicked"}
{"at":8,"screenshot":"$out/flight-$name.png"}
{"at":8.1,"call":"PauseController.PauseGame"}
{"at":8.3,"screenshot":"$out/pause-$name.png"}
{"at":8.4,"quit":true}
JSON
    "$build/app/rotorcity" --headless --data-dir "$work/data-$name" --script "$script" >/dev/null
done
echo "pictures in $out"
