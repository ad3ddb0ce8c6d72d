#!/usr/bin/env bash
# Soak: one headless run of N flights (each completes Bell47 mission 0 and returns to the menu), with the
# process's resident memory sampled as it goes; prints the flights completed and the first and last figures.
# Needs a release build (build/release).
#   scripts/soak.sh [FLIGHTS]     default: 300
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
flights="${1:-300}"
game="$root/build/release/app/rotorcity"
work="$(mktemp -d /tmp/rotorcity-soak-XXXXXX)"
"$root/scripts/flights.sh" "$flights" >"$work/flights.jsonl"
"$game" --headless --script "$work/flights.jsonl" --data-dir "$work/data" 2>"$work/log" >/dev/null &
pid=$!
: >"$work/rss"
while kill -0 "$pid" 2>/dev/null; do
    done_flights=$(grep -c "Mission Creator - missionCompleted" "$work/log" || true)
    rss=$(awk '/VmRSS/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
    [ -n "$rss" ] && echo "$done_flights $rss" >>"$work/rss"
    sleep 1
done
wait "$pid"
completed=$(grep -c "Mission Creator - missionCompleted" "$work/log" || true)
first=$(awk '$1 >= 1 { print; exit }' "$work/rss")
last=$(tail -n 1 "$work/rss")
echo "soak: $completed of $flights flights completed"
echo "soak: resident memory after flight ${first% *}: ${first#* } kB; after flight ${last% *}: ${last#* } kB"
rm -rf "$work"
