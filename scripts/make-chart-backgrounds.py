#!/usr/bin/env python3
"""Writes the Smith and polar chart backgrounds as plain SVG.

The chart views draw their traces so that the unit circle fills the picture,
so both drawings put the unit circle on the edge of a 1024 x 1024 view box.
Only elements that QSvgRenderer (SVG Tiny) handles are used: no clip paths,
the reactance arcs are cut to the unit circle here instead.
"""
import math
import os
import sys

SIDE = 1024
C = SIDE / 2            # centre of the view box
R = SIDE / 2            # unit circle radius in view-box units
EDGE = R - 2            # outer circle drawn inside the box (4 px stroke)

GRID = "#8a8a8a"
FRAME = "#6e6e6e"


def num(v):
    return f"{v:.3f}".rstrip("0").rstrip(".")


def point(u, v):
    """Reflection plane (u right, v up) to view-box coordinates."""
    return C + R * u, C - R * v


def header():
    return [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" '
        f'width="{SIDE}" height="{SIDE}" viewBox="0 0 {SIDE} {SIDE}">',
    ]


def smith():
    out = header()
    out.append(f'<g fill="none" stroke="{GRID}" stroke-width="2">')
    # Real axis, r = 0 to infinity.
    out.append(f'<path d="M0 {num(C)}H{SIDE}"/>')
    for r in (0.2, 0.5, 1, 2, 5):
        cx, cy = point(r / (1 + r), 0)
        width = ' stroke-width="3"' if r == 1 else ""
        out.append(f'<circle cx="{num(cx)}" cy="{num(cy)}" r="{num(R / (1 + r))}"{width}/>')
    for x in (0.2, 0.5, 1, 2, 5, -0.2, -0.5, -1, -2, -5):
        # Circle centre (1, 1/x), radius 1/|x|; it meets the unit circle at
        # (1, 0) and at ((x^2 - 1) / (x^2 + 1), 2x / (x^2 + 1)). The part inside
        # is the minor arc (the circles are orthogonal).
        sx, sy = point(1, 0)
        ex, ey = point((x * x - 1) / (x * x + 1), 2 * x / (x * x + 1))
        sweep = 1 if x > 0 else 0
        width = ' stroke-width="3"' if abs(x) == 1 else ""
        out.append(f'<path d="M{num(sx)} {num(sy)}A{num(R / abs(x))} {num(R / abs(x))} 0 0 {sweep} '
                   f'{num(ex)} {num(ey)}"{width}/>')
    out.append("</g>")
    out.append(f'<circle cx="{num(C)}" cy="{num(C)}" r="{num(EDGE)}" fill="none" '
               f'stroke="{FRAME}" stroke-width="4"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def polar():
    out = header()
    out.append(f'<g fill="none" stroke="{GRID}" stroke-width="1.5" stroke-opacity="0.7">')
    for deg in range(15, 360, 30):
        a = math.radians(deg)
        x0, y0 = point(0.2 * math.cos(a), 0.2 * math.sin(a))
        x1, y1 = point(EDGE / R * math.cos(a), EDGE / R * math.sin(a))
        out.append(f'<path d="M{num(x0)} {num(y0)}L{num(x1)} {num(y1)}"/>')
    out.append("</g>")
    out.append(f'<g fill="none" stroke="{GRID}" stroke-width="2">')
    for ring in (0.2, 0.4, 0.6, 0.8):
        out.append(f'<circle cx="{num(C)}" cy="{num(C)}" r="{num(ring * R)}"/>')
    for deg in range(0, 180, 30):
        a = math.radians(deg)
        x0, y0 = point(-EDGE / R * math.cos(a), -EDGE / R * math.sin(a))
        x1, y1 = point(EDGE / R * math.cos(a), EDGE / R * math.sin(a))
        out.append(f'<path d="M{num(x0)} {num(y0)}L{num(x1)} {num(y1)}"/>')
    out.append("</g>")
    out.append(f'<circle cx="{num(C)}" cy="{num(C)}" r="{num(EDGE)}" fill="none" '
               f'stroke="{FRAME}" stroke-width="4"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
    if len(sys.argv) > 1:
        root = sys.argv[1]
    os.makedirs(root, exist_ok=True)
    for name, text in (("smith_chart.svg", smith()), ("polar_chart.svg", polar())):
        with open(os.path.join(root, name), "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
