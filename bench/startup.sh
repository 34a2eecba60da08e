#!/usr/bin/env bash
# Start-up time of the application: from the process start to the first
# turn of the event loop, when the main window is shown and the splash has
# closed (the log line of the first settings restore; the logger stamps each
# line with the seconds since the process started). Offscreen, on a Release
# build; each start gets its own home folder, first with no profile (the
# defaults are generated), then again on the profile the first one left.
# Usage: bench/startup.sh [runs]
# The build has a folder of its own, build-startup, configured here as a
# Release build without tests; no other build is touched.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build-startup"
RUNS="${1:-5}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSALY_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --parallel 3 --target tessaly >/dev/null

MARK="MSettings >> requestImmediateRestore() emitting"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

# Starts the application on a home folder, prints the seconds to the mark,
# then asks it to close (SIGTERM closes the window as a user would).
start_once() {
    local home="$1" log="$WORK/run.log" pid
    mkdir -p "$home/.runtime"
    chmod 700 "$home/.runtime"
    HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/.runtime" QT_QPA_PLATFORM=offscreen \
        "$BUILD/tessaly" 2>"$log" >/dev/null &
    pid=$!
    for _ in $(seq 600); do
        grep -q "$MARK" "$log" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || { echo "the application ended with $?" >&2; exit 1; }
    grep -m1 "$MARK" "$log" | sed -E 's/^\[ *([0-9.]+) \].*/\1/'
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

first=()
again=()
for i in $(seq "$RUNS"); do
    first+=("$(start_once "$WORK/home$i")")
    again+=("$(start_once "$WORK/home$i")")
done
echo "start-up to the shown main window, $RUNS runs each (seconds):"
echo "  new profile:      ${first[*]}  median $(printf '%s\n' "${first[@]}" | median)"
echo "  existing profile: ${again[*]}  median $(printf '%s\n' "${again[@]}" | median)"
