#!/usr/bin/env python3
"""Makes the tide library's constant tables: the fixed-point look-up tables
(sine, arctangent, distance, square root) and the seventeen node-factor and
nodal-angle tables, sampled from 2000-01-01 00:00 UTC every 2^21 seconds
(769 entries) or every 2^19 seconds (3073 entries). The node factors and
angles are Schureman's (Manual of Harmonic Analysis and Prediction of Tides,
Special Publication 98), from the mean longitudes of the moon's node and
perigee; entries are round(value x 65536), node factors as ratios and angles
in turns reduced to [0, 1).

    tidetables.py --out tc_tables.cpp
    tidetables.py --first     (prints each node table's first entry)
"""
import argparse
import math

SMALL_ENTRIES, SMALL_SHIFT = 769, 21
LARGE_ENTRIES, LARGE_SHIFT = 3073, 19
OBLIQUITY = math.radians(23.452)  # Schureman's omega
INCLINATION = math.radians(5.145)  # of the moon's orbit to the ecliptic, i


def round_away(x):
    """Rounds halves away from zero."""
    return int(math.copysign(math.floor(abs(x) + 0.5), x))


def fixed_tables():
    sin_array = [round_away(65536 * math.sin(2 * math.pi * i / 512)) for i in range(513)]
    sin_array[512] = sin_array[0]
    atan_array = [round_away(65536 * math.atan(i / 128) / (2 * math.pi)) for i in range(130)]
    distance_array = [round_away(65536 * math.sqrt(1 + (i / 128) ** 2)) for i in range(130)]
    sqrt_array = [round_away(65536 * math.sqrt(i / 64)) for i in range(257)]
    sqrt_scale = [1 << i for i in range(9)]
    return [("sin_array", "S32", sin_array), ("atan_array", "U16", atan_array),
            ("distance_array", "S32", distance_array), ("sqrt_array", "S32", sqrt_array),
            ("sqrt_scale", "S32", sqrt_scale)]


def astronomy(seconds):
    """The angles of an instant, seconds after 2000-01-01 00:00 UTC."""
    # Julian centuries from Schureman's epoch, 1899-12-31 12:00 UTC.
    t = (36524.5 + seconds / 86400.0) / 36525.0
    node = math.radians((259.1560564 - 1934.1423972 * t + 0.0021056 * t * t) % 360)
    perigee = math.radians((334.3837214 + 4069.0322056 * t - 0.0103444 * t * t) % 360)
    cos_i = math.cos(INCLINATION) * math.cos(OBLIQUITY) - math.sin(INCLINATION) * math.sin(OBLIQUITY) * math.cos(node)
    big_i = math.acos(cos_i)
    nu = math.asin(math.sin(INCLINATION) * math.sin(node) / math.sin(big_i))
    xi = node - 2 * math.atan(0.64412 * math.tan(node / 2)) - nu
    # Keep xi continuous through the node's half turns.
    xi = math.remainder(xi, 2 * math.pi)
    nu1 = math.atan2(math.sin(2 * big_i) * math.sin(nu), math.sin(2 * big_i) * math.cos(nu) + 0.3347)
    nu2x2 = math.atan2(math.sin(big_i) ** 2 * math.sin(2 * nu), math.sin(big_i) ** 2 * math.cos(2 * nu) + 0.0727)
    return big_i, nu, xi, nu1, nu2x2, perigee - xi


def node_values(seconds):
    big_i, nu, xi, nu1, nu2x2, p = astronomy(seconds)
    s, c = math.sin(big_i), math.cos(big_i)
    half_c = math.cos(big_i / 2)
    half_t2 = math.tan(big_i / 2) ** 2
    f75 = s * half_c ** 2 / 0.3800
    # M1: Schureman's Qa and Q (formulas 197 and 203).
    inv_qa = math.sqrt(0.25 + 1.5 * c / half_c ** 2 * math.cos(2 * p) + 2.25 * c * c / half_c ** 4)
    q = math.atan2((5 * c - 1) * math.sin(p), (7 * c + 1) * math.cos(p))
    # L2: Schureman's Ra and R (formulas 213 and 214).
    inv_ra = math.sqrt(1 - 12 * half_t2 * math.cos(2 * p) + 36 * half_t2 ** 2)
    r = math.atan2(math.sin(2 * p), 1 / (6 * half_t2) - math.cos(2 * p))
    f78 = half_c ** 4 / 0.9154
    turn = 2 * math.pi
    return {
        "f73_table": (2 / 3 - s * s) / 0.5021,
        "f75_table": f75,
        "f76_table": math.sin(2 * big_i) / 0.7214,
        "f77_table": s * math.sin(big_i / 2) ** 2 / 0.0164,
        "f78_table": f78,
        "f79_table": s * s / 0.1565,
        "f149_table": half_c ** 6 / 0.8758,
        "f227_table": math.sqrt(0.8965 * math.sin(2 * big_i) ** 2 + 0.6001 * math.sin(2 * big_i) * math.cos(nu) + 0.1006),
        "f235_table": math.sqrt(19.0444 * s ** 4 + 2.7702 * s * s * math.cos(2 * nu) + 0.0981),
        "xi_table": (xi / turn) % 1.0,
        "ni_table": (nu / turn) % 1.0,
        "minus_ni_1_table": (-nu1 / turn) % 1.0,
        "ni_2_table": (nu2x2 / turn) % 1.0,
        "f206_table": f75 * inv_qa,
        "f215_table": f78 * inv_ra,
        "minus_ni_q_table": ((xi - nu + q) / turn) % 1.0,
        "xi_ni_r_table": ((2 * xi - 2 * nu - r) / turn) % 1.0,
    }


SMALL = ["f73_table", "f75_table", "f76_table", "f77_table", "f78_table", "f79_table", "f149_table",
         "f227_table", "f235_table", "xi_table", "ni_table", "minus_ni_1_table", "ni_2_table"]
LARGE = ["f206_table", "f215_table", "minus_ni_q_table", "xi_ni_r_table"]
ANGLES = {"xi_table", "ni_table", "minus_ni_1_table", "ni_2_table", "minus_ni_q_table", "xi_ni_r_table"}


def node_tables():
    tables = {name: [] for name in SMALL + LARGE}
    for i in range(SMALL_ENTRIES):
        values = node_values(float(i << SMALL_SHIFT))
        for name in SMALL:
            tables[name].append(values[name])
    for i in range(LARGE_ENTRIES):
        values = node_values(float(i << LARGE_SHIFT))
        for name in LARGE:
            tables[name].append(values[name])
    out = []
    for name in SMALL + LARGE:
        entries = [round_away(65536 * v) for v in tables[name]]
        if name in ANGLES:
            # An angle near a whole turn stays on the side of its neighbours,
            # so that the interpolation between two entries never runs the
            # long way round.
            for k in range(1, len(entries)):
                while entries[k] - entries[k - 1] > 32768:
                    entries[k] -= 65536
                while entries[k] - entries[k - 1] < -32768:
                    entries[k] += 65536
        out.append((name, "S32", entries))
    return out


def emit(path, tables):
    with open(path, "w") as f:
        f.write("// Generated by tools/tidetables/tidetables.py: do not edit.\n")
        f.write("#include <array>\n\n#include \"types.h\"\n\n")
        for name, ctype, values in tables:
            f.write(f"extern const std::array<{ctype}, {len(values)}> {name};\n")
            f.write(f"const std::array<{ctype}, {len(values)}> {name} = {{{{\n")
            for k in range(0, len(values), 10):
                f.write("    " + ", ".join(str(v) for v in values[k:k + 10]) + ",\n")
            f.write("}};\n\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out")
    parser.add_argument("--first", action="store_true")
    args = parser.parse_args()
    if args.first:
        for name, _, values in node_tables():
            print(name, values[0])
        return
    emit(args.out, fixed_tables() + node_tables())


if __name__ == "__main__":
    main()
