#!/usr/bin/env python3
"""Makes the tide library's moon-quarter correction table: for each quarter n
counted from the first new moon of 2000 (n & 3: 0 new, 1 first quarter,
2 full, 3 last quarter), the seconds to add to the library's integer
approximation of that quarter to reach its time in UT. Quarter times come
from Meeus' phase formulas (Astronomical Algorithms, chapter 49, with the
planetary arguments) in dynamical time, less Delta T (Espenak and Meeus'
polynomial for 2005 to 2050, extended as they give it past 2050).

    moonphase.py --out tc_moon_tables.cpp
    moonphase.py --first      (prints the first entries)
    moonphase.py --check      (compares every quarter with python3-ephem)
"""
import argparse
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tidetables"))
from tidetables import fixed_tables  # noqa: E402

QUARTERS = 2524
EPOCH_JD = 2451544.5  # 2000-01-01 00:00 UTC
FIRST_K = 0  # lunation of the new moon of 2000-01-06


def sin_table():
    return dict((name, values) for name, _, values in fixed_tables())["sin_array"]


SIN = sin_table()


def positive_sin(angle):
    a = angle & 0xFFFF
    i, r = a >> 7, a & 0x7F
    product = r * (SIN[i + 1] - SIN[i])
    step = (product + 64) >> 7 if product >= 0 else -((64 - product) >> 7)
    return SIN[i] + step


def fixed_multiply(a, b):
    ma, mb = abs(a) & 0xFFFFFFFF, abs(b) & 0xFFFFFFFF
    ah, al, bh, bl = ma >> 8, ma & 0xFF, mb >> 8, mb & 0xFF
    m = (ah * bh + ((bh * al + bl * ah + 128) >> 8)) & 0xFFFFFFFF
    return -m if (a < 0) != (b < 0) else m


def round_fixed_to_int(a):
    return (a + 0x8000) >> 16 if a >= 0 else -((0x8000 - a) >> 16)


def approximated(n):
    """The library's integer approximation of quarter n (library seconds)."""
    angle = (0x8F56 + 0x4497 * n) & 0xFFFFFFFF
    return 483638 + 637861 * n - 24 * round_fixed_to_int(fixed_multiply(0x7466C8B, positive_sin(angle)))


def meeus_jde(k):
    """Julian ephemeris day of the phase of lunation k (k's fraction is the
    quarter: .0 new, .25 first, .5 full, .75 last); k = 0 is 2000-01-06."""
    t = k / 1236.85
    jde = (2451550.09766 + 29.530588861 * k + 0.00015437 * t * t - 0.000000150 * t ** 3
           + 0.00000000073 * t ** 4)
    e = 1 - 0.002516 * t - 0.0000074 * t * t
    r = math.radians
    m = r(2.5534 + 29.10535670 * k - 0.0000014 * t * t - 0.00000011 * t ** 3)
    mp = r(201.5643 + 385.81693528 * k + 0.0107582 * t * t + 0.00001238 * t ** 3 - 0.000000058 * t ** 4)
    f = r(160.7108 + 390.67050284 * k - 0.0016118 * t * t - 0.00000227 * t ** 3 + 0.000000011 * t ** 4)
    om = r(124.7746 - 1.56375588 * k + 0.0020672 * t * t + 0.00000215 * t ** 3)
    s = math.sin
    q = round((k - math.floor(k)) * 4) % 4
    if q in (0, 2):
        # New and full moons share their arguments; the coefficients differ.
        terms = [(-0.40720, -0.40614, 0, mp), (0.17241, 0.17302, 1, m), (0.01608, 0.01614, 0, 2 * mp),
                 (0.01039, 0.01043, 0, 2 * f), (0.00739, 0.00734, 1, mp - m), (-0.00514, -0.00515, 1, mp + m),
                 (0.00208, 0.00209, 2, 2 * m), (-0.00111, -0.00111, 0, mp - 2 * f),
                 (-0.00057, -0.00057, 0, mp + 2 * f), (0.00056, 0.00056, 1, 2 * mp + m),
                 (-0.00042, -0.00042, 0, 3 * mp), (0.00042, 0.00042, 1, m + 2 * f),
                 (0.00038, 0.00038, 1, m - 2 * f), (-0.00024, -0.00024, 1, 2 * mp - m),
                 (-0.00017, -0.00017, 0, om), (-0.00007, -0.00007, 0, mp + 2 * m),
                 (0.00004, 0.00004, 0, 2 * mp - 2 * f), (0.00004, 0.00004, 0, 3 * m),
                 (0.00003, 0.00003, 0, mp + m - 2 * f), (0.00003, 0.00003, 0, 2 * mp + 2 * f),
                 (-0.00003, -0.00003, 0, mp + m + 2 * f), (0.00003, 0.00003, 0, mp - m + 2 * f),
                 (-0.00002, -0.00002, 0, mp - m - 2 * f), (-0.00002, -0.00002, 0, 3 * mp + m),
                 (0.00002, 0.00002, 0, 4 * mp)]
        column = 0 if q == 0 else 1
        c = sum(term[column] * e ** term[2] * s(term[3]) for term in terms)
    else:
        c = (-0.62801 * s(mp) + 0.17172 * e * s(m) - 0.01183 * e * s(mp + m) + 0.00862 * s(2 * mp)
             + 0.00804 * s(2 * f) + 0.00454 * e * s(mp - m) + 0.00204 * e * e * s(2 * m)
             - 0.00180 * s(mp - 2 * f) - 0.00070 * s(mp + 2 * f) - 0.00040 * s(3 * mp)
             - 0.00034 * e * s(2 * mp - m) + 0.00032 * e * s(m + 2 * f) + 0.00032 * e * s(m - 2 * f)
             - 0.00028 * e * e * s(mp + 2 * m) + 0.00027 * e * s(2 * mp + m) - 0.00017 * s(om)
             - 0.00005 * s(mp - m - 2 * f) + 0.00004 * s(2 * mp + 2 * f) - 0.00004 * s(mp + m + 2 * f)
             + 0.00004 * s(mp - 2 * m) + 0.00003 * s(mp + m - 2 * f) + 0.00003 * s(3 * m)
             + 0.00002 * s(2 * mp - 2 * f) + 0.00002 * s(mp - m + 2 * f) - 0.00002 * s(3 * mp + m))
        w = (0.00306 - 0.00038 * e * math.cos(m) + 0.00026 * math.cos(mp) - 0.00002 * math.cos(mp - m)
             + 0.00002 * math.cos(mp + m) + 0.00002 * math.cos(2 * f))
        c += w if q == 1 else -w
    planetary = [(299.77, 0.107408, -0.009173, 0.000325), (251.88, 0.016321, 0, 0.000165),
                 (251.83, 26.651886, 0, 0.000164), (349.42, 36.412478, 0, 0.000126),
                 (84.66, 18.206239, 0, 0.000110), (141.74, 53.303771, 0, 0.000062),
                 (207.14, 2.453732, 0, 0.000060), (154.84, 7.306860, 0, 0.000056),
                 (34.52, 27.261239, 0, 0.000047), (207.19, 0.121824, 0, 0.000042),
                 (291.34, 1.844379, 0, 0.000040), (161.72, 24.198154, 0, 0.000037),
                 (239.56, 25.513099, 0, 0.000035), (331.55, 3.592518, 0, 0.000023)]
    extra = sum(amp * math.sin(r(a0 + a1 * k + a2 * t * t)) for a0, a1, a2, amp in planetary)
    return jde + c + extra


def delta_t(jd):
    y = 2000 + (jd - 2451544.5) / 365.2425
    if y < 2005:
        t = y - 2000
        return 63.86 + 0.3345 * t - 0.060374 * t ** 2 + 0.0017275 * t ** 3 + 0.000651814 * t ** 4 \
            + 0.00002373599 * t ** 5
    if y < 2050:
        t = y - 2000
        return 62.92 + 0.32217 * t + 0.005589 * t * t
    return -20 + 32 * ((y - 1820) / 100) ** 2 - 0.5628 * (2150 - y)


def quarter_seconds(n):
    """Exact time of quarter n in library seconds (UT)."""
    jde = meeus_jde(FIRST_K + n / 4)
    jd = jde - delta_t(jde) / 86400
    return (jd - EPOCH_JD) * 86400


def corrections():
    return [int(math.floor(quarter_seconds(n) + 0.5)) - approximated(n) for n in range(QUARTERS)]


def check():
    import ephem
    worst = 0
    finders = [ephem.next_new_moon, ephem.next_first_quarter_moon, ephem.next_full_moon,
               ephem.next_last_quarter_moon]
    for n in range(QUARTERS):
        ours = approximated(n) + corrections_cache[n]
        guess = ephem.Date((EPOCH_JD + ours / 86400 - 1) - 2415020.0)
        theirs = (float(finders[n & 3](guess)) + 2415020.0 - EPOCH_JD) * 86400
        worst = max(worst, abs(ours - theirs))
    print("largest difference from ephem: %.1f s" % worst)
    return worst


def emit(path, values):
    with open(path, "w") as f:
        f.write("// Generated by tools/moonphase/moonphase.py: do not edit.\n")
        f.write("#include <array>\n\n#include \"types.h\"\n\n")
        f.write(f"extern const std::array<S16, {len(values)}> moon_phase_correction;\n")
        f.write(f"const std::array<S16, {len(values)}> moon_phase_correction = {{{{\n")
        for k in range(0, len(values), 10):
            f.write("    " + ", ".join(str(v) for v in values[k:k + 10]) + ",\n")
        f.write("}};\n")


corrections_cache = []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out")
    parser.add_argument("--first", action="store_true")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    corrections_cache.extend(corrections())
    if args.first:
        print(approximated(0), corrections_cache[:4], min(corrections_cache), max(corrections_cache))
    if args.check:
        sys.exit(0 if check() <= 60 else 1)
    if args.out:
        emit(args.out, corrections_cache)


if __name__ == "__main__":
    main()
