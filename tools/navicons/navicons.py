#!/usr/bin/env python3
"""Draws the icons of the chart overlay into assets/icons/nav_overlay.txt.

Shapes are described as polygons and circles in a unit square and filled by
sampling each pixel 4 x 4 times; a pixel inside a shape whose neighbour lies
outside it becomes the outline. The boat and the direction arrows are turned
by their angle before sampling, so every direction is drawn, not rotated
pixels. Palette indices as in ui.txt: 0 black, 1 dark grey, 2 grey, 3 light
grey, 4 white, 5 red, 6 orange, 7 yellow, 8 pale yellow, 9 dark green,
A green, B navy, C blue, D sky blue, E light blue, F pale blue.

Run: tools/navicons/navicons.py > assets/icons/nav_overlay.txt
"""
import math
import sys


def inside_poly(x, y, pts):
    c = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > y) != (y2 > y):
            xi = x1 + (y - y1) * (x2 - x1) / (y2 - y1)
            if x < xi:
                c = not c
    return c


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [['.'] * w for _ in range(h)]

    def fill(self, test, colour, outline=None, cover=0.5):
        """test(x, y) in pixel units with y downwards."""
        mask = [[False] * self.w for _ in range(self.h)]
        for j in range(self.h):
            for i in range(self.w):
                hits = 0
                for sj in range(4):
                    for si in range(4):
                        if test(i + (si + 0.5) / 4, j + (sj + 0.5) / 4):
                            hits += 1
                mask[j][i] = hits >= 16 * cover
        for j in range(self.h):
            for i in range(self.w):
                if not mask[j][i]:
                    continue
                edge = False
                for dj, di in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    jj, ii = j + dj, i + di
                    if not (0 <= jj < self.h and 0 <= ii < self.w) or not mask[jj][ii]:
                        edge = True
                self.px[j][i] = outline if (edge and outline is not None) else colour
        return mask

    def poly(self, pts, colour, outline=None):
        return self.fill(lambda x, y: inside_poly(x, y, pts), colour, outline)

    def circle(self, cx, cy, r, colour, outline=None):
        return self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour, outline)

    def ring(self, cx, cy, r0, r1, colour):
        return self.fill(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, colour)

    def rect(self, x0, y0, x1, y1, colour, outline=None):
        return self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour, outline)

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def text(self, name):
        out = ['icon %s rle_transparent' % name]
        out += [''.join(r) for r in self.px]
        out.append('end')
        return '\n'.join(out) + '\n'


def turned(pts, deg, cx, cy):
    a = math.radians(deg)
    s, c = math.sin(a), math.cos(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in pts]


def boat(size, deg):
    cv = Canvas(size, size)
    c = size / 2
    L = size * 0.46
    W = size * 0.23
    # Hull pointing up: a curved bow running into straight sides and a flat stern.
    right = []
    for k in range(13):
        t = k / 12
        y = c - L + t * 2 * L * 0.92
        w = W * math.sin(math.pi / 2 * min(1.0, t / 0.5)) if t < 0.5 else W
        right.append((c + w, y))
    hull = right + [(2 * c - x, y) for x, y in reversed(right)]
    cv.poly(turned(hull, deg, c, c), '7', '0')
    if size >= 19:
        # The console, a round mark that stays round in every direction.
        a = math.radians(deg)
        cx, cy = c - math.sin(a) * L * 0.2, c + math.cos(a) * L * 0.2
        cv.circle(cx, cy, W * 0.45, '1')
    return cv


def arrow(size, deg):
    cv = Canvas(size, size)
    c = size / 2
    L = size * 0.45
    pts = [(c, c - L), (c + L * 0.6, c - L * 0.1), (c + L * 0.22, c - L * 0.1), (c + L * 0.22, c + L),
           (c - L * 0.22, c + L), (c - L * 0.22, c - L * 0.1), (c - L * 0.6, c - L * 0.1)]
    cv.poly(turned(pts, deg, c, c), '6', '0')
    return cv


# ---- waypoint icons ---------------------------------------------------------------

S = 15
M = S / 2


def wp_default(cv, fg, bg):
    cv.circle(M, M, 6.5, bg, '0')
    cv.rect(M - 0.6, 2.5, M + 0.6, S - 2.5, fg)
    cv.rect(2.5, M - 0.6, S - 2.5, M + 0.6, fg)


def wp_home(cv, fg, bg):
    cv.poly([(M, 1), (S - 1, 7), (S - 3, 7), (S - 3, S - 1), (3, S - 1), (3, 7), (1, 7)], bg, '0')
    cv.rect(M - 1.5, S - 6, M + 1.5, S - 1, fg)


def wp_cross(cv, fg, bg):
    for d in ((1, 1), (1, -1)):
        cv.fill(lambda x, y, d=d: abs((x - M) * d[1] - (y - M) * d[0]) < 1.6 and abs(x - M) < 6.5 and abs(y - M) < 6.5,
                bg, '0')


def wp_fish(cv, fg, bg):
    cv.fill(lambda x, y: ((x - 6.5) / 5.5) ** 2 + ((y - M) / 3.6) ** 2 <= 1, bg, '0')
    cv.poly([(11, M), (S - 0.5, M - 4), (S - 0.5, M + 4)], bg, '0')
    cv.set(4, int(M) - 1, '0')


def wp_anchor(cv, fg, bg):
    cv.ring(M, 2.8, 0.9, 2.2, '0')
    cv.rect(M - 0.8, 4.5, M + 0.8, S - 2, '0')
    cv.rect(4, 6, S - 4, 7.4, '0')
    cv.fill(lambda x, y: 5.2 <= math.hypot(x - M, y - 7.5) <= 6.6 and y > 8.5, '0')


def wp_flag(cv, fg, bg):
    cv.rect(2, 1, 3.5, S - 0.5, '0')
    cv.poly([(3.5, 1.5), (S - 1, 4.5), (3.5, 8)], bg, '0')


def wp_diamond(cv, fg, bg):
    cv.poly([(M, 0.5), (S - 0.5, M), (M, S - 0.5), (0.5, M)], bg, '0')


def wp_circle(cv, fg, bg):
    cv.circle(M, M, 6.5, bg, '0')
    cv.circle(M, M, 2.2, fg)


def wp_danger(cv, fg, bg):
    cv.poly([(M, 0.5), (S - 0.3, S - 1), (0.3, S - 1)], '7', '0')
    cv.rect(M - 0.8, 5, M + 0.8, 10, '0')
    cv.rect(M - 0.8, 11.2, M + 0.8, 12.6, '0')


def wp_buoy(cv, fg, bg):
    cv.poly([(M, 1), (S - 3, S - 3), (3, S - 3)], '5', '0')
    cv.rect(1.5, S - 3, S - 1.5, S - 0.5, '0')


def wp_mob(cv, fg, bg):
    cv.ring(M, M, 3.5, 7.2, '5')
    cv.ring(M, M, 4.8, 5.8, '4')
    cv.circle(M, M, 2, '0')


def wp_square(cv, fg, bg):
    cv.rect(1.5, 1.5, S - 1.5, S - 1.5, bg, '0')
    cv.rect(M - 2, M - 2, M + 2, M + 2, fg)


def wp_ice(cv, fg, bg):
    cv.circle(M, M, 6.5, 'F', '0')
    cv.circle(M, M, 3, 'B', 'B')


def wp_info(cv, fg, bg):
    cv.circle(M, M, 6.5, bg, '0')
    cv.rect(M - 1, 6, M + 1, 12, fg)
    cv.rect(M - 1, 3, M + 1, 5, fg)


def wp_holdfix(cv, fg, bg):
    cv.circle(M, M, 6.5, '6', '0')
    cv.rect(4.5, 4, 6.5, 11, '0')
    cv.rect(8.5, 4, 10.5, 11, '0')
    cv.rect(4.5, 6.8, 10.5, 8.2, '0')


SHAPES = {
    'WAYPOINT1': wp_default, 'HOME1': wp_home, 'CROSS1': wp_cross, 'FISH1': wp_fish, 'DUCK1': wp_circle,
    'BUOY1': wp_buoy, 'ANCHOR1': wp_anchor, 'AIRPORT1': wp_cross, 'CAMP1': wp_home, 'DANGER1': wp_danger,
    'GAS1': wp_square, 'ROCKS1': wp_danger, 'WEED1': wp_diamond, 'WRECK1': wp_danger, 'PHONE1': wp_square,
    'RESTAURANT1': wp_square, 'BEVERAGE1': wp_square, 'MOOR1': wp_anchor, 'PIER1': wp_square, 'SLIP1': wp_square,
    'BOATRAMP1': wp_square, 'CIRCLE': wp_circle, 'DIAMOND': wp_diamond, 'FLAG': wp_flag, 'PATTERN': wp_diamond,
    'SHOWER': wp_square, 'WATER': wp_circle, 'TIMBER': wp_cross, 'WAYPOINT_RECORDING': wp_circle,
    'WAYPOINT_SNAPSHOT': wp_square, 'MOB': wp_mob, 'BAD_ICE_HOLE': wp_ice, 'BASS': wp_fish, 'BEACH': wp_flag,
    'BEACON': wp_buoy, 'CAR': wp_square, 'COAST_GUARD': wp_flag, 'CRACK_IN_ICE': wp_ice, 'DAM': wp_square,
    'DROP_OFF': wp_diamond, 'FINE_CROSS': wp_cross, 'GOOD_CATCH': wp_fish, 'GOOD_ICE_HOLE': wp_ice,
    'GRASS': wp_diamond, 'GRAVEL': wp_diamond, 'GROUSE': wp_circle, 'ICE': wp_ice, 'INFORMATION': wp_info,
    'LOBSTER': wp_fish, 'MACKERAL': wp_fish, 'MUD': wp_diamond, 'NO_ANCHOR': wp_anchor, 'NO_HORN': wp_danger,
    'PANFISH': wp_fish, 'PICNIC': wp_home, 'PLAYGROUND': wp_flag, 'REDFISH': wp_fish, 'REEF': wp_danger,
    'RESTRICTED_AREA': wp_danger, 'ROCK_PILE': wp_danger, 'SAILFISH': wp_fish, 'SAND': wp_diamond,
    'SAND_BAR': wp_diamond, 'STRIPER': wp_fish, 'STUMP': wp_cross, 'SWIM_AREA': wp_flag, 'THIN_ICE': wp_ice,
    'TROUT': wp_fish, 'TURKEY': wp_circle, 'WATER_SKI': wp_flag, 'BRIDGE': wp_square, 'KORVEL_HOLDFIX': wp_holdfix,
}
ORDER = ['WAYPOINT1', 'HOME1', 'CROSS1', 'FISH1', 'DUCK1', 'BUOY1', 'ANCHOR1', 'AIRPORT1', 'CAMP1', 'DANGER1',
         'GAS1', 'ROCKS1', 'WEED1', 'WRECK1', 'PHONE1', 'RESTAURANT1', 'BEVERAGE1', 'MOOR1', 'PIER1', 'SLIP1',
         'BOATRAMP1', 'CIRCLE', 'DIAMOND', 'FLAG', 'PATTERN', 'SHOWER', 'WATER', 'TIMBER', 'WAYPOINT_RECORDING',
         'WAYPOINT_SNAPSHOT', 'MOB', 'BAD_ICE_HOLE', 'BASS', 'BEACH', 'BEACON', 'CAR', 'COAST_GUARD', 'CRACK_IN_ICE',
         'DAM', 'DROP_OFF', 'FINE_CROSS', 'GOOD_CATCH', 'GOOD_ICE_HOLE', 'GRASS', 'GRAVEL', 'GROUSE', 'ICE',
         'INFORMATION', 'LOBSTER', 'MACKERAL', 'MUD', 'NO_ANCHOR', 'NO_HORN', 'PANFISH', 'PICNIC', 'PLAYGROUND',
         'REDFISH', 'REEF', 'RESTRICTED_AREA', 'ROCK_PILE', 'SAILFISH', 'SAND', 'SAND_BAR', 'STRIPER', 'STUMP',
         'SWIM_AREA', 'THIN_ICE', 'TROUT', 'TURKEY', 'WATER_SKI', 'BRIDGE', 'KORVEL_HOLDFIX']
# Own waypoints are drawn in one colour scheme, those of other units in another.
OWN = ('4', 'C')
REMOTE = ('4', 'A')


def flag_parts():
    parts = []
    # The pole with the start of the cloth; the cloth is rows 0-36 from the top.
    cv = Canvas(32, 59)
    cv.rect(0, 0, 3, 59, '1', '0')
    cv.rect(3, 0, 32, 37, '8')
    cv.rect(3, 0, 32, 1, '0')
    cv.rect(3, 36, 32, 37, '0')
    parts.append(cv.text('PBox_R'))
    cv = Canvas(32, 59)
    cv.rect(29, 0, 32, 59, '1', '0')
    cv.rect(0, 0, 29, 37, '8')
    cv.rect(0, 0, 29, 1, '0')
    cv.rect(0, 36, 29, 37, '0')
    parts.append(cv.text('PBox_L'))
    cv = Canvas(5, 37)
    cv.rect(0, 0, 5, 37, '8')
    cv.rect(0, 0, 5, 1, '0')
    cv.rect(0, 36, 5, 37, '0')
    parts.append(cv.text('PBox_Middle'))
    for name, cx in (('PBox_End_R', -6.0), ('PBox_End_L', 19.0)):
        cv = Canvas(13, 37)
        cv.fill(lambda x, y, cx=cx: (x - cx) ** 2 / 18.5 ** 2 + (y - 18.5) ** 2 / 18.5 ** 2 <= 1, '8', '0')
        parts.append(cv.text(name))
    return parts


def north():
    out = []
    # The box holds the orientation label on its left and the arrow on its right.
    cv = Canvas(72, 30)
    cv.fill(lambda x, y: 0.5 <= x <= 71.5 and 0.5 <= y <= 29.5 and
            not ((x < 5 or x > 67) and (y < 5 or y > 25) and
                 math.hypot(min(abs(x - 5), abs(x - 67)), min(abs(y - 5), abs(y - 25))) > 4.5), '3', '1')
    out.append(cv.text('NupBox'))
    cv = Canvas(14, 22)
    cv.poly([(7, 0.5), (13.5, 21.5), (7, 16.5), (0.5, 21.5)], '5', '0')
    cv.poly([(7, 2.5), (7, 16), (2.5, 19.5)], '4')
    out.append(cv.text('NupArrow'))
    return out


def misc():
    out = []
    cv = Canvas(7, 7)
    cv.circle(3.5, 3.5, 3.2, 'C', '0')
    out.append(cv.text('Waypoint_dctr_icon'))
    cv = Canvas(7, 7)
    cv.circle(3.5, 3.5, 3.2, 'A', '0')
    out.append(cv.text('Waypoint_dctr_remote_icon'))
    cv = Canvas(15, 15)
    cv.circle(M, M, 6.5, 'A', '0')
    cv.poly([(5, 3.5), (12, M), (5, 11.5)], '4', '0')
    out.append(cv.text('WaypointStart_icon'))
    cv = Canvas(15, 15)
    cv.circle(M, M, 6.5, '7', '0')
    cv.circle(M, M, 2.5, '0')
    out.append(cv.text('boat_icon_stationary'))
    # Tabs and Quickpane items, 24 by 24 in the menus' navy outline.
    cv = Canvas(24, 24)
    cv.circle(12, 12, 10.5, '4', 'B')
    cv.poly([(12, 3), (15, 12), (12, 21), (9, 12)], 'B')
    cv.poly([(12, 3), (15, 12), (9, 12)], '5')
    out.append(cv.text('NavigationTab_icon'))
    cv = Canvas(24, 24)
    cv.poly([(1, 4), (8, 2), (16, 4), (23, 2), (23, 20), (16, 22), (8, 20), (1, 22)], 'D', 'B')
    cv.rect(7.5, 2.5, 8.5, 20.5, 'B')
    cv.rect(15.5, 4, 16.5, 21.5, 'B')
    cv.poly([(3, 16), (7, 12), (11, 14), (15, 9), (21, 6)], 'B')
    cv.fill(lambda x, y: abs((y - 16) + (x - 3) * 0.5) < 0.8 and 3 <= x <= 21, '5')
    out.append(cv.text('ChartTab_icon'))
    cv = Canvas(24, 24)
    cv.ring(12, 12, 6, 8, 'B')
    cv.rect(11, 1, 13, 23, 'B')
    cv.rect(1, 11, 23, 13, 'B')
    cv.circle(12, 12, 2.5, '5')
    out.append(cv.text('quickpane_cursor_to_icon'))
    return out


def main():
    out = ['# The chart overlay\'s icons, made by tools/navicons/navicons.py (do not edit by hand).\n']
    sizes = (('_small', 13), ('_medium', 19), ('', 25))
    for suffix, size in sizes:
        for d in range(0, 90, 10):
            out.append(boat(size, d).text('boat_icon_%d%s' % (d, suffix)))
    out.extend(north())
    out.extend(flag_parts())
    out.extend(misc())
    for table, (fg, bg) in (('Large', OWN), ('Remote', REMOTE)):
        for name in ORDER:
            cv = Canvas(S, S)
            SHAPES[name](cv, fg, bg)
            out.append(cv.text('nav_%s_%s_icon' % (table.lower(), name.lower())))
    for k in range(1, 73):
        out.append(arrow(21, k * 5).text('WakelineOffsetArrow_%d' % (k * 5)))
    sys.stdout.write('\n'.join(out))


if __name__ == '__main__':
    main()
