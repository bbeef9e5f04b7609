#!/usr/bin/env python3
"""Writes card folders of exported navigation data in the older record
versions that the card import still reads, from their documented layouts
(8-byte big-endian record header, big-endian bodies), with nothing but the
standard library: the fixture writer of the import tests.

  old-card DIR   DATA.VWR with version-2 waypoint slots (icon 31 named "HX..."
                 and icon 31 named otherwise), three version-3 routes over
                 them (one whole, one whose second point is missing from the
                 file with a date, one such without a date), and 001.VT, a
                 version-2 track of 500 points whose ring starts at entry
                 1800 and wraps; step k of the ring (array position k) is
                 x = k % 7 - 3, y = 2 + k % 3
  bad-card DIR   DATA.VWR with a waypoint, a route that claims 51 points and
                 then a waypoint that a reader must no longer reach
  loop-card DIR  DATA.VWR whose root holds the group "LOOP", whose body
                 holds the waypoint "INSIDE" and the group itself 11 times
"""
import os
import struct
import sys

V2_RING = 1999
TRACK_V2_START = (1000, -2000)
TRACK_V2_COUNT = 500
TRACK_V2_FIRST = 1800


def header(kind, version, size, index):
    return struct.pack('>BBHHH', kind, version, size, index, 0)


def name(text, length):
    return text.encode('ascii')[:length].ljust(length, b'\0')


def waypoint(status, icon, depth, date, x, y, text, locked=False):
    first = status | (0x80 if locked else 0)
    return struct.pack('>BBHIii', first, icon, depth, date, x, y) + name(text, 12)


def route(count, date, text, points):
    # Points past the count are as in memory (little-endian); 0xFFFF reads
    # the same either way.
    ids = list(points) + [0xFFFF] * (50 - len(points))
    body = struct.pack('>II', count, date) + name(text, 20)
    body += b''.join(struct.pack('>H' if i < count else '<H', v) for i, v in enumerate(ids))
    assert len(body) == 128
    return body


def track_v2():
    ring = b''
    for k in range(V2_RING):
        fmt = '>hh' if k < TRACK_V2_COUNT else '<hh'
        ring += struct.pack(fmt, k % 7 - 3, 2 + k % 3)
    last = (TRACK_V2_START[0] + 17, TRACK_V2_START[1] + 1000)
    body = struct.pack('>HHIiiii', TRACK_V2_COUNT, TRACK_V2_FIRST, 1600000000, *TRACK_V2_START, *last)
    body += ring + name('OLD TRACK', 20)
    assert len(body) == 8040
    return body


def old_card(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'DATA.VWR'), 'wb') as f:
        slots = [
            (3, waypoint(1, 31, 120, 1500000000, 5000, 6000, 'HX HOLD')),
            (4, waypoint(1, 31, 0, 1500000001, 5100, 6100, 'OLD ICON')),
            (7, waypoint(1, 5, 0, 1500000002, 5200, 6200, 'PLAIN')),
        ]
        for index, body in slots:
            f.write(header(2, 2, 36, index) + body)
        f.write(header(3, 3, 136, 0) + route(3, 1500000100, 'OLDROUTE', [3, 4, 7]))
        f.write(header(3, 3, 136, 1) + route(2, 1500000200, 'BROKEN1', [7, 9]))
        f.write(header(3, 3, 136, 2) + route(2, 0, 'BROKEN0', [7, 9]))
    with open(os.path.join(folder, '001.VT'), 'wb') as f:
        f.write(header(1, 2, 8048, 1) + track_v2())


def bad_card(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'DATA.VWR'), 'wb') as f:
        f.write(header(2, 3, 36, 0) + waypoint(1, 2, 0, 1500000000, 10, 20, 'BEFORE'))
        f.write(header(3, 3, 136, 0) + route(51, 1500000100, 'TOO LONG', [0] * 50))
        f.write(header(2, 3, 36, 1) + waypoint(1, 2, 0, 1500000001, 30, 40, 'AFTER'))


def group_header(icon, date, parent, first_body, text):
    return struct.pack('>BBHIHHHH', 16, icon, 0, date, parent, 0, first_body, 0) + name(text, 12)


def group_body(next_body, items):
    items = list(items) + [0xFFFF] * (12 - len(items))
    return struct.pack('>BBH', 17, 0, next_body) + b''.join(struct.pack('>H', v) for v in items)


def loop_card(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'DATA.VWR'), 'wb') as f:
        f.write(header(2, 3, 36, 0) + group_header(1, 0, 0xFFFF, 0xC001, 'Home'))
        f.write(header(2, 3, 36, 1) + group_body(0xFFFF, [0xC002]))
        f.write(header(2, 3, 36, 2) + group_header(2, 1500000000, 0xC000, 0xC003, 'LOOP'))
        f.write(header(2, 3, 36, 3) + group_body(0xFFFF, [0x0004] + [0xC002] * 11))
        f.write(header(2, 3, 36, 4) + waypoint(1, 2, 0, 1500000000, 10, 20, 'INSIDE'))


def main(argv):
    writers = {'old-card': old_card, 'bad-card': bad_card, 'loop-card': loop_card}
    if len(argv) != 3 or argv[1] not in writers:
        sys.stderr.write(__doc__)
        return 2
    writers[argv[1]](argv[2])
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
