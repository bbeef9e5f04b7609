#!/usr/bin/env python3
"""Draws the barometer's trend and weather icons into assets/icons/barometer.txt.

Each icon comes in a large form (the barometer view) and a small form (the
barometer info box). Shapes are circles and polygons in a unit square, filled
by sampling each pixel 4 x 4 times; a filled pixel with a neighbour outside the
shape becomes the outline. Palette indices as in ui.txt: 0 black, 1 dark grey,
2 grey, 3 light grey, 4 white, 5 red, 6 orange, 7 yellow, 8 pale yellow,
9 dark green, A green, B navy, C blue, D sky blue, E light blue, F pale blue.

Run: tools/baroicons/baroicons.py > assets/icons/barometer.txt
"""
import math
import os
import sys

# The point-in-polygon test is the chart overlay icons' own.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'navicons'))
from navicons import inside_poly  # noqa: E402


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def poly(pts):
    return lambda x, y: inside_poly(x, y, pts)


def union(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


class Canvas:
    def __init__(self, size):
        self.n = size
        self.px = [['.'] * size for _ in range(size)]

    def fill(self, test, colour, outline):
        """test(x, y) in the unit square, y downwards."""
        n = self.n
        mask = [[False] * n for _ in range(n)]
        for j in range(n):
            for i in range(n):
                hits = sum(test((i + (a + 0.5) / 4) / n, (j + (b + 0.5) / 4) / n) for a in range(4) for b in range(4))
                mask[j][i] = hits >= 8
        for j in range(n):
            for i in range(n):
                if not mask[j][i]:
                    continue
                edge = any(not (0 <= j + dj < n and 0 <= i + di < n and mask[j + dj][i + di])
                           for dj, di in ((0, 1), (0, -1), (1, 0), (-1, 0)))
                self.px[j][i] = outline if edge else colour

    def text(self, name):
        return ['icon %s rle_transparent' % name] + [''.join(r) for r in self.px] + ['end', '']


def cloud(ox, oy, s):
    return union(circle(ox + 0.30 * s, oy + 0.55 * s, 0.20 * s), circle(ox + 0.55 * s, oy + 0.42 * s, 0.27 * s),
                 circle(ox + 0.80 * s, oy + 0.58 * s, 0.17 * s),
                 poly([(ox + 0.30 * s, oy + 0.55 * s), (ox + 0.80 * s, oy + 0.55 * s), (ox + 0.80 * s, oy + 0.75 * s),
                       (ox + 0.30 * s, oy + 0.75 * s)]))


def sun(c, cx, cy, r):
    rays = []
    for k in range(8):
        a = k * math.pi / 4
        w = 0.35
        tip = (cx + math.cos(a) * r * 1.75, cy + math.sin(a) * r * 1.75)
        b1 = (cx + math.cos(a - w) * r * 1.2, cy + math.sin(a - w) * r * 1.2)
        b2 = (cx + math.cos(a + w) * r * 1.2, cy + math.sin(a + w) * r * 1.2)
        rays.append(poly([tip, b1, b2]))
    c.fill(union(*rays), '7', '6')
    c.fill(circle(cx, cy, r), '7', '6')


def weather(kind, size):
    c = Canvas(size)
    if kind == 'sun':
        sun(c, 0.5, 0.5, 0.26)
    elif kind == 'sun_clouds':
        sun(c, 0.36, 0.36, 0.19)
        c.fill(cloud(0.12, 0.30, 0.86), '4', '2')
    elif kind == 'clouds':
        c.fill(cloud(0.02, 0.05, 0.70), '3', '1')
        c.fill(cloud(0.16, 0.28, 0.82), '4', '2')
    else:
        c.fill(cloud(0.05, 0.0, 0.90), '2', '1')
        drops = [poly([(x, y), (x + 0.05, y), (x - 0.03, y + 0.20), (x - 0.08, y + 0.20)])
                 for x, y in ((0.30, 0.72), (0.50, 0.72), (0.70, 0.72), (0.40, 0.70), (0.60, 0.70))[:3]]
        c.fill(union(*drops), 'D', 'C')
    return c


def trend(kind, size):
    c = Canvas(size)
    # An arrow pointing right, then turned: up-right rising, down-right falling.
    shaft, head = 0.11, 0.24
    pts = [(0.08, 0.5 - shaft), (0.56, 0.5 - shaft), (0.56, 0.5 - head), (0.94, 0.5), (0.56, 0.5 + head),
           (0.56, 0.5 + shaft), (0.08, 0.5 + shaft)]
    angle = {'rising': -math.pi / 4, 'falling': math.pi / 4, 'level': 0}[kind]
    ca, sa = math.cos(angle), math.sin(angle)
    turned = [(0.5 + (x - 0.5) * ca - (y - 0.5) * sa, 0.5 + (x - 0.5) * sa + (y - 0.5) * ca) for x, y in pts]
    colour = {'rising': 'A', 'falling': '5', 'level': 'C'}[kind]
    c.fill(poly(turned), colour, '0')
    return c


def main():
    out = ['# The barometer\'s trend arrows and weather symbols, large (the barometer',
           '# view) and small (the barometer info box). Drawn by tools/baroicons/baroicons.py.', '']
    for kind in ('rising', 'falling', 'level'):
        out += trend(kind, 64).text('baro_%s_large_icon' % kind)
        out += trend(kind, 36).text('baro_%s_small_icon' % kind)
    for kind in ('sun', 'sun_clouds', 'clouds', 'rain'):
        out += weather(kind, 80).text('baro_%s_large_icon' % kind)
        out += weather(kind, 46).text('baro_%s_small_icon' % kind)
    print('\n'.join(out).rstrip('\n'))


main()
