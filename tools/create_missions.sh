#!/usr/bin/env bash
# Development command: writes every aircraft's mission series into assets/Resources/Mission with the game's own
# createMissions() (run in the headless game through a script), then orders each series by distance.
# Usage: tools/create_missions.sh [BUILD_DIR] [SEED]. The seed picks the random helipad pairs; the shipped
# series were made with the default.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/release}"
seed="${2:-166}"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
cmake --build "$build" --target rotorcity
"$build/app/rotorcity" --headless --seed "$seed" --data-dir "$data" --assets "$root/assets" \
    --script "$root/tools/create_missions.jsonl"
python3 "$root/tools/order_missions.py" "$root/assets"
