#!/usr/bin/env bash
# Renders the README's pictures with the game's own screenshot action: the headless runner plays
# scripts/screenshots.jsonl on a release build, with fresh settings, and writes docs/images/hangar.png and
# docs/images/flight.png. Run it again whenever the hangar or the flight looks different.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target rotorcity

data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p "$root/docs/images"
cd "$root/docs/images"
"$build/app/rotorcity" --headless --data-dir "$data" --script "$root/scripts/screenshots.jsonl" >/dev/null
ls -l hangar.png flight.png
