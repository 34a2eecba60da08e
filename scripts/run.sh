#!/usr/bin/env bash
# Builds a Release build and starts the application.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${TESSALY_BUILD_DIR:-$ROOT/build-release}"

"$ROOT/scripts/deps.sh"

cmake -S "$ROOT" -B "$BUILD" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DTESSALY_BUILD_TESTS=OFF
# AUTOMOC misses files that a re-glob adds to an existing build; make it
# rescan (its outputs are cached, so this costs little).
find "$BUILD" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD" --parallel "$(nproc)"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
fi
exec "$BUILD/tessaly" "$@"
