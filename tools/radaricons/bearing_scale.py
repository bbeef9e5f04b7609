#!/usr/bin/env python3
"""Writes assets/icons/radar_bearing_scale.txt: the radar's bearing scale, a
ring of ticks every 10 degrees (longer every 30) just inside the picture's
rim, with the bearings 0 to 330 every 30 degrees, north at the top.

Run from the top of the tree: python3 tools/radaricons/bearing_scale.py
"""
import math

SIZE = 480          # the picture's diameter: the icon is centred on its centre
RIM = 239.5         # outer end of every tick
SHORT, LONG = 6, 12  # tick lengths, pixels
NUMBER_RADIUS = 212  # where the bearings' centres sit
INK = '3'           # light grey of the icon palette (palette as in ui.txt)
SCALE = 2           # each pixel of the digit font as 2 by 2

# Digits 5 wide and 7 high.
DIGITS = {
    '0': ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '2': ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    '3': ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    '4': ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    '5': ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    '6': ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    '7': ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    '8': ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    '9': ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
}


def main():
    grid = [['.'] * SIZE for _ in range(SIZE)]
    c = SIZE / 2

    def put(x, y):
        xi, yi = int(math.floor(x)), int(math.floor(y))
        if 0 <= xi < SIZE and 0 <= yi < SIZE:
            grid[yi][xi] = INK

    for deg in range(0, 360, 10):
        length = LONG if deg % 30 == 0 else SHORT
        a = math.radians(deg)
        # Rows go down the screen: north is up, bearings turn clockwise.
        for w in ((-0.5, 0.5) if deg % 30 == 0 else (0,)):
            for step in range(length * 4 + 1):
                r = RIM - step / 4
                put(c + r * math.sin(a) + w * math.cos(a), c - r * math.cos(a) + w * math.sin(a))
    for deg in range(0, 360, 30):
        text = str(deg)
        width = (len(text) * 6 - 1) * SCALE
        height = 7 * SCALE
        a = math.radians(deg)
        x0 = round(c + NUMBER_RADIUS * math.sin(a) - width / 2)
        y0 = round(c - NUMBER_RADIUS * math.cos(a) - height / 2)
        for k, ch in enumerate(text):
            for row, bits in enumerate(DIGITS[ch]):
                for col, bit in enumerate(bits):
                    if bit == '1':
                        for dy in range(SCALE):
                            for dx in range(SCALE):
                                grid[y0 + row * SCALE + dy][x0 + (k * 6 + col) * SCALE + dx] = INK
    with open('assets/icons/radar_bearing_scale.txt', 'w') as f:
        f.write("# The radar's bearing scale, made by tools/radaricons/bearing_scale.py (do not edit by hand).\n\n")
        f.write("icon Bearing_Scale_NUP rle_transparent\n")
        for row in grid:
            f.write(''.join(row) + '\n')
        f.write("end\n")


main()
