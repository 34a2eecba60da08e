#!/usr/bin/env bash
# Regenerates the embedded pictures from their SVG sources under
# resources/src/ and the chart backgrounds. The PNGs are committed, so the
# build itself never needs a renderer; run this after editing a source.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SRC="$ROOT/resources/src"
OUT="$ROOT/resources"

if ! command -v rsvg-convert >/dev/null; then
    echo "rsvg-convert is missing (Debian package librsvg2-bin)" >&2
    exit 1
fi

render() { # source, target, width, height
    mkdir -p "$(dirname "$2")"
    rsvg-convert --width "$3" --height "$4" --format png --output "$2" "$1"
}

for svg in "$SRC"/ui/*.svg; do
    render "$svg" "$OUT/ui/$(basename "$svg" .svg).png" 64 64
done
for svg in "$SRC"/arrangement/*.svg; do
    render "$svg" "$OUT/images/arrangement/$(basename "$svg" .svg).png" 64 64
done
render "$SRC/logo.svg" "$OUT/images/logo.png" 240 52
render "$SRC/app_icon.svg" "$OUT/images/app_icon.png" 128 128

python3 "$ROOT/scripts/make-chart-backgrounds.py" "$OUT/images"
