#!/usr/bin/env bash
# Kill test: flies Bell47 mission 0 to completion in the headless runner again and again, each run with a
# fresh data folder, and ends it at a random moment with SIGKILL (every fourth run SIGTERM instead). Every
# completion a run logged as stored before it died must be in its settings file; a run ended by SIGTERM must
# exit 0. Needs a release build (build/release).
#   scripts/kill_test.sh [KILLS] [PARALLEL]     default: 1000 kills, 4 at once
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
kills="${1:-1000}"
parallel="${2:-4}"
game="$root/build/release/app/rotorcity"
work="$(mktemp -d /tmp/rotorcity-kill-XXXXXX)"
"$root/scripts/flights.sh" 1 >"$work/flight.jsonl"

# How long one whole run takes here, so that kills fall before, around and after the completion.
start=$(date +%s%N)
"$game" --headless --script "$work/flight.jsonl" --data-dir "$work/probe" 2>"$work/probe.log" >/dev/null
full_ms=$((($(date +%s%N) - start) / 1000000))
grep -q "Mission Creator - missionCompleted" "$work/probe.log" || { echo "the flight does not complete"; exit 1; }
echo "kill test: one run takes ${full_ms} ms; $kills kills, $parallel at once"

one_run() {
    local i="$1" dir="$work/run$1" signal=KILL
    [ $((i % 4)) -eq 3 ] && signal=TERM
    mkdir -p "$dir"
    "$game" --headless --script "$work/flight.jsonl" --data-dir "$dir" 2>"$dir/log" >/dev/null &
    local pid=$!
    sleep "$(awk -v seed="$i" -v full="$full_ms" 'BEGIN { srand(seed); printf "%.3f", rand() * full * 1.2 / 1000 }')"
    kill -s "$signal" "$pid" 2>/dev/null || true
    local code=0
    { wait "$pid"; } 2>/dev/null || code=$?
    local completed=0 kept=0
    if grep -q "Mission Creator - missionCompleted" "$dir/log"; then
        completed=1
        grep -q '"Bell47_1": 1' "$dir/settings.json" 2>/dev/null && kept=1
    fi
    # A run that logged nothing was killed before the game set up its signal handlers (the first
    # milliseconds after exec): nothing can have been stored yet.
    local started=0 clean=1
    [ -s "$dir/log" ] && started=1
    # SIGTERM must end a started run with code 0 (or the run had ended by itself already).
    [ "$signal" = TERM ] && [ "$started" -eq 1 ] && [ "$code" -ne 0 ] && clean=0
    echo "$i $signal $code $completed $kept $clean $started"
    rm -rf "$dir"
}
export -f one_run
export work game full_ms
results="$root/build/kill_test.results"
mkdir -p "$root/build"
seq 0 $((kills - 1)) | xargs -P "$parallel" -I{} bash -c 'one_run {}' 2>/dev/null >"$results"
rm -rf "$work"
awk '{ runs++; completed += $4; kept += $5; if ($4 && !$5) lost++
       if ($2 == "TERM") { term++; if (!$6) unclean++; if (!$7) early++ } }
     END { printf "kill test: %d kills (%d SIGTERM, %d of them before the game had started), %d completions stored before the kill, %d lost, %d SIGTERM runs not clean\n",
                  runs, term, early + 0, completed, lost + 0, unclean + 0 }' "$results"
echo "kill test: one line per run in $results (run, signal, exit code, completed, kept, clean, started)"
awk '$4 && !$5 { bad = 1 } $2 == "TERM" && !$6 { bad = 1 } END { exit bad }' "$results"
