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
import itertools
import math
import re
import struct
import sys
import zlib


def unfilter(f, line, prev, channels):
    """Undoes a row's filter in place; prev is the row above, unfiltered."""
    stride = len(line)
    if f == 1:
        # Each channel is a running sum of its bytes.
        for k in range(channels):
            line[k::channels] = bytes(b & 255 for b in itertools.accumulate(line[k::channels]))
    elif f == 2:
        # Bytewise sums of whole rows: the seven low bits of every byte add
        # without reaching the next byte, and their carry flips the top bit.
        x, y = int.from_bytes(line, 'little'), int.from_bytes(prev, 'little')
        low, top = int.from_bytes(b'\x7f' * stride, 'little'), int.from_bytes(b'\x80' * stride, 'little')
        line[:] = (((x & low) + (y & low)) ^ ((x ^ y) & top)).to_bytes(stride, 'little')
    elif f == 3:
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            line[i] = (line[i] + (a + prev[i]) // 2) & 255
    elif f == 4:
        # On the first pixel the predictor is the byte above.
        for i in range(min(channels, stride)):
            line[i] = (line[i] + prev[i]) & 255
        for i in range(channels, stride):
            a, b, c = line[i - channels], prev[i], prev[i - channels]
            pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - c - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255


def or_bytes(a, b):
    """The bytes of a and b (of one length) or-ed together."""
    return (int.from_bytes(a, 'little') | int.from_bytes(b, 'little')).to_bytes(len(a), 'little')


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
    # A colour's low byte is green's low three bits over blue's five, its
    # high byte red's five over green's high three: each byte of a row is
    # made from two channels by byte tables, the pairs read as 16-bit words.
    low_green = bytes(((v >> 2) & 7) << 5 for v in range(256))
    blue = bytes(v >> 3 for v in range(256))
    red = bytes((v >> 3) << 3 for v in range(256))
    high_green = bytes(v >> 5 for v in range(256))
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        assert f <= 4, 'filter %d' % f
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        unfilter(f, line, prev, channels)
        r, g, b = line[0::channels], line[1::channels], line[2::channels]
        words = bytearray(2 * width)
        words[0::2] = or_bytes(g.translate(low_green), b.translate(blue))
        words[1::2] = or_bytes(r.translate(red), g.translate(high_green))
        rows.append(list(struct.unpack('<%dH' % width, words)))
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
    start on it (vertices lie on whole pixels). The area's colour is its
    number (1 to 255), the picture's rows are byte arrays."""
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
            if lo <= hi:
                row[lo:hi + 1] = bytes((colour,)) * (hi - lo + 1)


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
    # The pictures as rows of colour numbers: 0 for no colour or one that no
    # area has, k for the k-th colour of the areas. Rows compare as bytes, and
    # only the pixels where they differ are looked at one by one.
    colours = sorted({c for c, _ in areas})
    assert len(colours) < 256, 'too many colours'
    number = {c: k for k, c in enumerate(colours, 1)}
    picture = [bytearray(width) for _ in range(height)]
    for colour, paths in areas:
        fill(width, height, (number[colour], paths), picture)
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
    # Per colour number: its pixels in each picture, those of the wanted
    # picture where the drawn one differs, and the differences off the edges.
    wanted, drawn_count, differ, off = ([0] * (len(colours) + 1) for _ in range(4))
    for row in range(height):
        y = height - 1 - row
        want = picture[row]
        got = bytes(map(number.get, drawn[row], itertools.repeat(0, width)))
        for k in range(1, len(colours) + 1):
            wanted[k] += want.count(k)
            drawn_count[k] += got.count(k)
        if want == got:
            continue
        diff = (int.from_bytes(want, 'little') ^ int.from_bytes(got, 'little')).to_bytes(width, 'little')
        for run in re.finditer(b'[^\\x00]+', diff):
            for x in range(run.start(), run.end()):
                a, b = want[x], got[x]
                differ[a] += 1
                if not near_edge(buckets, x, y):
                    off[a] += 1
                    off[b] += 1
    for k, c in enumerate(colours, 1):
        agree = wanted[k] - differ[k]
        union = wanted[k] + drawn_count[k] - agree
        share = agree / union if union else 1.0
        print('%d %d %d %.6f %d' % (c, agree, union, share, off[k]))


if __name__ == '__main__':
    main()
