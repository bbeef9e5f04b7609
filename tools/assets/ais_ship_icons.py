#!/usr/bin/env python3
"""Writes assets/icons/ais.txt: the AIS ship symbols, 34 by 33 pixels, of eight
ship classes, each at the courses 0, 10, ... 80 degrees (the drawer turns them
by quarter turns for the other courses) in three variants: normal (the class's
colour), red (collision alarm) and grey (not heard for a while); and the end
marks of the course line and the closest-approach vectors.

Each class is drawn from polygons in ship coordinates (x to starboard, y
towards the bow, pixels, centred on the symbol), turned and filled at pixel
centres; the hull gets a dark outline. Run it from the repository's top:
    tools/assets/ais_ship_icons.py > assets/icons/ais.txt
"""
import math

W, H = 34, 33

# Palette indices of the icon palette (see assets/icons/ui.txt).
BLACK, DGREY, GREY, LGREY, WHITE, RED = '0', '1', '2', '3', '4', '5'
ORANGE, YELLOW, PALEYELLOW, GREEN, NAVY, BLUE, SKY = '6', '7', '8', 'A', 'B', 'C', 'D'

HULL_POINTED = [(-4, -12), (4, -12), (4, 6), (0, 13), (-4, 6)]
HULL_LONG = [(-4, -13), (4, -13), (4.5, 7), (0, 14), (-4.5, 7)]
HULL_SHORT = [(-5, -8), (5, -8), (5, 4), (3, 8), (0, 9), (-3, 8), (-5, 4)]
HULL_SLIM = [(-3, -12), (3, -12), (3.5, 4), (0, 13), (-3.5, 4)]

# class: (hull, normal fill, details [(polygon, colour)])
CLASSES = {
    'dredge_boat_': (HULL_POINTED, YELLOW, [
        ([(-2, -10), (2, -10), (2, -5), (-2, -5)], WHITE),         # wheelhouse
        ([(-0.8, -4), (0.8, -4), (0.8, 9), (-0.8, 9)], BLACK),      # boom
        ([(-2.5, 8), (2.5, 8), (2.5, 10.5), (-2.5, 10.5)], BLACK),  # bucket
    ]),
    'cargo_boat_': (HULL_LONG, GREEN, [
        ([(-3, -12), (3, -12), (3, -8), (-3, -8)], WHITE),          # bridge aft
        ([(-2.5, -6), (2.5, -6), (2.5, -2), (-2.5, -2)], DGREY),    # holds
        ([(-2.5, 0), (2.5, 0), (2.5, 4), (-2.5, 4)], DGREY),
    ]),
    'passenger_boat_': (HULL_LONG, BLUE, [
        ([(-3, -11), (3, -11), (3, 7), (-3, 7)], WHITE),            # decks
        ([(-1.5, -9), (1.5, -9), (1.5, 5), (-1.5, 5)], SKY),
    ]),
    'tug_boat_': (HULL_SHORT, ORANGE, [
        ([(-3, -2), (3, -2), (3, 3), (-3, 3)], WHITE),              # wheelhouse
        ([(-1, -7), (1, -7), (1, -4), (-1, -4)], BLACK),            # bitt
    ]),
    'law_boat_': (HULL_SLIM, NAVY, [
        ([(-2, -6), (2, -6), (2, -1), (-2, -1)], WHITE),            # cabin
        ([(-3.5, 2), (3.5, 2), (3.5, 3.6), (-3.5, 3.6)], RED),      # stripe
    ]),
    'tow_boat_': (HULL_SHORT, SKY, [
        ([(-3, 0), (3, 0), (3, 5), (-3, 5)], WHITE),                # wheelhouse
        ([(-0.7, -13), (0.7, -13), (0.7, -8), (-0.7, -8)], BLACK),  # tow line
        ([(-2.5, -15), (2.5, -15), (2.5, -13), (-2.5, -13)], BLACK),
    ]),
    'sail_boat_': (HULL_SLIM, PALEYELLOW, [
        ([(-0.6, -9), (0.6, -9), (0.6, 9), (-0.6, 9)], BLACK),      # boom and mast line
        ([(0.6, -7), (3, 5), (0.6, 8)], WHITE),                     # sail
    ]),
    'unknown_boat_': (HULL_POINTED, LGREY, [
        ([(-2, -8), (2, -8), (2, -4), (-2, -4)], WHITE),
        ([(-1, -1), (1, -1), (1, 7), (-1, 7)], DGREY),
    ]),
}


def inside(poly, x, y):
    """Even-odd test of a point against a polygon."""
    c = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c


def ship(hull, details, angle, fill, outline, detail_of):
    """Rows of the symbol, top row first, at a course of angle degrees."""
    a = math.radians(angle)
    s, c = math.sin(a), math.cos(a)
    grid = [['.'] * W for _ in range(H)]

    def local(px, py):
        # pixel centre relative to the symbol's centre, y up; turned back by the course
        x = px + 0.5 - W / 2
        y = (H - 1 - py) + 0.5 - H / 2
        return x * c - y * s, x * s + y * c

    for py in range(H):
        for px in range(W):
            lx, ly = local(px, py)
            if inside(hull, lx, ly):
                grid[py][px] = fill
                for poly, colour in details:
                    if inside(poly, lx, ly):
                        grid[py][px] = detail_of(colour)
    # outline: hull pixels next to the outside
    out = [row[:] for row in grid]
    for py in range(H):
        for px in range(W):
            if grid[py][px] == '.':
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                qx, qy = px + dx, py + dy
                if not (0 <= qx < W and 0 <= qy < H) or grid[qy][qx] == '.':
                    out[py][px] = outline
                    break
    # marks sticking out of the hull (the tow line) are drawn over the outline
    for py in range(H):
        for px in range(W):
            if out[py][px] == '.':
                lx, ly = local(px, py)
                for poly, colour in details:
                    if colour == BLACK and inside(poly, lx, ly):
                        out[py][px] = detail_of(colour)
    return [''.join(r) for r in out]


def grey_of(colour):
    return {BLACK: DGREY, WHITE: LGREY, RED: DGREY}.get(colour, GREY)


def red_of(colour):
    return {WHITE: WHITE, BLACK: BLACK}.get(colour, ORANGE)


def emit(name, rows):
    print('icon %s rle_transparent' % name)
    for r in rows:
        print(r)
    print('end')
    print()


def main():
    print('# AIS ship symbols (made by tools/assets/ais_ship_icons.py; change that and run it')
    print('# again rather than editing here): eight classes at the courses 0 to 80 degrees,')
    print('# normal, red (collision alarm) and grey (not heard for a while), 34 by 33; the')
    print('# course line\'s end mark and the closest-approach cross.')
    print()
    for name, (hull, fill, details) in CLASSES.items():
        for angle in range(0, 90, 10):
            emit('%s%d' % (name, angle), ship(hull, details, angle, fill, BLACK, lambda c: c))
        for angle in range(0, 90, 10):
            emit('%sred%d' % (name, angle), ship(hull, details, angle, RED, BLACK, red_of))
        for angle in range(0, 90, 10):
            emit('%sgrey%d' % (name, angle), ship(hull, details, angle, GREY, DGREY, grey_of))
    emit('AIS_circle', ['..000...',
                        '.04440..',
                        '0444440.',
                        '0444440.',
                        '0444440.',
                        '.04440..',
                        '..000...'])
    cross = []
    for y in range(17):
        row = ''
        for x in range(14):
            # two strokes from corner to corner, 2 pixels wide, outlined in black
            u = (x + 0.5) / 14.0
            v = (y + 0.5) / 17.0
            d = min(abs(u - v), abs(u - (1 - v))) * 14.0
            row += '5' if d < 1.3 else ('0' if d < 2.3 else '.')
        cross.append(row)
    emit('red_x_icon', cross)


if __name__ == '__main__':
    main()
