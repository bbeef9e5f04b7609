#!/usr/bin/env python3
"""Draws the downrigger view's icons into assets/icons/downrigger_view.txt.

Each unit has a weight on its cable with its number on it: green while it is
working, grey when stopped, red on a fault; the selected (highlighted) form has
a yellow outline and, while working, a longer cable above it. The markers at
the sonar picture's right edge point right; the battery symbols show a full
or an empty cell. Palette indices as in ui.txt: 0 black, 1 dark grey, 2 grey,
3 light grey, 4 white, 5 red, 6 orange, 7 yellow, 8 pale yellow, 9 dark
green, A green, B navy, C blue, D sky blue, E light blue, F pale blue.

Run: tools/drviewicons/drviewicons.py > assets/icons/downrigger_view.txt
"""

DIGITS = {
    '1': ['..0..', '.00..', '..0..', '..0..', '..0..', '..0..', '.000.'],
    '2': ['.000.', '0...0', '....0', '...0.', '..0..', '.0...', '00000'],
    '3': ['.000.', '0...0', '....0', '..00.', '....0', '0...0', '.000.'],
    '4': ['...0.', '..00.', '.0.0.', '0..0.', '00000', '...0.', '...0.'],
    '5': ['00000', '0....', '0000.', '....0', '....0', '0...0', '.000.'],
    '6': ['..00.', '.0...', '0....', '0000.', '0...0', '0...0', '.000.'],
}


def grid(w, h):
    return [['.'] * w for _ in range(h)]


def emit(name, g):
    print('icon %s rle_transparent' % name)
    for row in g:
        print(''.join(row))
    print('end')
    print()


def weight(n, body, outline, height, cable):
    """A rounded weight 24 wide, 30 high at the bottom, with its cable above."""
    w = 26
    g = grid(w, height)
    top = height - 31
    for y in range(0, top + 2):
        g[y][12] = g[y][13] = '1' if cable else '.'
    for y in range(30):
        yy = top + 1 + y
        # a rounded body narrowing at its top: the weight hangs from its eye
        half = min(11, 4 + y) if y < 8 else 11 if y < 24 else 11 - (y - 23)
        for x in range(13 - half, 13 + half):
            g[yy][x] = body
        g[yy][13 - half] = g[yy][12 + half] = outline
        if y == 0 or y == 29:
            for x in range(13 - half, 13 + half):
                g[yy][x] = outline
    for r, line in enumerate(DIGITS[str(n)]):
        for c, ch in enumerate(line):
            if ch == '0':
                g[top + 12 + r][11 + c - 1] = '4'
    return g


def arrow(right):
    """A filled triangle pointing away from the selected column."""
    g = grid(16, 30)
    for y in range(30):
        reach = int(15 - abs(y - 14.5))
        for x in range(0, reach + 1):
            edge = x in (0, reach) or y in (0, 29)
            g[y][x if right else 15 - x] = '0' if edge else '3'
    return g


def marker(h, fill):
    """A pointer 32 wide, pointing right, h rows high."""
    g = grid(32, h)
    for y in range(h):
        for x in range(32 - max(0, abs(2 * y - (h - 1)) // 2)):
            g[y][x] = fill
        g[y][0] = '0'
    for x in range(32):
        if g[0][x] != '.':
            g[0][x] = '0'
        if g[h - 1][x] != '.':
            g[h - 1][x] = '0'
    return g


def offset_marker():
    g = grid(32, 107)
    for y in range(107):
        g[y][30] = g[y][31] = '0'
    for y in range(0, 107, 8):
        for x in range(22, 30):
            g[y][x] = '0'
    g2 = marker(8, 'C')
    for y in range(8):
        g[y] = g2[y][:]
    for y in range(99, 107):
        g[y] = marker(8, '9')[y - 99][:]
    return g


def cycle_line():
    g = grid(6, 5)
    for y in range(3):
        g[y][4] = g[y][5] = 'C'
    return g


def battery(full):
    g = grid(58, 27)
    for y in range(2, 25):
        for x in range(2, 52):
            edge = y in (2, 3, 23, 24) or x in (2, 3, 50, 51)
            g[y][x] = '0' if edge else ('A' if full and x < 48 and 5 < y < 21 and x > 5 else '4')
    for y in range(8, 19):
        for x in range(52, 57):
            g[y][x] = '0'
    if not full:
        for i in range(18):
            for t in range(3):
                x, y = 17 + i + t, 4 + i
                if y < 23:
                    g[y][x] = '5'
                    g[y][52 - x + 15 if 52 - x + 15 < 50 else 49] = '5'
    return g


def main():
    print('# The downrigger view: per unit a weight in its three states,')
    print('# highlighted and not; the column arrows; the depth markers; the')
    print("# probe's battery. Drawn by tools/drviewicons/drviewicons.py.")
    print()
    states = {'active': 'A', 'stopped': '3', 'error': '5'}
    for n in range(1, 7):
        for state, body in states.items():
            for hl in (True, False):
                height = 75 if state == 'active' and hl else 39
                name = 'downrigger_%d_%s%s_icon' % (n, state, 'Highlighted' if hl else 'NonHighlighted')
                emit(name, weight(n, body, '7' if hl else '0', height, True))
    emit('downrigger_left_column_arrow_icon', arrow(False))
    emit('downrigger_right_column_arrow_icon', arrow(True))
    emit('downrigger_actual_icon', marker(9, '6'))
    emit('downrigger_cycle_top_icon', marker(7, 'C'))
    emit('downrigger_cycle_bottom_icon', marker(7, '9'))
    emit('downrigger_cycle_line_icon', cycle_line())
    emit('downrigger_mode_manual_icon', marker(8, 'C'))
    emit('downrigger_mode_offset_icon', offset_marker())
    emit('GoodBattery', battery(True))
    emit('BadBattery', battery(False))


if __name__ == '__main__':
    main()
