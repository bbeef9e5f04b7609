#!/usr/bin/env python3
"""The screen points of coordinate runs, worked out independently of the
chart engine: each input line is "s ox oy" (the view's scaling and origin in
card-grid units) followed by the run's points "x y a" (a: 1 when the point was
written as an absolute point); the output gives the points the decoder gives
for it, one a line: "run x y", the run counted from 0 in input order.

At a scaling s >= 0 a point is floor((grid - origin) / 2^s); it is given when
it differs from the point before, or when it was written absolutely. Below 0 a
point is (grid - origin) * 2^-s, and every point is given.
"""
import sys


def decode(s, ox, oy, points):
    out = []
    for i, (x, y, absolute) in enumerate(points):
        if s >= 0:
            p = ((x - ox) // (1 << s), (y - oy) // (1 << s))
            if i == 0 or absolute or p != out[-1]:
                out.append(p)
        else:
            out.append(((x - ox) * (1 << -s), (y - oy) * (1 << -s)))
    return out


# The answer goes out through a buffered file of its own: a write per line
# (stdout unbuffered by the environment) kept the caller waiting on hundreds
# of thousands of pipe writes.
out = []
run = 0
for line in sys.stdin:
    v = list(map(int, line.split()))
    if not v:
        continue
    s, ox, oy, rest = v[0], v[1], v[2], v[3:]
    points = zip(rest[0::3], rest[1::3], rest[2::3])
    out.extend('%d %d %d\n' % (run, x, y) for x, y in decode(s, ox, oy, points))
    run += 1
with open(sys.stdout.fileno(), 'w', closefd=False) as stdout:
    stdout.write(''.join(out))
