#!/usr/bin/env python3
"""Draws the instrument pages' artwork into assets/images/n2k_pages.txt.

The data page's background is nine readout cells in a 3 x 3 grid on the
800 x 480 screen (the picture is 490 rows; its top 10 rows lie above the
screen). Each cell is a soft sky-to-mist gradient with a navy frame, a header
band behind its title and unit, and a hairline under the band; black text
reads on every part of it. The unit spacer is a 2-pixel navy rule with a light
edge.

The slot pictures of the readout menu are the pages in small (246 x 151):
the page's own faces, the chosen slot lit in amber with an orange frame and
its readout number, the other slots a shade darker.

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


# ---- The engine pages ------------------------------------------------------
# Two curved bars at the edges, two half-circle gauges low left and right, two
# readout panels in the middle and the engine-speed dial over the upper part.
# Positions are screen pixels (y down) unless said otherwise.
ENG_DIAL = (400, 320)  # centre of the engine-speed dial
ENG_OUTER = (262, 315)  # engine 1's band (both pages' outer band)
ENG_INNER = (190, 232)  # engine 2's band on the two-engine page
ENG_HALF = [(130, 433), (670, 433)]
ENG_PANELS = [(258, 352, 398, 452), (400, 352, 540, 452)]
# The bars' label points, bottom to top; each bar runs beside its labels.
BAR_LEFT = [(55, 274), (66, 222), (84, 170), (114, 117), (155, 65)]
BAR_RIGHT = [(746, 274), (734, 222), (715, 170), (684, 117), (640, 65)]
BAR_TOP, BAR_BOTTOM = 48, 282  # screen rows of the bars' fill pictures
BAR_W = 24

# A 3 x 5 figure font for the dial's scale numbers, drawn at scale 3.
DIGITS = {
    '0': ['###', '#.#', '#.#', '#.#', '###'], '1': ['.#.', '##.', '.#.', '.#.', '###'],
    '2': ['###', '..#', '###', '#..', '###'], '3': ['###', '..#', '.##', '..#', '###'],
    '4': ['#.#', '#.#', '###', '..#', '..#'], '5': ['###', '#..', '###', '..#', '###'],
    '6': ['###', '#..', '###', '#.#', '###'], '7': ['###', '..#', '.#.', '.#.', '.#.'],
    'x': ['...', '#.#', '.#.', '#.#', '...'], 'R': ['##.', '#.#', '##.', '#.#', '#.#'],
    '8': ['###', '#.#', '###', '#.#', '###'], '9': ['###', '#.#', '###', '..#', '###'],
    'P': ['##.', '#.#', '##.', '#..', '#..'], 'M': ['#.#', '###', '###', '#.#', '#.#'],
    ' ': ['...', '...', '...', '...', '...'],
}


def glyph_cells(text, cx, cy, scale):
    """The screen pixels of a text in the figure font centred on (cx, cy)."""
    cells = set()
    w = len(text) * 4 * scale - scale
    x0, y0 = cx - w // 2, cy - 5 * scale // 2
    for k, ch in enumerate(text):
        for r, row in enumerate(DIGITS[ch]):
            for c, bit in enumerate(row):
                if bit == '#':
                    for dy in range(scale):
                        for dx in range(scale):
                            cells.add((x0 + k * 4 * scale + c * scale + dx, y0 + r * scale + dy))
    return cells


def dial_point(angle, r):
    a = math.radians(angle)
    return ENG_DIAL[0] - r * math.cos(a), ENG_DIAL[1] - r * math.sin(a)


def dial_numbers():
    """The dial's scale numbers 0 to 7 (thousands) inside the outer band; the legend under the
    centre, where no pointer passes."""
    cells = set()
    for k in range(8):
        x, y = dial_point(16 + 148 * k / 7, 240)
        cells |= glyph_cells(str(k), round(x), round(y), 3)
    return cells | glyph_cells('x1000 RPM', ENG_DIAL[0], 344, 2)


def bar_x(points, sy):
    """The label curve's x at a screen row (straight between label points)."""
    pts = sorted(points, key=lambda p: p[1])
    if sy <= pts[0][1]:
        (xa, ya), (xb, yb) = pts[0], pts[1]
    elif sy >= pts[-1][1]:
        (xa, ya), (xb, yb) = pts[-2], pts[-1]
    else:
        for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
            if ya <= sy <= yb:
                break
    return xa + (xb - xa) * (sy - ya) / (yb - ya)


def in_bar(x, sy):
    """0 off the bars, 1 inside a bar's track, 2 on its rim."""
    if not BAR_TOP - 2 <= sy <= BAR_BOTTOM + 2:
        return 0
    for points, side in ((BAR_LEFT, -1), (BAR_RIGHT, 1)):
        lx = bar_x(points, sy)
        a, b = (lx - 44, lx - 44 + BAR_W) if side < 0 else (lx + 20, lx + 20 + BAR_W)
        if a - 2 <= x <= b + 2:
            inside = a <= x <= b and BAR_TOP <= sy <= BAR_BOTTOM
            return 1 if inside else 2
    return 0


ENG_COLOURS = {
    'N': (0x1B, 0x33, 0x52),  # navy rims, lines and figures
    'F': (0xE8, 0xEE, 0xF4),  # dial faces and panels
    'T': (0xC9, 0xD6, 0xE4),  # tracks the fills run in
    'B': (0x9D, 0xB3, 0xCB),  # page
}


def engine_background():
    numbers = dial_numbers()
    rows = []
    for y in range(H):
        sy = max(0, y - TOP)
        rows.append(''.join(engine_pixel(x, sy, numbers) for x in range(W)))
    out = ['# The engine pages: two bars, two half-circle gauges, two panels and the engine-speed dial.',
           'image n2k_engine_background_image']
    out += ['color %s %s' % (k, hexrgb(v)) for k, v in sorted(ENG_COLOURS.items())]
    return out + rows + ['end', '']


def engine_pixel(x, sy, numbers):
    if (x, sy) in numbers:
        return 'N'
    bar = in_bar(x, sy)
    if bar:
        return 'T' if bar == 1 else 'N'
    for (x0, y0, x1, y1) in ENG_PANELS:
        if x0 <= x <= x1 and y0 <= sy <= y1:
            return 'N' if x in (x0, x1) or sy in (y0, y1) else 'F'
    for (cx, cy) in ENG_HALF:
        d = math.hypot(x - cx, sy - cy)
        if sy <= cy + 45 and d <= 128:
            if d > 126 or sy == cy + 45:
                return 'N'
            return 'T' if d >= 100 else 'F'
    d = math.hypot(x - ENG_DIAL[0], sy - ENG_DIAL[1])
    if sy <= ENG_DIAL[1] + 90 and d <= ENG_OUTER[1] + 3:
        if d > ENG_OUTER[1] + 1 or sy == ENG_DIAL[1] + 90:
            return 'N'
        if ENG_OUTER[0] <= d or ENG_INNER[0] <= d <= ENG_INNER[1]:
            return 'T'
        return 'F'
    return 'B'


def band_fill(name, comment, w, h, cy, band, below, colours=('1E9E8CFF', '2FB8A4FF')):
    """A dial's fill: a band of radii about (w / 2, cy) from the top, no lower than `below` under it."""
    r = w // 2
    out = ['# ' + comment, 'image32 ' + name, 'color G ' + colours[0], 'color g ' + colours[1]]
    mid = (band[0] + band[1]) / 2
    for y in range(h):
        line = []
        for x in range(w):
            d = math.hypot(x - r, y - cy)
            if band[0] <= d <= band[1] and y <= cy + below:
                line.append('g' if d < mid else 'G')
            else:
                line.append('.')
        out.append(''.join(line))
    return out + ['end', '']


def bar_fill(name, points, x0, side):
    """A bar's fill: its track in a gradient from teal at the foot to deep green at the top."""
    w, h = 207, 234
    out = ['# The reading of a bar: its whole track, shown up to the reading.', 'image32 ' + name]
    shades = 'abcdefgh'
    for i, k in enumerate(shades):
        c = mix((0x2F, 0xB8, 0xA4), (0x13, 0x6E, 0x5A), i / (len(shades) - 1))
        out.append('color %s %sFF' % (k, hexrgb(c)))
    for y in range(h):
        sy = BAR_TOP + y
        lx = bar_x(points, sy)
        a, b = (lx - 44, lx - 44 + BAR_W) if side < 0 else (lx + 20, lx + 20 + BAR_W)
        shade = shades[min(len(shades) - 1, (h - 1 - y) * len(shades) // h)]
        out.append(''.join(shade if a + 1 <= x0 + x <= b - 1 else '.' for x in range(w)))
    return out + ['end', '']


def pointer(name, w, h):
    out = ['# An engine-speed pointer, turned about a point below its foot.', 'image32 %s plain' % name,
           'color R D02828FF']
    out += ['R' * w] * h
    return out + ['end', '']


def engine_overlay(name, hub):
    """Over the dials: the hub (one-engine page) and the rule between the two bands."""
    out = ['# Over the engine-speed dial.', 'image32 ' + name, 'color N 1B3352FF', 'color S 5A6E86FF']
    rows = []
    for y in range(H):
        sy = y - TOP
        line = []
        for x in range(W):
            d = math.hypot(x - ENG_DIAL[0], sy - ENG_DIAL[1])
            c = '.'
            if hub and d <= 16 and sy <= ENG_DIAL[1] + 90:
                c = 'N' if d <= 9 or d > 14 else 'S'
            elif not hub and 245 <= d <= 246 and sy <= ENG_DIAL[1] + 88:
                c = 'N'
            line.append(c)
        rows.append(''.join(line))
    return out + rows + ['end', '']


def lamp():
    """The engine warning lamp: an amber triangle with a dark mark."""
    w, h = 34, 29
    out = ['# An engine warning lamp.', 'image32 n2k_engine_lamp_image', 'color A F5A623FF', 'color K 3A2A00FF']
    for y in range(h):  # top row first
        line = []
        for x in range(w):
            half = (y + 1) * (w / 2) / h
            inside = abs(x + 0.5 - w / 2) <= half
            mark = abs(x + 0.5 - w / 2) <= 1.5 and (8 <= y <= 19 or 22 <= y <= 25)
            line.append('K' if inside and mark else 'A' if inside else '.')
        out.append(''.join(line))
    return out + ['end', '']


def engine_art():
    out = engine_background()
    out += bar_fill('n2k_engine_left_bar_image', BAR_LEFT, 4, -1)
    out += bar_fill('n2k_engine_right_bar_image', BAR_RIGHT, 585, 1)
    out += band_fill('n2k_engine_half_fill_image', 'The reading of an engine page\'s half-circle gauge.',
                     257, 182, 128, (101, 125), 45)
    out += band_fill('n2k_engine_dial1_fill_image', 'Engine 1\'s speed on the two-engine dial.', 638, 307, 319,
                     (ENG_OUTER[0] + 1, ENG_OUTER[1] - 1), 90)
    out += band_fill('n2k_engine_dial2_fill_image', 'Engine 2\'s speed on the two-engine dial.', 471, 238, 235,
                     (ENG_INNER[0] + 1, ENG_INNER[1] - 1), 90, ('2A6FD0FF', '4A8FE8FF'))
    out += band_fill('n2k_oneengine_dial_fill_image', 'The engine\'s speed on the one-engine dial.', 638, 319, 319,
                     (ENG_OUTER[0] + 1, ENG_OUTER[1] - 1), 90)
    out += pointer('n2k_engine_pointer1_image', 8, 144)
    out += pointer('n2k_engine_pointer2_image', 8, 144)
    out += pointer('n2k_oneengine_pointer_image', 6, 313)
    out += engine_overlay('n2k_engine_overlay_image', False)
    out += engine_overlay('n2k_oneengine_overlay_image', True)
    out += lamp()
    return out


# ---- The slot pictures -----------------------------------------------------
SLOT_W, SLOT_H = 246, 151


def data_slot(i):
    (x0, x1), (y0, y1) = COLS[i % 3], ROWS[i // 3]
    return lambda x, sy: x0 <= x <= x1 and y0 <= sy <= y1


def dial_slot(cx, cy, upper):
    # A half-circle gauge's face above its foot line; a compass window's upper part.
    if upper:
        return lambda x, sy: math.hypot(x - cx, sy - cy) <= 128 and sy <= cy + 45
    return lambda x, sy: math.hypot(x - cx, sy - cy) <= 128 and sy >= cy - 119


def gauge_slot(i):
    if i < 4:
        y0, y1 = PANEL_ROWS[i]
        return lambda x, sy: x <= 190 and y0 <= sy <= y1
    if i < 8:
        return dial_slot(*DIALS[i - 4], True)
    return dial_slot(*CARDS[i - 8], False)


def engine_slot(i):
    if i in (0, 1):
        points, side = (BAR_LEFT, -1) if i == 0 else (BAR_RIGHT, 1)

        def bar(x, sy):
            if not BAR_TOP - 2 <= sy <= BAR_BOTTOM + 2:
                return False
            lx = bar_x(points, sy)
            a = lx - 44 if side < 0 else lx + 20
            return a - 6 <= x <= a + BAR_W + 6
        return bar
    if i in (2, 5):
        return dial_slot(*ENG_HALF[0 if i == 2 else 1], True)
    x0, y0, x1, y1 = ENG_PANELS[0 if i == 3 else 1]
    return lambda x, sy: x0 <= x <= x1 and y0 <= sy <= y1


AMBER = (0xFF, 0xB0, 0x30)
FRAME = (0xE0, 0x60, 0x00)


def slot_picture(name, page_pixel, palette, inside, number, shift=0):
    """One page in small with one slot lit; page_pixel(x, screen row) gives a palette key.
    The readout number stands on the slot's middle, moved `shift` pixels across (beside a thin bar)."""
    keys = sorted(palette)
    lit = {k: chr(ord('a') + n) for n, k in enumerate(keys)}
    dim = {k: chr(ord('A') + n) for n, k in enumerate(keys)}
    colours = {}
    for k in keys:
        colours[lit[k]] = mix(palette[k], AMBER, 0.45)
        colours[dim[k]] = mix(palette[k], (0x20, 0x28, 0x34), 0.25)
    colours['0'] = FRAME
    colours['1'] = (0x1B, 0x33, 0x52)  # the readout number and the picture's edge

    def screen(tx, ty):
        return int((tx + 0.5) * 800 / SLOT_W), int((ty + 0.5) * 480 / SLOT_H)

    def key(tx, ty):
        # Nine points of the page under one small pixel: a rim or line among them
        # keeps the line whole, else the commonest colour.
        keys = [page_pixel(int((tx + fx) * 800 / SLOT_W), int((ty + fy) * 480 / SLOT_H))
                for fy in (1 / 6, 0.5, 5 / 6) for fx in (1 / 6, 0.5, 5 / 6)]
        return 'N' if 'N' in keys else max(sorted(set(keys)), key=keys.count)

    mask = [[inside(*screen(tx, ty)) for tx in range(SLOT_W)] for ty in range(SLOT_H)]
    # The readout number, centred on the slot's pixels.
    xs = [tx for ty in range(SLOT_H) for tx in range(SLOT_W) if mask[ty][tx]]
    ys = [ty for ty in range(SLOT_H) for tx in range(SLOT_W) if mask[ty][tx]]
    figures = glyph_cells(str(number), (min(xs) + max(xs)) // 2 + shift, (min(ys) + max(ys)) // 2, 3)
    rows = []
    for ty in range(SLOT_H):
        line = []
        for tx in range(SLOT_W):
            if (tx, ty) in figures or tx in (0, SLOT_W - 1) or ty in (0, SLOT_H - 1):
                line.append('1')  # the number, and a navy edge setting the picture off the page behind
            elif mask[ty][tx]:
                edge = any(not (0 <= ty + dy < SLOT_H and 0 <= tx + dx < SLOT_W and mask[ty + dy][tx + dx])
                           for dy in (-2, -1, 0, 1, 2) for dx in (-2, -1, 0, 1, 2))
                if edge:
                    line.append('0')
                else:
                    line.append(lit[key(tx, ty)])
            else:
                line.append(dim[key(tx, ty)])
        rows.append(''.join(line))
    out = ['# Readout %d of the page, lit.' % number, 'icon32 ' + name]
    out += ['color %s %s' % (k, hexrgb(v)) for k, v in sorted(colours.items())]
    return out + rows + ['end', '']


def slot_pictures():
    data_palette = {
        'N': (0x1B, 0x33, 0x52), 'M': (0x4A, 0x6C, 0x92), 'L': (0xFF, 0xFF, 0xFF), 'H': (0x6E, 0x8F, 0xB3),
        'q': BAND_TOP, 'a': TOP_RGB, 'p': BOTTOM_RGB,
    }

    def data_pixel(x, sy):
        k = pixel(x, sy)
        # The small picture keeps the band and the body as one shade each.
        if 'q' <= k <= 'x':
            return 'q'
        if 'a' <= k <= 'h':
            return 'a'
        if 'i' <= k <= 'p':
            return 'p'
        return k
    gauge_palette = {
        'N': (0x1B, 0x33, 0x52), 'F': (0xE8, 0xEE, 0xF4), 'T': (0xC9, 0xD6, 0xE4), 'B': (0x9D, 0xB3, 0xCB),
        'W': (0xF4, 0xF8, 0xFC), 'H': (0xC4, 0xD6, 0xE8),
    }
    out = []
    for i in range(9):
        out += slot_picture('n2k_readout_data_%d' % i, data_pixel, data_palette, data_slot(i), i + 1)
    for i in range(10):
        out += slot_picture('n2k_readout_gauge_%d' % i, gauge_pixel, gauge_palette, gauge_slot(i), i + 1)
    for i in range(6):
        # The dial's figures would only be specks this small.
        out += slot_picture('n2k_readout_engine_%d' % i, lambda x, sy: engine_pixel(x, sy, set()), ENG_COLOURS,
                            engine_slot(i), i + 1, {0: 16, 1: -16}.get(i, 0))
    return out


if __name__ == '__main__':
    print('# The instrument pages\' artwork. Drawn by tools/n2kart/n2kart.py.')
    print()
    print('\n'.join(background()))
    print('\n'.join(spacer()))
    print('\n'.join(gauge_background()))
    print('\n'.join(gauge_fill()))
    print('\n'.join(gauge_overlay()))
    print('\n'.join(ticks()))
    print('\n'.join(engine_art()))
    print('\n'.join(slot_pictures()))
