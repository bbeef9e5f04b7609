#!/usr/bin/env python3
"""Rhumb-line distance between two Mercator points, in nautical miles, as the
unit's navigation math computes it: metres to degrees, the course on the
Mercator plane, then the distance along that course. Written independently
of the program as an oracle for the manager's distances.

usage: rhumb_distance.py FROM_X FROM_Y TO_X TO_Y [leg]   (Mercator metres)
prints the distance with ten decimals; with "leg", the course in degrees too."""
import math
import sys

INV_A = 1.5677942451917318e-07
LON_PER_M = 8.982799339438115e-06
LAT_M2D = 1.0067642927
HALF_PI = 1.570796327
PI = 3.141592654
TWO_PI = 6.283185308
DEG_PER_RAD = 57.29577951308
RAD_PER_DEG = 0.017453292519944003
RAD_PER_2DEG = 0.008726646259972002
EPS = 2.220446049250313e-16
MAX_X = 20038300
TURN_X = 40076600


def to_degrees(x, y):
    if y == 0:
        lat = 0.0
    else:
        psi = 2 * math.atan(math.exp(y * INV_A)) - HALF_PI
        lat = math.atan(math.tan(psi) * LAT_M2D) * DEG_PER_RAD
    lon = max(-180.0, min(180.0, x * LON_PER_M))
    return lat, lon


def round_to_360(a):
    a = math.fmod(a, 360.0)
    return a + 360.0 if a < 0 else a


def route_angle(fx, fy, tx, ty):
    dx = tx - fx
    if abs(dx) > MAX_X:
        dx = float(abs(dx) - TURN_X) if dx >= 0 else float(TURN_X - abs(dx))
    dx = float(dx)
    dy = float(ty - fy)
    if abs(dy) < EPS:
        if abs(dx) < EPS:
            return 0.0
        return 90.0 if dx > EPS else 270.0
    a = math.atan(dx / dy)
    if dy < EPS:
        a += PI
    elif a < EPS:
        a += TWO_PI
    return round_to_360(a * DEG_PER_RAD)


def wrap360(v):
    v = math.fmod(v, 360.0)
    return v + 360.0 if v < 0 else v


def distance(flat, flon, tlat, tlon, course):
    if abs(abs(course - 180.0) - 90.0) > 5.0:
        return abs((tlat - flat) * 60.0 / math.cos(course * RAD_PER_DEG))
    dlon = math.fmod(wrap360(tlon) - wrap360(flon), 360.0)
    if dlon > 180.0:
        dlon -= 360.0
    elif dlon < -180.0:
        dlon += 360.0
    return abs(dlon * 60.0 / math.sin(course * RAD_PER_DEG) * math.cos((flat + tlat) * RAD_PER_2DEG))


def main(argv):
    fx, fy, tx, ty = (int(v) for v in argv[1:5])
    course = route_angle(fx, fy, tx, ty)
    flat, flon = to_degrees(fx, fy)
    tlat, tlon = to_degrees(tx, ty)
    d = distance(flat, flon, tlat, tlon, course)
    if len(argv) > 5 and argv[5] == "leg":
        print("%.10f %.10f" % (d, course))
    else:
        print("%.10f" % d)


if __name__ == "__main__":
    main(sys.argv)
