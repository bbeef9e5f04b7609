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


if __name__ == '__main__':
    print('# The instrument pages\' artwork. Drawn by tools/n2kart/n2kart.py.')
    print()
    print('\n'.join(background()))
    print('\n'.join(spacer()))
