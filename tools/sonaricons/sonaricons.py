#!/usr/bin/env python3
"""Draws the icons of the imaging sonar views into assets/icons/sonar_imaging.txt.

With the canvas of tools/navicons: shapes in pixel units filled by sampling,
outlined where they meet the outside, and turned before sampling, so that
every direction of the boat is drawn rather than rotated pixels. Palette
indices as in assets/icons/ui.txt.

  c2_FV_boat_icon        the boat from above between the fans of its two
                         side-looking beams (side-imaging transducers)
  Spanview_Boat_icon     the boat from above, bow up (other transducers)
  bBoatIcon_0 .. _35     the boat turned 0, 10, ... 350 degrees clockwise:
                         the direction to the navigation target
  FVPV_icon              34 x 34: the 360 head sweeping sideways
  Sideview_icon          40 x 40: the boat from behind with its two side beams

Run: tools/sonaricons/sonaricons.py > assets/icons/sonar_imaging.txt
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'navicons'))
from navicons import Canvas, inside_poly, turned  # noqa: E402

SIZE = 26


def hull(c, cy, L, W):
    """A hull pointing up centred at (c, cy): curved bow, straight sides, flat stern."""
    right = []
    for k in range(13):
        t = k / 12
        y = cy - L + t * 2 * L * 0.92
        w = W * math.sin(math.pi / 2 * min(1.0, t / 0.5)) if t < 0.5 else W
        right.append((c + w, y))
    return right + [(2 * c - x, y) for x, y in reversed(right)]


def boat_on(cv, cx, cy, size, deg):
    L = size * 0.46
    W = size * 0.23
    cv.poly(turned(hull(cx, cy, L, W), deg, cx, cy), '7', '0')
    a = math.radians(deg)
    # The console a little aft of the middle; round, so it looks alike every way.
    px, py = cx - math.sin(a) * L * 0.2, cy + math.cos(a) * L * 0.2
    cv.circle(px, py, W * 0.45, '1')
    # A white wake line from the stern.
    sx, sy = cx - math.sin(a) * L * 0.98, cy + math.cos(a) * L * 0.98
    cv.fill(lambda x, y: math.hypot(x - sx, y - sy) < 1.3, '4')


def boat(deg):
    cv = Canvas(SIZE, SIZE)
    boat_on(cv, SIZE / 2, SIZE / 2, SIZE, deg)
    return cv


def fv_boat():
    w, h = 44, SIZE
    cv = Canvas(w, h)
    c = w / 2
    # The two side beams: thin fans reaching out from the hull's middle.
    for side in (-1, 1):
        pts = [(c + side * 4, h / 2 - 1), (c + side * (w / 2 - 0.5), h / 2 - 6), (c + side * (w / 2 - 0.5), h / 2 + 4),
               (c + side * 4, h / 2 + 2)]
        cv.poly(pts, 'D', 'C')
    boat_on(cv, c, h / 2, SIZE, 0)
    return cv


def fvpv():
    s = 34
    cv = Canvas(s, s)
    c = s / 2
    cv.circle(c, c, 16, 'B', '0')
    cv.circle(c, c, 14.5, '1')
    # The sweep: a bright wedge to each side, the way the head serves the side images.
    for deg in (90, 270):
        a0, a1 = math.radians(deg - 22), math.radians(deg + 22)

        def wedge(x, y, a0=a0, a1=a1):
            r = math.hypot(x - c, y - c)
            a = math.atan2(x - c, -(y - c)) % (2 * math.pi)
            return 2 < r < 13.5 and a0 % (2 * math.pi) <= a <= a1 % (2 * math.pi)

        cv.fill(wedge, 'A')
    cv.ring(c, c, 6.5, 7.3, '9')
    cv.ring(c, c, 10.5, 11.3, '9')
    boat_on(cv, c, c, 15, 0)
    return cv


def sideview():
    s = 40
    cv = Canvas(s, s)
    c = s / 2
    # The two beams fanning down and out from the transom.
    for side in (-1, 1):
        cv.poly([(c + side * 3, 22), (c + side * 19.5, 30), (c + side * 19.5, 39.5), (c + side * 3, 25)], 'D', 'C')
    # The hull seen from behind: a vee below the waterline, the cabin above.
    cv.poly([(c - 13, 13), (c + 13, 13), (c + 11, 19), (c + 4, 24), (c - 4, 24), (c - 11, 19)], '4', '0')
    cv.rect(c - 13, 17.5, c + 13, 19, '5')
    cv.poly([(c - 7, 13.5), (c - 6, 6), (c + 6, 6), (c + 7, 13.5)], '3', '0')
    cv.rect(c - 4.5, 8, c + 4.5, 10.5, 'B')
    # The transducer under the transom.
    cv.rect(c - 2, 23, c + 2, 26, '1', '0')
    return cv


def main():
    out = ['# The imaging sonar views\' icons, made by tools/sonaricons/sonaricons.py (do not edit by hand).', '']
    out.append(fv_boat().text('c2_FV_boat_icon'))
    out.append(boat(0).text('Spanview_Boat_icon'))
    for k in range(36):
        out.append(boat(10 * k).text('bBoatIcon_%d' % k))
    out.append(fvpv().text('FVPV_icon'))
    out.append(sideview().text('Sideview_icon'))
    sys.stdout.write('\n'.join(out))


if __name__ == '__main__':
    main()
