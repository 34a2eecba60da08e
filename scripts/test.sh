#!/usr/bin/env bash
# Builds a Debug build with AddressSanitizer and UBSan and runs every test
# headless, then fuzzes the frame receiver briefly when clang++ is there.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSALY_TEST_BUILD_DIR:-$ROOT/build-test}"

"$ROOT/scripts/deps.sh"

# Line tables (-g1) are all the sanitizers need for their stack traces, and
# keep the build quick on small CI machines.
cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DTESSALY_SANITIZE=ON \
    -DTESSALY_BUILD_TESTS=ON
# AUTOMOC misses files that a re-glob adds to an existing build; make it
# rescan (its outputs are cached, so this costs little).
find "$BUILD" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
(cd "$BUILD" && ctest --output-on-failure --parallel "$(nproc)" "$@")

# A short libFuzzer run of the frame receiver, from a small clang build of
# its own. The corpus stays in the build folder, so runs build on each other.
FUZZ_BUILD="${TESSALY_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
CLANGXX="$(command -v clang++ || true)"
if [[ -z "$CLANGXX" ]]; then
    echo "clang++ not found: the fuzz run is skipped"
    exit 0
fi
cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja \
    -DCMAKE_CXX_COMPILER="$CLANGXX" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSALY_FUZZ=ON \
    -DTESSALY_BUILD_TESTS=OFF
cmake --build "$FUZZ_BUILD" --target fuzz_frame_receiver
mkdir -p "$FUZZ_BUILD/corpus/frame_receiver" "$FUZZ_BUILD/crashes"
echo "Fuzzing the frame receiver for 30 s (log: $FUZZ_BUILD/fuzz.log)"
if ! LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
    "$FUZZ_BUILD/fuzz/fuzz_frame_receiver" -max_total_time=30 \
    -artifact_prefix="$FUZZ_BUILD/crashes/" "$FUZZ_BUILD/corpus/frame_receiver" >"$FUZZ_BUILD/fuzz.log" 2>&1; then
    tail -n 60 "$FUZZ_BUILD/fuzz.log" >&2
    echo "fuzz_frame_receiver found a fault; the input is kept in $FUZZ_BUILD/crashes/" >&2
    exit 1
fi
tail -n 1 "$FUZZ_BUILD/fuzz.log"
