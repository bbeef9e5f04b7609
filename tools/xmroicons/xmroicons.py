#!/usr/bin/env python3
"""Draws the weather data boxes' icons into assets/icons/weather_box.txt.

The current-weather box shows a weather symbol (60 x 60), a visibility meter
(90 x 17), a wind symbol laid over the right half of the weather symbol
(60 x 60) and a lightning bolt (34 x 33); the forecast box a precipitation
symbol (90 x 40) and a storm symbol (50 x 35). Shapes are given in pixels,
y downwards; a pixel is set when at least half of its 4 x 4 samples fall in
the shape, and set pixels touching unset ones take the outline colour.
Palette indices as in ui.txt: 0 black, 1 dark grey, 2 grey, 3 light grey,
4 white, 5 red, 6 orange, 7 yellow, A green, B navy, C blue, D sky blue, E light blue.

Run: tools/xmroicons/xmroicons.py > assets/icons/weather_box.txt
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'navicons'))
from navicons import inside_poly  # noqa: E402


# Shapes are tests of a point (x, y) in pixels.
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def anyof(*tests):
    return lambda x, y: any(t(x, y) for t in tests)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def shape(pts):
    return lambda x, y: inside_poly(x, y, pts)


class Picture:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.rows = [['.'] * w for _ in range(h)]

    def paint(self, test, inner, edge):
        w, h = self.w, self.h
        on = [[sum(test(i + (a + 0.5) / 4, j + (b + 0.5) / 4) for a in range(4) for b in range(4)) >= 8
               for i in range(w)] for j in range(h)]
        for j in range(h):
            for i in range(w):
                if on[j][i]:
                    border = any(not (0 <= j + dj < h and 0 <= i + di < w and on[j + dj][i + di])
                                 for dj, di in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                    self.rows[j][i] = edge if border else inner

    def lines(self, name):
        return ['icon %s_icon rle_transparent' % name] + [''.join(r) for r in self.rows] + ['end', '']


def puff(x, y, s):
    """A cloud s pixels wide whose top-left corner is (x, y)."""
    return anyof(disc(x + 0.28 * s, y + 0.42 * s, 0.17 * s), disc(x + 0.52 * s, y + 0.30 * s, 0.24 * s),
                 disc(x + 0.78 * s, y + 0.44 * s, 0.15 * s), rect(x + 0.14 * s, y + 0.40 * s, x + 0.90 * s,
                                                                   y + 0.59 * s))


def sun(p, cx, cy, r):
    spikes = []
    for k in range(8):
        a = k * math.pi / 4 + math.pi / 8
        spikes.append(shape([(cx + math.cos(a) * r * 1.8, cy + math.sin(a) * r * 1.8),
                             (cx + math.cos(a - 0.3) * r * 1.25, cy + math.sin(a - 0.3) * r * 1.25),
                             (cx + math.cos(a + 0.3) * r * 1.25, cy + math.sin(a + 0.3) * r * 1.25)]))
    p.paint(anyof(*spikes), '7', '6')
    p.paint(disc(cx, cy, r), '7', '6')


def drop(x, y, s):
    return shape([(x, y), (x + 0.35 * s, y), (x - 0.25 * s, y + s), (x - 0.6 * s, y + s)])


def flake(p, cx, cy, r):
    arms = [shape([(cx + math.cos(a) * r - math.sin(a) * 1.1, cy + math.sin(a) * r + math.cos(a) * 1.1),
                   (cx + math.cos(a) * r + math.sin(a) * 1.1, cy + math.sin(a) * r - math.cos(a) * 1.1),
                   (cx - math.cos(a) * r + math.sin(a) * 1.1, cy - math.sin(a) * r - math.cos(a) * 1.1),
                   (cx - math.cos(a) * r - math.sin(a) * 1.1, cy - math.sin(a) * r + math.cos(a) * 1.1)])
            for a in (0, math.pi / 3, 2 * math.pi / 3)]
    p.paint(anyof(*arms), '4', '2')


def bolt(x, y, s):
    return shape([(x + 0.45 * s, y), (x + 0.85 * s, y), (x + 0.60 * s, y + 0.38 * s), (x + 0.82 * s, y + 0.38 * s),
                  (x + 0.25 * s, y + s), (x + 0.40 * s, y + 0.52 * s), (x + 0.18 * s, y + 0.52 * s)])


def precipitation(p, kind, x0, y0, w, n):
    """n falling items of a kind across w pixels below the line y0."""
    step = w / n
    for k in range(n):
        x = x0 + step * (k + 0.6)
        y = y0 + (4 if k % 2 else 0)
        if kind == 'rain' or (kind == 'mix' and k % 2 == 0):
            p.paint(drop(x, y, 10), 'D', 'C')
        elif kind == 'ice':
            p.paint(disc(x - 2, y + 4, 3.5), 'E', 'B')
        else:
            flake(p, x - 2, y + 5, 5)


def weather_symbol(kind):
    p = Picture(60, 60)
    heavy = kind.endswith('H')
    if kind in ('Clear', 'ClearMostly', 'CloudyP'):
        sun(p, 36 if kind != 'Clear' else 30, 22 if kind != 'Clear' else 30, 11 if kind != 'Clear' else 13)
        if kind == 'ClearMostly':
            p.paint(puff(4, 24, 34), '4', '2')
        elif kind == 'CloudyP':
            p.paint(puff(2, 14, 54), '4', '2')
    elif kind == 'CloudyM':
        p.paint(puff(14, 2, 44), '3', '1')
        p.paint(puff(2, 14, 52), '4', '2')
    elif kind in ('Fog', 'FogH'):
        p.paint(puff(6, 0, 48), '3', '1')
        bands = 5 if heavy else 3
        p.paint(anyof(*[rect(6 + 4 * (k % 2), 30 + 6 * k, 52 - 4 * (k % 2), 33 + 6 * k) for k in range(bands)]),
                '3', '2')
    elif kind == 'NoData':
        p.paint(disc(30, 30, 22), '3', '1')
        p.paint(shape([(19, 16), (16, 19), (41, 44), (44, 41)]), '1', '0')
    else:
        p.paint(puff(4, 0, 52), '2' if heavy else '3', '1')
        what = {'Rain': 'rain', 'IceRain': 'ice', 'Snow': 'snow'}[kind.rstrip('HLM')]
        count = 6 if heavy else (2 if kind.endswith('L') else 4)
        precipitation(p, what, 8, 36, 44, count)
        if heavy:
            precipitation(p, what, 6, 48, 44, count - 1)
    return p


def visibility(level):
    """A meter of four segments, as many lit as the view is clear."""
    p = Picture(90, 17)
    # The eye at the left.
    p.paint(anyof(shape([(2, 8.5), (10, 2), (18, 2), (26, 8.5), (18, 15), (10, 15)])), '4', '0')
    p.paint(disc(14, 8.5, 4), 'B', 'B')
    lit = 4 - level
    colour = {4: 'A', 3: 'A', 2: '7', 1: '5'}.get(lit, '3')
    for k in range(4):
        p.paint(rect(32 + 14 * k, 3, 43 + 14 * k, 14), colour if k < lit else '3', '0')
    return p


def wind(level):
    """Streamlines in the right half: one for calm, two moderate, three strong."""
    p = Picture(60, 60)
    colour = {0: 'D', 1: '6', 2: '5'}[level]
    for k in range(level + 1):
        y = 36 + 7 * k
        p.paint(anyof(rect(28, y, 50, y + 3), disc(51, y - 2.5, 4)), colour, '0')
    return p


def forecast(kind):
    p = Picture(90, 40)
    if kind == 'Dry':
        sun(p, 45, 20, 10)
        return p
    p.paint(puff(23, -6, 44), '3', '1')
    precipitation(p, {'Rain': 'rain', 'Mix': 'mix', 'Snow': 'snow'}[kind], 25, 22, 40, 4)
    return p


def main():
    out = ['# The weather data boxes\' icons: weather class, visibility, wind and lightning',
           '# of the current box; precipitation and storm of the forecast box.',
           '# Drawn by tools/xmroicons/xmroicons.py.', '']
    for kind in ('Clear', 'CloudyP', 'ClearMostly', 'Fog', 'RainM', 'IceRain', 'Snow', 'NoData', 'CloudyM', 'RainL',
                 'FogH', 'RainH', 'IceRainH', 'SnowH'):
        out += weather_symbol(kind).lines('XMro_%s' % kind)
    for level, kind in enumerate(('Clear', 'Patchy', 'Marginal', 'Poor')):
        out += visibility(level).lines('XMro_Vis%s' % kind)
    for level, kind in enumerate(('C', 'M', 'D')):
        out += wind(level).lines('XMro_Wind%s' % kind)
    lightning = Picture(34, 33)
    lightning.paint(bolt(2, 1, 31), '7', '6')
    out += lightning.lines('XMro_Lightning')
    for kind in ('Dry', 'Rain', 'Mix', 'Snow'):
        out += forecast(kind).lines('XMroF_%s' % kind)
    storm = Picture(50, 35)
    storm.paint(puff(2, -4, 46), '2', '1')
    storm.paint(bolt(14, 12, 23), '7', '6')
    out += storm.lines('XMroF_Storm15')
    print('\n'.join(out).rstrip('\n'))


if __name__ == '__main__':
    main()
