#!/usr/bin/env python3
"""Fills areas independently of the raster library and compares the result
with a drawn picture.

    fill_oracle.py AREAS PICTURE.png

AREAS holds the picture's size on its first line ("width height"), then one
block per area in drawing order: "area C" with C the RGB565 colour of its fill
in hexadecimal, followed by "path x y x y ..." lines, the polylines of its
outline in image pixels (y upwards). The edges of every path of an area
together bound it, by the even-odd rule; each area is filled on its own by
scan lines through the rows of the pixels, sampled half a pixel right of
each pixel's grid point, later areas over earlier ones, on a background of
no colour.

For each fill colour the output line is "C N M S K": the colour C (decimal),
N counts the pixels both pictures give that colour, M those either
gives it, S = N / M, and K the pixels of disagreement farther than 1.5 pixels
from every edge (the border of the picture counting as one: the areas are
clipped to it). The PNG is read with zlib and struct alone (8-bit RGB or
RGBA); a colour is the top bits of each channel.
"""
import math
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    pos, idat, width, height, channels = 8, b'', 0, 0, 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            width, height, depth, ctype = struct.unpack('>IIBB', body[:10])
            assert depth == 8 and ctype in (2, 6), 'only 8-bit RGB or RGBA'
            channels = 3 if ctype == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        rows.append([((line[x * channels] >> 3) << 11) | ((line[x * channels + 1] >> 2) << 5) |
                     (line[x * channels + 2] >> 3) for x in range(width)])
        prev = line
    return width, height, rows


def read_areas(path):
    lines = open(path).read().split('\n')
    width, height = map(int, lines[0].split())
    areas = []
    for line in lines[1:]:
        w = line.split()
        if not w:
            continue
        if w[0] == 'area':
            areas.append((int(w[1], 16), []))
        elif w[0] == 'path':
            v = list(map(int, w[1:]))
            areas[-1][1].append(list(zip(v[0::2], v[1::2])))
    return width, height, areas


def edges_of(paths):
    for path in paths:
        for (x0, y0), (x1, y1) in zip(path, path[1:]):
            if y0 != y1 or x0 != x1:
                yield x0, y0, x1, y1


def fill(width, height, area, picture):
    """Even-odd scan lines: pixel (x, y) is inside when the point (x + 0.5, y)
    is, a row taking the edges that end on it from below but not those that
    start on it (vertices lie on whole pixels)."""
    colour, paths = area
    crossings = {}
    for x0, y0, x1, y1 in edges_of(paths):
        if y0 == y1:
            continue
        if y0 > y1:
            x0, y0, x1, y1 = x1, y1, x0, y0
        # The rows y0 < y <= y1.
        for y in range(max(0, y0 + 1), min(height - 1, y1) + 1):
            crossings.setdefault(y, []).append(x0 + (x1 - x0) * (y - y0) / (y1 - y0))
    for y, xs in crossings.items():
        xs.sort()
        row = picture[height - 1 - y]
        for a, b in zip(xs[0::2], xs[1::2]):
            # Pixels whose sample point x + 0.5 lies in (a, b]: a tie goes
            # to the pixel on the left of the crossing.
            lo = max(0, math.floor(a + 0.5))
            hi = min(width - 1, math.floor(b + 0.5) - 1)
            for x in range(lo, hi + 1):
                row[x] = colour


def near_edge(buckets, x, y):
    """Whether the pixel centre lies within 1.5 pixels of an edge."""
    cx, cy = x + 0.5, y + 0.5
    for x0, y0, x1, y1 in buckets.get((x // 16, y // 16), ()):
        dx, dy = x1 - x0, y1 - y0
        t = ((cx - x0) * dx + (cy - y0) * dy) / float(dx * dx + dy * dy)
        t = min(1.0, max(0.0, t))
        px, py = x0 + t * dx - cx, y0 + t * dy - cy
        if px * px + py * py <= 2.25:
            return True
    return False


def main():
    width, height, areas = read_areas(sys.argv[1])
    pw, ph, drawn = read_png(sys.argv[2])
    assert (pw, ph) == (width, height), 'sizes differ'
    picture = [[None] * width for _ in range(height)]
    for area in areas:
        fill(width, height, area, picture)
    # Edges by 16-pixel cell, each in every cell its box (widened by 2)
    # touches. The areas are clipped to the picture before they are filled,
    # so its border is part of their outlines.
    border = [[(0, 0), (width - 1, 0), (width - 1, height - 1), (0, height - 1), (0, 0)]]
    buckets = {}
    for paths in [p for _, p in areas] + [border]:
        for x0, y0, x1, y1 in edges_of(paths):
            for gx in range((min(x0, x1) - 2) // 16, (max(x0, x1) + 2) // 16 + 1):
                for gy in range((min(y0, y1) - 2) // 16, (max(y0, y1) + 2) // 16 + 1):
                    buckets.setdefault((gx, gy), []).append((x0, y0, x1, y1))
    colours = {c for c, _ in areas}
    agree = dict.fromkeys(colours, 0)
    union = dict.fromkeys(colours, 0)
    off = dict.fromkeys(colours, 0)
    for row in range(height):
        y = height - 1 - row
        want, got = picture[row], drawn[row]
        for x in range(width):
            a, b = want[x], got[x]
            if a == b:
                if a in colours:
                    agree[a] += 1
                    union[a] += 1
                continue
            near = None
            for c in (a, b):
                if c in colours:
                    union[c] += 1
                    if near is None:
                        near = near_edge(buckets, x, y)
                    if not near:
                        off[c] += 1
    for c in sorted(colours):
        share = agree[c] / union[c] if union[c] else 1.0
        print('%d %d %d %.6f %d' % (c, agree[c], union[c], share, off[c]))

if __name__ == '__main__':
    main()
