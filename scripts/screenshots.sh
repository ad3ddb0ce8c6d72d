#!/usr/bin/env bash
# Renders the README's pictures with the game's own screenshot action: the headless runner plays
# scripts/screenshots.jsonl on the release build (built by scripts/play.sh), with fresh settings, and writes
# docs/images/hangar.png and docs/images/flight.png. Run it again whenever the hangar or a flight looks different.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p "$root/docs/images"
cd "$root/docs/images"
"$root/scripts/play.sh" --headless --data-dir "$data" --script "$root/scripts/screenshots.jsonl" >/dev/null
ls -l hangar.png flight.png
