#!/usr/bin/env python3
"""Reads and writes the storage card's snapshot and recording files, written
from their documented layouts with nothing but the standard library: the
independent reader and fixture writer of the card tests.

  png-unit RAW565 OUT.png      the snapshot PNG the unit writes for an 800 x 480
                               RGB565 screen (little-endian, top row first)
  png-filters RAW888 OUT.png   an 800 x 480 PNG of the RGB888 rows with the five
                               row filters in turn, a text chunk before the image
                               data and image chunks of uneven sizes (some empty)
  png-read IN.png OUT.raw      decodes a PNG (8-bit RGB, any filter) to RGB888;
                               prints the chunk types and the largest IDAT
  thumb-read IN.DAT            a snapshot's thumbnail file: its header and the
                               CRC-32 of its pixels (little-endian 16-bit)
  rec-read DIR ROOT            a recording (ROOT.DAT and ROOT/B<bbb>.SON/.IDX):
                               its header and every ping record, index order
  rec-write DIR ROOT SEED      writes a recording of beams 0 and 1 with every
                               magic variant and unknown tags of each length;
                               prints its pings as rec-read does
"""
import itertools
import random
import struct
import sys
import zlib

SIG = b'\x89PNG\r\n\x1a\n'
W, H = 800, 480


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def ihdr():
    return chunk(b'IHDR', struct.pack('>IIBBBBB', W, H, 8, 2, 0, 0, 0))


def rgb565_rows(raw):
    # One lookup per pixel: the interpreter is too slow for the bit work per pixel.
    rgb = [bytes(((c >> 11) << 3 & 0xFF, ((c >> 5) & 63) << 2, (c & 31) << 3)) for c in range(1 << 16)]
    pixels = struct.unpack('<%dH' % (W * H), raw[:2 * W * H])
    return [b'\0' + b''.join([rgb[c] for c in pixels[r * W:(r + 1) * W]]) for r in range(H)]


def png_unit(raw565, out):
    comp = zlib.compressobj(1, zlib.DEFLATED, 12, 5, zlib.Z_DEFAULT_STRATEGY)
    parts = [comp.compress(row) for row in rgb565_rows(raw565)]
    parts.append(comp.flush(zlib.Z_FINISH))
    data = b''.join(parts)
    png = SIG + ihdr()
    for i in range(0, len(data), 16384):
        png += chunk(b'IDAT', data[i:i + 16384])
    png += chunk(b'IEND', b'')
    open(out, 'wb').write(png)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_row(kind, row, prev):
    # a: the byte to the left, b: the byte above, c: above and to the left.
    left = bytes(3) + row[:-3]
    upleft = bytes(3) + prev[:-3]
    if kind == 0:
        body = bytes(row)
    elif kind == 1:
        body = bytes([(v - a) & 0xFF for v, a in zip(row, left)])
    elif kind == 2:
        body = bytes([(v - b) & 0xFF for v, b in zip(row, prev)])
    elif kind == 3:
        body = bytes([(v - ((a + b) >> 1)) & 0xFF for v, a, b in zip(row, left, prev)])
    else:
        body = bytes([(v - paeth(a, b, c)) & 0xFF for v, a, b, c in zip(row, left, prev, upleft)])
    return bytes([kind]) + body


def png_filters(raw888, out):
    stride = 3 * W
    prev = bytes(stride)
    rows = []
    for r in range(H):
        row = raw888[r * stride:(r + 1) * stride]
        rows.append(filter_row(r % 5, row, prev))
        prev = row
    z = zlib.compress(b''.join(rows), 6)
    png = SIG + ihdr() + chunk(b'tEXt', b'Comment\x00five filters')
    rng = random.Random(5)
    i = 0
    while i < len(z):
        n = rng.choice([0, 1, 700, 5000, 16384, 40000])
        png += chunk(b'IDAT', z[i:i + n])
        i += n
    png += chunk(b'IEND', b'')
    open(out, 'wb').write(png)


def unfilter(kind, line, prev, bpp=3):
    if kind > 4:
        raise SystemExit('unknown row filter %d' % kind)
    if kind == 0:
        return bytes(line)
    if kind == 2:
        return bytes([(x + b) & 0xFF for x, b in zip(line, prev)])
    out = bytearray(line)
    if kind == 1:
        # Each channel is the running sum of its differences.
        for ch in range(bpp):
            out[ch::bpp] = bytes([s & 0xFF for s in itertools.accumulate(line[ch::bpp])])
        return bytes(out)
    for i in range(len(out)):
        a = out[i - bpp] if i >= bpp else 0
        b = prev[i]
        if kind == 3:
            pred = (a + b) >> 1
        else:
            pred = paeth(a, b, prev[i - bpp] if i >= bpp else 0)
        out[i] = (out[i] + pred) & 0xFF
    return bytes(out)


def png_read(path, out):
    png = open(path, 'rb').read()
    if png[:8] != SIG:
        raise SystemExit('not a PNG')
    pos, kinds, idat, biggest, head = 8, [], [], 0, None
    while pos < len(png):
        (n,) = struct.unpack_from('>I', png, pos)
        kind = png[pos + 4:pos + 8]
        data = png[pos + 8:pos + 8 + n]
        (crc,) = struct.unpack_from('>I', png, pos + 8 + n)
        if crc != zlib.crc32(kind + data) & 0xFFFFFFFF:
            raise SystemExit('bad CRC in ' + kind.decode())
        kinds.append(kind.decode())
        if kind == b'IHDR':
            head = struct.unpack('>IIBBBBB', data)
        elif kind == b'IDAT':
            idat.append(data)
            biggest = max(biggest, n)
        pos += 12 + n
        if kind == b'IEND':
            break
    w, h, depth, colour, _, _, interlace = head
    if (depth, colour, interlace) != (8, 2, 0):
        raise SystemExit('not 8-bit RGB without interlace')
    raw = zlib.decompress(b''.join(idat))
    stride = 3 * w
    prev = bytes(stride)
    rows = []
    filters = set()
    for r in range(h):
        line = raw[r * (stride + 1):(r + 1) * (stride + 1)]
        filters.add(line[0])
        prev = unfilter(line[0], line[1:], prev)
        rows.append(prev)
    open(out, 'wb').write(b''.join(rows))
    print('size %d %d' % (w, h))
    print('chunks ' + ' '.join(k for k in dict.fromkeys(kinds)))
    print('idat-max %d' % biggest)
    print('filters ' + ' '.join(str(f) for f in sorted(filters)))


def waypoint(b):
    status, icon, depth, time, x, y = struct.unpack_from('>BBHIii', b, 0)
    name = b[16:28].split(b'\x00')[0].decode('latin-1')
    return depth, time, x, y, name


def thumb_read(path):
    b = open(path, 'rb').read()
    print('bytes %d' % len(b))
    depth, time, x, y, name = waypoint(b[4:32])
    print('valid %d depth %d time %d x %d y %d name %s' % (b[1], depth, time, x, y, name))
    pixels = struct.unpack('>24000H', b[32:48032])
    print('pixels %08x' % (zlib.crc32(struct.pack('<24000H', *pixels)) & 0xFFFFFFFF))


def ping_line(beam, entry, ts, offset, rec):
    """The canonical text of one ping record; raises on a damaged one."""
    if rec[:3] != b'\xc0\xde\xab' or rec[3] not in (0x21, 0x20, 0xC0, 0xC1):
        raise ValueError('bad magic')
    fields, pos, count = {}, 4, 0
    while True:
        tag = rec[pos]
        pos += 1
        n = (0, 1, 4, 8)[tag >> 6]
        value = int.from_bytes(rec[pos:pos + n], 'big') if n else 0
        value = value >> 32 if n == 8 else value
        pos += n
        ident = tag & 0x3F
        if ident == 33:
            break
        fields[ident] = value
    count = min(fields.get(32, 0), 55000)
    samples = rec[pos:pos + count]
    keys = [(0, 'I'), (1, 'T'), (2, 'LON'), (3, 'LAT'), (4, 'H'), (5, 'S'), (6, 'P'), (16, 'B'), (17, 'X'),
            (18, 'F'), (19, 'C'), (20, 'W'), (21, 'SP'), (22, 'N'), (23, 'PN')]
    text = 'beam %d entry %d ts %d offset %d sim %d' % (beam, entry, ts, offset, rec[3] == 0x20)
    for k, name in keys:
        v = fields.get(k, 0)
        if k in (2, 3) and v >= 1 << 31:
            v -= 1 << 32
        text += ' %s %d' % (name, v)
    return text + ' K %d crc %08x' % (count, zlib.crc32(samples) & 0xFFFFFFFF)


def rec_read(directory, root):
    h = open('%s/%s.DAT' % (directory, root), 'rb').read()
    print('header bytes %d' % len(h))
    depth, time, x, y, name = waypoint(h[16:44])
    version, water, battery, valid, model, temp, pressure = struct.unpack_from('>BBBBIII', h, 0)
    pings, total, size, first, mask = struct.unpack_from('>IIIII', h, 44)
    print('version %d water %d battery %d valid %d model %d temp %d pressure %d' %
          (version, water, battery, valid, model, temp, pressure))
    print('start time %d x %d y %d name %s' % (time, x, y, name))
    print('pings %d total %d size %d first %d mask %d' % (pings, total, size, first, mask))
    for beam in range(5):
        try:
            son = open('%s/%s/B%03d.SON' % (directory, root, beam), 'rb').read()
            idx = open('%s/%s/B%03d.IDX' % (directory, root, beam), 'rb').read()
        except FileNotFoundError:
            continue
        for e in range(len(idx) // 8):
            ts, offset = struct.unpack_from('>II', idx, 8 * e)
            print(ping_line(beam, e, ts, offset, son[offset:]))


def rec_write(directory, root, seed):
    import os
    rng = random.Random(seed)
    os.makedirs('%s/%s' % (directory, root), exist_ok=True)
    magics = [0x21, 0x20, 0xC0, 0xC1]
    lines = []
    ts = {0: 0, 1: 40}
    total, count, last_size, mask, first = 0, 0, 0, 0, 0
    for beam in (0, 1):
        son, idx = b'', b''
        for e in range(12):
            samples = bytes(rng.randrange(256) for _ in range(rng.choice([0, 5, 300])))
            magic = magics[e % 4]
            fields = [(0x80, count), (0x81, ts[beam]), (0x82, (-123456 + e) & 0xFFFFFFFF), (0x83, 654321 + e),
                      (0x84, 0x10000 | (2500 + e)), (0x85, 0x10000 | e), (0x86, 7 * e), (0x87, 155),
                      (0x50, beam), (0x51, 2), (0x92, 200000 + beam), (0x53, e % 3), (0x54, 9),
                      (0x95, 40), (0x56, 3), (0x57, 4)]
            unknown = [(0x08, None), (0x49, 0x55), (0x8A, 0xDEADBEEF), (0xCB, 0x0102030405060708)]
            rec = bytes([0xC0, 0xDE, 0xAB, magic])
            for tag, value in fields[:8] + unknown[e % 4:e % 4 + 1] + fields[8:]:
                n = (0, 1, 4, 8)[tag >> 6]
                rec += bytes([tag]) + (value.to_bytes(n, 'big') if n else b'')
            rec += bytes([0xA0]) + len(samples).to_bytes(4, 'big') + b'\x21' + samples
            offset = len(son)
            son += rec
            idx += struct.pack('>II', ts[beam], offset)
            lines.append((ts[beam], beam, ping_line(beam, e, ts[beam], offset, rec)))
            total = max(total, ts[beam])
            count += 1
            last_size = len(rec)
            mask |= 1 << beam
            ts[beam] += 100
        open('%s/%s/B%03d.SON' % (directory, root, beam), 'wb').write(son)
        open('%s/%s/B%03d.IDX' % (directory, root, beam), 'wb').write(idx)
    head = struct.pack('>BBBBIII', 193, 1, 121, 1, 5, 14, 1013)
    head += struct.pack('>BBHIii', 0, 0, 0, 1700000000, -123456, 654321) + ('%s.SON' % root).encode().ljust(12, b'\0')
    head += struct.pack('>IIIII', count, total, last_size, 40, mask)
    open('%s/%s.DAT' % (directory, root), 'wb').write(head)
    for _, _, line in sorted(lines):
        print(line)


def main(argv):
    cmd = argv[1] if len(argv) > 1 else ''
    if cmd == 'png-unit':
        png_unit(open(argv[2], 'rb').read(), argv[3])
    elif cmd == 'png-filters':
        png_filters(open(argv[2], 'rb').read(), argv[3])
    elif cmd == 'png-read':
        png_read(argv[2], argv[3])
    elif cmd == 'thumb-read':
        thumb_read(argv[2])
    elif cmd == 'rec-read':
        rec_read(argv[2], argv[3])
    elif cmd == 'rec-write':
        rec_write(argv[2], argv[3], int(argv[4]))
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
