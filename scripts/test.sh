#!/usr/bin/env bash
# Builds a Debug build with AddressSanitizer and UBSan and runs every test
# headless and every benchmark case once, runs the application once on Xvfb
# against a fake instrument (scripts/xvfb-smoke.sh), then fuzzes the readers
# of outside input briefly when clang++ is there.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSALY_TEST_BUILD_DIR:-$ROOT/build-test}"

"$ROOT/scripts/deps.sh"

# A compiler cache (when deps.sh found one) serves any checkout of the tree
# and the precompiled headers; CCACHE_DISABLE=1 builds without it.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# Room for about two full builds, so the cache never crowds a small disk.
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-3G}"

# Line tables (-g1) are all the sanitizers need for their stack traces, and
# keep the build quick on small CI machines. The benchmarks build here too,
# on the same objects, to be run once below.
cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DTESSALY_SANITIZE=ON \
    -DTESSALY_BUILD_TESTS=ON \
    -DTESSALY_BUILD_BENCH=ON
# AUTOMOC misses files that a re-glob adds to an existing build; make it
# rescan (its outputs are cached, so this costs little).
find "$BUILD" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD" --parallel "$(nproc)"

# Short libFuzzer runs of every reader of outside input, from one clang
# build of their own. Each target starts from a fresh copy of its seed corpus
# (fuzz/corpus/<name>); the targets run side by side. A finding fails the
# step, with the log's tail shown and the input kept.
FUZZ_BUILD="${TESSALY_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
FUZZ_SECONDS="${TESSALY_FUZZ_SECONDS:-5}"
FUZZ_TARGETS=(
    frame_receiver settings settings_sharing settings_upgrade calib_table calib_kit trace_files
    calib_files device_options scan_reply calib_slots bridge_payload raw_http_wire
    update_manifest
    khm_scan_reply
    khm_trace_files
    jnx_scan_reply
    jnx_trace_files
    jnx_calib_slots
    jnx_calib_files
    fqt_scan_reply
)
CLANGXX="$(command -v clang++ || true)"

# The fuzz build runs beside the tests at the lowest priority: it takes the
# processor time the tests leave while they wait on events, not theirs.
fuzz_build_pid=""
if [[ -n "$CLANGXX" ]]; then
    mkdir -p "$FUZZ_BUILD"
    FUZZ_BUILD_LOG="$FUZZ_BUILD/build.log"
    # A process group of its own, so that it can be ended as a whole.
    set -m
    (
        nice -n 19 cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja \
            -DCMAKE_CXX_COMPILER="$CLANGXX" \
            -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
            -DTESSALY_FUZZ=ON \
            -DTESSALY_BUILD_TESTS=OFF &&
            nice -n 19 cmake --build "$FUZZ_BUILD" --parallel "$(nproc)" --target fuzz_targets
    ) >"$FUZZ_BUILD_LOG" 2>&1 &
    fuzz_build_pid=$!
    set +m
    # A failed test ends the script: the build beside it ends with it.
    trap '[[ -n "$fuzz_build_pid" ]] && kill -- "-$fuzz_build_pid" 2>/dev/null || true' EXIT
fi

export QT_QPA_PLATFORM=offscreen
(cd "$BUILD" && ctest --output-on-failure --parallel "$(nproc)" "$@")

# Every benchmark case once (one iteration), to see that it still runs and
# finds its data right. A case that finds it wrong reports an error, which
# Google Benchmark does not turn into an exit status: the log is read.
mkdir -p "$BUILD/bench-logs"
mapfile -t benches < <(find "$BUILD/bench" -maxdepth 1 -type f -executable -name 'bench_*' | sort)
((${#benches[@]} > 0)) || { echo "no benchmark was built in $BUILD/bench" >&2; exit 1; }
for bench in "${benches[@]}"; do
    log="$BUILD/bench-logs/$(basename "$bench").log"
    if ! LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
        "$bench" --benchmark_min_time=0 >"$log" 2>&1 || grep -q "ERROR OCCURRED" "$log"; then
        tail -n 60 "$log" >&2
        echo "$(basename "$bench") failed (log: $log)" >&2
        exit 1
    fi
done
echo "benchmarks: every case of ${#benches[@]} programs ran once without an error"

# Once on a real X server: connect to a fake instrument, sweep, screenshot, quit.
"$ROOT/scripts/xvfb-smoke.sh" "$BUILD"
# Again on a screen smaller than the window, with no window manager: the
# window is fitted to cover it.
XVFB_SCREEN=1024x600x24 TESSALY_SMOKE_COVERS_SCREEN=1 "$ROOT/scripts/xvfb-smoke.sh" "$BUILD"
# The window's own fit once it is on such a screen, with no profile restore
# after it to fit it again.
env -u WAYLAND_DISPLAY TESSALY_TEST_PLATFORM=xcb TESSALY_TEST_CLASS=TestMainWindow \
    ASAN_OPTIONS="fast_unwind_on_malloc=0" QTEST_FUNCTION_TIMEOUT=1200000 \
    LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
    xvfb-run --auto-servernum --server-args="-screen 0 1024x600x24" \
    "$BUILD/tests/tst_shell" -silent shownWindowCoversAnUnmanagedScreen

if [[ -z "$CLANGXX" ]]; then
    echo "clang++ not found: the fuzz run is skipped"
    exit 0
fi
if ! wait "$fuzz_build_pid"; then
    fuzz_build_pid=""
    tail -n 60 "$FUZZ_BUILD_LOG" >&2
    echo "the fuzz build failed (log: $FUZZ_BUILD_LOG)" >&2
    exit 1
fi
fuzz_build_pid=""
echo "fuzz build: $(tail -n 1 "$FUZZ_BUILD_LOG")"

rm -rf "$FUZZ_BUILD/corpus" "$FUZZ_BUILD/logs"
mkdir -p "$FUZZ_BUILD/corpus" "$FUZZ_BUILD/logs" "$FUZZ_BUILD/crashes"
echo "Fuzzing ${#FUZZ_TARGETS[@]} readers for ${FUZZ_SECONDS} s each (logs: $FUZZ_BUILD/logs)"
pids=()
for target in "${FUZZ_TARGETS[@]}"; do
    corpus="$FUZZ_BUILD/corpus/$target"
    mkdir -p "$corpus"
    if [[ -d "$ROOT/fuzz/corpus/$target" ]]; then
        cp "$ROOT/fuzz/corpus/$target/"* "$corpus/"
    fi
    seconds="$FUZZ_SECONDS"
    # The receiver's inputs are programs of many frames: it gets longer.
    if [[ "$target" == frame_receiver ]]; then
        seconds=$((FUZZ_SECONDS * 3))
    fi
    LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
        "$FUZZ_BUILD/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$FUZZ_BUILD/crashes/$target-" "$corpus" >"$FUZZ_BUILD/logs/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
for i in "${!FUZZ_TARGETS[@]}"; do
    target="${FUZZ_TARGETS[$i]}"
    log="$FUZZ_BUILD/logs/$target.log"
    if wait "${pids[$i]}"; then
        echo "fuzz_$target: $(grep -E '^#[0-9]+' "$log" | tail -n 1)"
    else
        tail -n 60 "$log" >&2
        echo "fuzz_$target found a fault; the input is kept in $FUZZ_BUILD/crashes/" >&2
        failed=1
    fi
done
exit "$failed"
