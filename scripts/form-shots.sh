#!/bin/sh
# Screenshots of every page of the main window form, offscreen, at scale 1
# and 2 (and in Russian at scale 1): ./scripts/form-shots.sh [folder]
set -e
cd "$(dirname "$0")/.."
out=${1:-build-test/form-shots}
cmake --build build-test --parallel 3 --target form_shots
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
QT_SCALE_FACTOR=1 build-test/tests/support/form_shots "$out/scale1" en
QT_SCALE_FACTOR=1 build-test/tests/support/form_shots "$out/scale1" ru
QT_SCALE_FACTOR=2 build-test/tests/support/form_shots "$out/scale2" en
echo "$out"
