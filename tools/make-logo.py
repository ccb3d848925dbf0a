#!/usr/bin/env python3
"""Draws the panel's logo and writes it as XPM data into src/images/.

The logo is our own artwork: a small clock face, the word VORNIX and a row
of countdown ticks on a dark ground, 250 x 30 pixels, anti-aliased by
sampling every pixel 4 x 4 times, then reduced to 276 colours (median cut)
and written with 2 characters per pixel. The output is data: regenerate it
with this script instead of editing it.

    python3 tools/make-logo.py            # writes src/images/text_logo.cpp
    python3 tools/make-logo.py OUT.cpp    # writes elsewhere
"""
import math
import os
import sys

WIDTH, HEIGHT = 250, 30
COLOURS = 276
SAMPLES = 4
CODES = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.#"  # 64 symbols


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


STROKE = 1.7  # half the letters' stroke width
TOP, BOTTOM = 6.0, 24.0
LETTER_H = BOTTOM - TOP


def polyline(points, ox):
    return [(ox + a[0], TOP + a[1], ox + b[0], TOP + b[1]) for a, b in zip(points, points[1:])]


def letters():
    """Line segments and rings of the word, in pixel coordinates."""
    segs, rings = [], []
    x = 48.0
    h = LETTER_H
    segs += polyline([(0, 0), (7, h), (14, 0)], x)  # V
    x += 14 + 7
    rings.append((x + 7, TOP + h / 2, 7.0, h / 2, None))  # O
    x += 14 + 7
    segs += polyline([(0, h), (0, 0), (7, 0)], x)  # R
    segs += polyline([(0, 9), (7, 9)], x)
    rings.append((x + 7, TOP + 4.5, 4.5, 4.5, "right"))
    segs += polyline([(5, 9), (12, h)], x)
    x += 12 + 7
    segs += polyline([(0, h), (0, 0), (12, h), (12, 0)], x)  # N
    x += 12 + 7
    segs += polyline([(0, 0), (0, h)], x)  # I
    x += 7
    segs += polyline([(0, 0), (12, h)], x)  # X
    segs += polyline([(12, 0), (0, h)], x)
    return segs, rings, x + 12


SEGS, RINGS, WORD_END = letters()


def in_ring(px, py, ring):
    cx, cy, rx, ry, half = ring
    if half == "right" and px < cx:
        return False
    # Distance from the ellipse's outline, measured along the radius.
    angle = math.atan2((py - cy) / ry, (px - cx) / rx)
    ex, ey = cx + rx * math.cos(angle), cy + ry * math.sin(angle)
    return math.hypot(px - ex, py - ey) <= STROKE and True


def in_word(px, py):
    return any(seg_dist(px, py, *s) <= STROKE for s in SEGS) or any(in_ring(px, py, r) for r in RINGS)


CLOCK = (22.0, 15.0, 10.5)


def clock_part(px, py):
    """0 outside, 1 face rim, 2 hands, 3 face."""
    cx, cy, r = CLOCK
    d = math.hypot(px - cx, py - cy)
    if abs(d - r) <= 1.4:
        return 1
    if seg_dist(px, py, cx, cy, cx, cy - 7.0) <= 0.9 or seg_dist(px, py, cx, cy, cx + 5.0, cy + 2.5) <= 0.9:
        return 2
    if d < r:
        return 3
    return 0


def tick(px, py):
    """Countdown ticks right of the word: full ones, then fading ones."""
    first = WORD_END + 14
    for i in range(16):
        x = first + i * 6
        if x + 2 > WIDTH - 6:
            break
        height = 14 - i * 0.6
        if x <= px < x + 2.4 and 15 - height / 2 <= py <= 15 + height / 2:
            return 1.0 - i / 20.0
    return 0.0


def lerp(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[k] + (b[k] - a[k]) * t for k in range(3))


def shade(px, py):
    ground = lerp((48, 48, 50), (22, 22, 22), py / HEIGHT)
    part = clock_part(px, py)
    if part == 1:
        return lerp((255, 200, 90), (255, 128, 0), py / HEIGHT)
    if part == 2:
        return (22, 22, 22)
    if part == 3:
        return lerp((255, 236, 200), (247, 231, 168), py / HEIGHT)
    if in_word(px, py):
        return lerp((255, 214, 120), (255, 120, 0), (py - TOP) / LETTER_H)
    if in_word(px - 1.0, py - 1.0):  # a soft shadow down and right
        return lerp(ground, (0, 0, 0), 0.6)
    t = tick(px, py)
    if t:
        return lerp(ground, (138, 145, 150), t)
    return ground


def render():
    pixels = []
    for y in range(HEIGHT):
        for x in range(WIDTH):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
                    for k in range(3):
                        acc[k] += c[k]
            pixels.append(tuple(int(round(v / (SAMPLES * SAMPLES))) for v in acc))
    return pixels


def median_cut(colours, count):
    """Splits the colour set into `count` boxes; answers each box's mean."""
    boxes = [sorted(set(colours))]
    while len(boxes) < count:
        boxes.sort(key=lambda b: max(max(c[k] for c in b) - min(c[k] for c in b) for k in range(3)) if len(b) > 1 else -1)
        box = boxes.pop()
        if len(box) < 2:
            boxes.append(box)
            break
        axis = max(range(3), key=lambda k: max(c[k] for c in box) - min(c[k] for c in box))
        box.sort(key=lambda c: c[axis])
        half = len(box) // 2
        boxes += [box[:half], box[half:]]
    means = []
    for box in boxes:
        means.append(tuple(int(round(sum(c[k] for c in box) / len(box))) for k in range(3)))
    return means


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src", "images", "text_logo.cpp")
    pixels = render()
    palette = median_cut(pixels, COLOURS)
    # Distinct entries only, padded with unused greys so that the header's
    # count is always the same.
    seen = []
    for c in palette:
        if c not in seen:
            seen.append(c)
    grey = 0
    while len(seen) < COLOURS:
        g = (grey, grey, grey)
        grey += 1
        if g not in seen:
            seen.append(g)
    palette = seen[:COLOURS]
    cache = {}

    def nearest(c):
        if c not in cache:
            cache[c] = min(range(len(palette)), key=lambda i: sum((palette[i][k] - c[k]) ** 2 for k in range(3)))
        return cache[c]

    codes = [CODES[i // 64] + CODES[i % 64] for i in range(COLOURS)]
    lines = ['"%d %d %d 2"' % (WIDTH, HEIGHT, COLOURS)]
    lines += ['"%s c #%02X%02X%02X"' % (codes[i], *palette[i]) for i in range(COLOURS)]
    for y in range(HEIGHT):
        lines.append('"' + "".join(codes[nearest(pixels[y * WIDTH + x])] for x in range(WIDTH)) + '"')

    with open(out, "w") as f:
        f.write("// Generated by tools/make-logo.py: do not edit, run the script again.\n")
        f.write('#include "images/text_logo.h"\n\n')
        f.write("namespace drem::images {\n\n")
        f.write("const char* const text_logo[] = {\n")
        for line in lines:
            f.write("    %s,\n" % line)
        f.write("    nullptr,\n};\n\n}  // namespace drem::images\n")
    print("wrote %s: %d x %d, %d colours" % (os.path.normpath(out), WIDTH, HEIGHT, COLOURS))


if __name__ == "__main__":
    main()
