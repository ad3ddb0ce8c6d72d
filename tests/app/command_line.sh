#!/usr/bin/env bash
# The command line a player meets: --help names only options the game takes, --version prints one version
# line, and an unknown option gets one error line naming it and exit code 2.
# Usage: command_line.sh ROTORCITY
set -euo pipefail
game="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$game" --help >"$work/help" || fail "--help exited with $?"
options="$(grep -oE '^  (-h, )?--[a-z-]+' "$work/help" | sed 's/^ *\(-h, \)\?//')"
[ "$(echo "$options" | wc -l)" -ge 8 ] || fail "--help lists too few options: $(cat "$work/help")"
for option in $options; do
    # Each option alone after a short headless run's options: it is taken, or asks for its value.
    status=0
    timeout 120 "$game" --max-time 0.1 --data-dir "$work/data" "$option" </dev/null >/dev/null 2>"$work/err" ||
        status=$?
    grep -q "unknown option" "$work/err" && fail "--help lists $option, which the game does not take"
    [ "$status" -ne 124 ] || fail "$option did not end after --max-time 0.1"
done

version="$("$game" --version)" || fail "--version exited with $?"
[[ "$version" =~ ^Rotor\ City\ [0-9]+(\.[0-9]+)+\ \([0-9]+\)$ ]] || fail "--version printed \"$version\""

status=0
"$game" --headless --fly-upside-down >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option exited with $status, not 2"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "an unknown option printed more than one line: $(cat "$work/err")"
grep -q -- "--fly-upside-down" "$work/err" || fail "the error does not name the option: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "an unknown option printed to standard output"
echo "--help, --version and unknown options answer as they should"
