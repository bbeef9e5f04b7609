#!/usr/bin/env python3
"""Draws the instrument pages' artwork into assets/images/n2k_pages.txt.

The data page's background is nine readout cells in a 3 x 3 grid on the
800 x 480 screen (the picture is 490 rows; its top 10 rows lie above the
screen). Each cell is a soft sky-to-mist gradient with a navy frame, a header
band behind its title and unit, and a hairline under the band; black text
reads on every part of it. The unit spacer is a 2-pixel navy rule with a light
edge.

Run: tools/n2kart/n2kart.py > assets/images/n2k_pages.txt
"""

W, H = 800, 490
TOP = H - 480  # rows above the screen
COLS = [(0, 266), (267, 533), (534, 799)]
ROWS = [(0, 159), (160, 319), (320, 479)]
BAND = 46  # header band height of a cell

# Gradient steps: 'a'..'p' from the top of a cell's body to its bottom.
STEPS = 16
TOP_RGB = (0xF4, 0xF8, 0xFC)
BOTTOM_RGB = (0xD2, 0xDE, 0xEA)
BAND_TOP = (0xC4, 0xD6, 0xE8)
BAND_BOTTOM = (0xAE, 0xC6, 0xDE)
BAND_STEPS = 8  # 'q'..'x'


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def hexrgb(c):
    return '%02X%02X%02X' % c


def background():
    colours = {}
    for i in range(STEPS):
        colours[chr(ord('a') + i)] = mix(TOP_RGB, BOTTOM_RGB, i / (STEPS - 1))
    for i in range(BAND_STEPS):
        colours[chr(ord('q') + i)] = mix(BAND_TOP, BAND_BOTTOM, i / (BAND_STEPS - 1))
    colours['N'] = (0x1B, 0x33, 0x52)  # frame navy
    colours['M'] = (0x4A, 0x6C, 0x92)  # inner frame shade
    colours['L'] = (0xFF, 0xFF, 0xFF)  # light edge
    colours['H'] = (0x6E, 0x8F, 0xB3)  # hairline under the band
    rows = []
    for y in range(H):
        sy = y - TOP  # screen row
        line = []
        for x in range(W):
            line.append(pixel(x, sy))
        rows.append(''.join(line))
    out = ['# The data page: nine readout cells.', 'image n2k_data_background_image']
    for k in sorted(colours):
        out.append('color %s %s' % (k, hexrgb(colours[k])))
    return out + rows + ['end', '']


def cell_of(v, spans):
    for i, (a, b) in enumerate(spans):
        if a <= v <= b:
            return i, a, b
    return None


def pixel(x, sy):
    if sy < 0:
        sy = 0
    ci = cell_of(x, COLS)
    ri = cell_of(sy, ROWS)
    if ci is None or ri is None:
        return 'N'
    _, x0, x1 = ci
    _, y0, y1 = ri
    dx = min(x - x0, x1 - x)
    dy = min(sy - y0, y1 - sy)
    d = min(dx, dy)
    if d == 0:
        return 'N'
    if d == 1:
        return 'M'
    if d == 2 and (x - x0 == 2 or sy - y0 == 2):
        return 'L'
    band = sy - y0
    if band < BAND:
        if band == BAND - 1:
            return 'H'
        return chr(ord('q') + min(BAND_STEPS - 1, (band - 2) * BAND_STEPS // (BAND - 2)))
    body = (sy - y0 - BAND) / max(1, (y1 - y0 - BAND))
    return chr(ord('a') + min(STEPS - 1, int(body * STEPS)))


def spacer():
    out = ['# The rule left of a unit text.', 'image n2k_unit_spacer_image',
           'color N 1B3352', 'color L FFFFFF']
    out += ['NL'] * 100
    return out + ['end', '']


# ---- The gauge page --------------------------------------------------------
# Four readout panels in a column on the left (x 0..190) and six dials on the
# right: four half-circle gauges and, at the bottom, two compass windows.
# Dial centres are screen positions (y down).
DIALS = [(345, 122), (642, 122), (345, 282), (642, 282)]
CARDS = [(345, 447), (642, 447)]
PANEL_ROWS = [(0, 119), (120, 242), (243, 364), (365, 479)]
import math


def gauge_background():
    colours = {
        'N': (0x1B, 0x33, 0x52),  # navy rims and lines
        'F': (0xE8, 0xEE, 0xF4),  # dial face
        'T': (0xC9, 0xD6, 0xE4),  # the track the fill runs in
        'B': (0x9D, 0xB3, 0xCB),  # page behind the dials
        'W': (0xF4, 0xF8, 0xFC),  # panel body
        'H': (0xC4, 0xD6, 0xE8),  # panel header band
    }
    rows = []
    for y in range(H):
        sy = max(0, y - TOP)
        line = []
        for x in range(W):
            line.append(gauge_pixel(x, sy))
        rows.append(''.join(line))
    out = ['# The gauge page: four readout panels and six dial faces.', 'image n2k_gauge_background_image']
    out += ['color %s %s' % (k, hexrgb(v)) for k, v in sorted(colours.items())]
    return out + rows + ['end', '']


def gauge_pixel(x, sy):
    if x <= 190:
        for (y0, y1) in PANEL_ROWS:
            if y0 <= sy <= y1:
                if x in (0, 190) or sy in (y0, y1):
                    return 'N'
                return 'H' if sy - y0 < 34 else 'W'
    # A half-circle gauge's face ends 45 rows below its centre, above the
    # gauge under it; a compass window shows the card's upper part.
    for (cx, cy) in DIALS + CARDS:
        d = math.hypot(x - cx, sy - cy)
        if (cx, cy) in DIALS and sy > cy + 45:
            continue
        if (cx, cy) in DIALS and sy == cy + 45 and d <= 128:
            return 'N'
        if (cx, cy) in CARDS and sy < cy - 119:
            continue
        if d <= 128:
            if d > 126:
                return 'N'
            if d >= 100:
                return 'T'
            return 'F'
    return 'B'


def gauge_fill():
    """The sector fill of the half-circle gauges: a teal band, 257 x 204."""
    w, h, r = 257, 204, 128
    out = ['# The reading of a half-circle gauge: the band inside its rim.', 'image32 n2k_gauge_fill_image',
           'color G 1E9E8CFF', 'color g 2FB8A4FF']
    for y in range(h):
        line = []
        for x in range(w):
            d = math.hypot(x - r, y - r)
            # Inside the face: no lower than its bottom edge, 45 rows below the centre.
            if 101 <= d <= 125 and y < r + 45:
                line.append('g' if d < 113 else 'G')
            else:
                line.append('.')
        out.append(''.join(line))
    return out + ['end', '']


def gauge_overlay():
    """Over the dials: the compass windows' lubber marks."""
    out = ['# Over the dials: the compass cards\' lubber marks.',
           'image32 n2k_gauge_overlay_image', 'color R D02828FF']
    rows = []
    for y in range(H):
        sy = y - TOP
        line = []
        for x in range(W):
            c = '.'
            for (cx, cy) in CARDS:
                # A red lubber triangle at the top of each compass window.
                if cy - 118 <= sy <= cy - 104 and abs(x - cx) <= (sy - (cy - 118)) // 2 + 1:
                    c = 'R'
            line.append(c)
        rows.append(''.join(line))
    return out + rows + ['end', '']


def ticks():
    out = ['# Compass card ticks, turned with the card.', 'image32 n2k_compass_major_tick_image plain',
           'color N 1B3352FF']
    out += ['...NNNN...'] * 10
    out += ['end', '', 'image32 n2k_compass_minor_tick_image plain', 'color N 1B3352FF']
    out += ['..N..'] * 5
    return out + ['end', '']


if __name__ == '__main__':
    print('# The instrument pages\' artwork. Drawn by tools/n2kart/n2kart.py.')
    print()
    print('\n'.join(background()))
    print('\n'.join(spacer()))
    print('\n'.join(gauge_background()))
    print('\n'.join(gauge_fill()))
    print('\n'.join(gauge_overlay()))
    print('\n'.join(ticks()))
