#!/usr/bin/env bash
# Builds a Debug build with AddressSanitizer and UBSan and runs every test
# headless.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSALY_TEST_BUILD_DIR:-$ROOT/build-test}"

"$ROOT/scripts/deps.sh"

cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug \
    -DTESSALY_SANITIZE=ON \
    -DTESSALY_BUILD_TESTS=ON
# AUTOMOC misses files that a re-glob adds to an existing build; make it
# rescan (its outputs are cached, so this costs little).
find "$BUILD" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
cd "$BUILD"
ctest --output-on-failure --parallel "$(nproc)" "$@"
