#!/usr/bin/env bash
# Runs the application once on a real X server (Xvfb, Qt's xcb platform):
# a fake WBQ instrument serves the HTTP bridge on loopback, the application
# (driven from inside by app_driver) connects to it through the device
# connector, sweeps three times, saves a screenshot with its own action and
# closes its window. Fails unless it exits with 0, logs no CRITICAL line nor
# a failed soft assertion, and leaves a non-empty PNG of the window's size.
# Usage: scripts/xvfb-smoke.sh [build folder]   (default: build-test)
# XVFB_SCREEN sets the screen (default 1920x1080x24); QT_SCALE_FACTOR,
# TESSALY_DRIVER_THEME (1: dark), TESSALY_DRIVER_ARRANGE (an arrangement's index),
# TESSALY_DRIVER_LANG (index in the language
# list) and TESSALY_DRIVER_PAGE (a page widget's name, shown in the
# screenshot) reach the application; TESSALY_SMOKE_FAMILY picks the fake
# instrument's family (default: wbq). With TESSALY_SMOKE_COVERS_SCREEN=1 the
# window must cover the whole screen, as it must on a screen too small for
# it with no window manager to frame it (Xvfb has none).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-${TESSALY_TEST_BUILD_DIR:-$ROOT/build-test}}"
DRIVER="$BUILD/tests/support/app_driver"
FAKE="$BUILD/tests/support/fake_instrument"
for program in "$DRIVER" "$FAKE"; do
    [[ -x "$program" ]] || { echo "missing $program (build the tests first)" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (scripts/deps.sh installs it)" >&2; exit 1; }

WORK="$(mktemp -d)"
fake_pid=""
cleanup() {
    if [[ -n "$fake_pid" ]]; then
        kill "$fake_pid" 2>/dev/null || true
        wait "$fake_pid" 2>/dev/null || true
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# The fake instrument takes a free port itself and names it once it serves:
# a port picked here and passed on could be taken by another program first.
"$FAKE" --family "${TESSALY_SMOKE_FAMILY:-wbq}" --http 0 >"$WORK/fake.log" 2>&1 &
fake_pid=$!
BRIDGE=""
for _ in $(seq 300); do
    BRIDGE="$(grep -o -m 1 '127\.0\.0\.1:[0-9]*' "$WORK/fake.log" 2>/dev/null || true)"
    [[ -n "$BRIDGE" ]] && break
    kill -0 "$fake_pid" 2>/dev/null || { cat "$WORK/fake.log" >&2; exit 1; }
    sleep 0.1
done
[[ -n "$BRIDGE" ]] || { echo "the fake instrument did not start serving" >&2; cat "$WORK/fake.log" >&2; exit 1; }

mkdir -p "$WORK/home/.runtime"
chmod 700 "$WORK/home/.runtime"
status=0
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY \
    HOME="$WORK/home" XDG_DATA_HOME="$WORK/home/.local/share" XDG_CONFIG_HOME="$WORK/home/.config" \
    XDG_CACHE_HOME="$WORK/home/.cache" XDG_RUNTIME_DIR="$WORK/home/.runtime" \
    QT_QPA_PLATFORM=xcb TESSALY_DRIVER_BRIDGE="$BRIDGE" TESSALY_DRIVER_TIMEOUT_S=120 \
    ASAN_OPTIONS="fast_unwind_on_malloc=0" \
    LSAN_OPTIONS="suppressions=$ROOT/tests/lsan.supp:print_suppressions=0" \
    xvfb-run --auto-servernum --server-args="-screen 0 ${XVFB_SCREEN:-1920x1080x24}" \
    "$DRIVER" >"$WORK/app.out" 2>"$WORK/app.err" || status=$?

fail() {
    echo "xvfb smoke run: $1" >&2
    tail -n 40 "$WORK/app.err" >&2
    exit 1
}
((status == 0)) || fail "exit code $status"
! grep -q CRITICAL "$WORK/app.err" || fail "a CRITICAL line was logged: $(grep -m1 CRITICAL "$WORK/app.err")"
! grep -q Z_ASSERT "$WORK/app.err" || fail "a soft assertion failed: $(grep -m1 -A1 Z_ASSERT "$WORK/app.err" | tr '\n' ' ')"
read -r _ shot size < <(grep '^screenshot ' "$WORK/app.out") || fail "no screenshot was reported"
[[ -s "$shot" ]] || fail "the screenshot $shot is missing or empty"
png_size="$(python3 - "$shot" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read(24)
if data[:8] != b"\x89PNG\r\n\x1a\n":
    sys.exit("not a PNG")
print("%dx%d" % struct.unpack(">II", data[16:24]))
PY
)" || fail "the screenshot is not a PNG"
[[ "$png_size" == "$size" ]] || fail "the screenshot is $png_size, the window $size"
if [[ "${TESSALY_SMOKE_COVERS_SCREEN:-0}" == 1 ]]; then
    for when in started finished; do
        read -r _ _ frame_x frame_y frame_size _ screen_size < <(grep "^frame $when " "$WORK/app.out") ||
            fail "no frame was reported when $when"
        [[ "$frame_x $frame_y $frame_size" == "0 0 $screen_size" ]] ||
            fail "$when, the window lies at ($frame_x, $frame_y) with $frame_size, not over the whole $screen_size screen"
    done
fi
shot_name="main-window${XVFB_SCREEN:+-${XVFB_SCREEN%x*}}.png"
mkdir -p "$BUILD/xvfb-smoke"
cp "$shot" "$BUILD/xvfb-smoke/$shot_name"
echo "xvfb smoke run: swept on the xcb platform, screenshot $png_size kept in $BUILD/xvfb-smoke/$shot_name"
