#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for a while, starting from its seeds (the shipped assets of its kind, fuzz/seeds, fuzz/regressions).
#   scripts/fuzz.sh [SECONDS] [TARGET...]     default: 45 s for each of all the targets, one after another
#   ROTOR_FUZZ_PARALLEL=N runs N targets at once.
# A crash is written to build/fuzz/findings/<target>/; once fixed, keep it as fuzz/regressions/<target>/<name>:
# the test suite replays every kept input.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-45}"
shift || true
build="$root/build/fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTOR_FUZZ=ON >/dev/null
cmake --build "$build" -j"${ROTOR_JOBS:-$(nproc)}"

if [ $# -eq 0 ]; then
    set -- $(cd "$build/fuzz" && ls *.seeds | sed 's/\.seeds$//')
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Fuzzes one target from its seeds; its log and result land in build/fuzz/<target>.log and .result.
run_target() {
    local target="$1" corpus="$build/corpus/$1" findings="$build/findings/$1"
    mkdir -p "$corpus" "$findings"
    while IFS= read -r seed; do
        [ -n "$seed" ] || continue
        if [ -d "$seed" ]; then
            find "$seed" -type f -exec cp -t "$corpus" {} +
        elif [ -f "$seed" ]; then
            cp "$seed" "$corpus/"
        fi
    done <"$build/fuzz/$target.seeds"
    local code=0
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
        -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" >"$build/$target.log" 2>&1 || code=$?
    echo "$code" >"$build/$target.result"
}

# ROTOR_FUZZ_PARALLEL targets run at once (default 1).
parallel="${ROTOR_FUZZ_PARALLEL:-1}"
for target in "$@"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do
        wait -n || true
    done
    echo "fuzz: $target for ${seconds} s"
    run_target "$target" &
done
wait
failed=()
for target in "$@"; do
    runs=$(grep -m1 -oE "stat::number_of_executed_units: [0-9]+" "$build/$target.log" || echo "no stats")
    echo "fuzz: $target: ${runs#stat::number_of_executed_units: } runs, exit code $(cat "$build/$target.result")"
    if [ "$(cat "$build/$target.result")" != 0 ]; then
        failed+=("$target")
        tail -n 60 "$build/$target.log"
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: findings in ${failed[*]} (see build/fuzz/findings/)"
    exit 1
fi
