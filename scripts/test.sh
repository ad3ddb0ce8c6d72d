#!/usr/bin/env bash
# Installs what is missing, checks the game's layer order, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test (under Xvfb when there is no display, so that the window tests
# run too), flies every shipped mission with the autopilot on a release build, then fuzzes every outside-input
# parser briefly.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
python3 "$root/tools/check_layers.py"

build="$root/build/asan"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DROTOR_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# GCC 12's sanitizer runtime, watching __tls_get_addr, takes any thread-local block that starts 16 bytes into
# a page for one with the header of glibc before 2.25 and reads its bounds from the words before it; the leak
# check's thread scan then crashes at exit ("Tracer caught signal 11"). Mesa's drivers make thousands of such
# blocks in every picture test, so the check would fail them by chance. Unwatched, the blocks are still
# scanned: glibc allocates them on the heap and each thread's own table points at them.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
tests=(ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600)
# The window tests need a display server: without one (CI), the tests run under a virtual X server.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    tests=(xvfb-run -a -s "-screen 0 1280x1024x24" "${tests[@]}")
fi
"${tests[@]}" -LE flights
# One whole autopilot flight under the sanitizers; all of them below, on the release build.
"${tests[@]}" -L flights -R '/Bell47_mission_0$'

release="$root/build/release"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$release" -j"$(nproc)" --target flight_tests
ctest --test-dir "$release" -L flights --output-on-failure -j"$(nproc)" --timeout 600

# A short run of every fuzz target, three at once; anything found fails the run.
ROTOR_FUZZ_PARALLEL=3 "$root/scripts/fuzz.sh" 40
