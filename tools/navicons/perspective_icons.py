#!/usr/bin/env python3
"""Draws the icons of the perspective view's navigation picture into
assets/icons/nav_perspective.txt: the waypoint pins, the start and end pins
of autopilot tracks, the compass posts, the track points in eleven sizes
(nearest the eye the largest) and the AIS targets seen from astern. Palette indices as in navicons.py.

Run: tools/navicons/perspective_icons.py > assets/icons/nav_perspective.txt
"""
import sys

from navicons import Canvas


def pin(head, outline, needle):
    """A round head on a needle whose tip is the icon's bottom centre."""
    cv = Canvas(11, 19)
    cv.rect(4.6, 9, 6.4, 19, needle, '0')
    cv.circle(5.5, 5.5, 5.2, head, outline)
    cv.circle(4.0, 4.0, 1.3, '4')
    return cv


def post(height):
    cv = Canvas(3, height)
    cv.rect(0, 0, 3, height, '7', '0')
    return cv


def dot(size, colour):
    cv = Canvas(size, size)
    if size <= 2:
        for y in range(size):
            for x in range(size):
                cv.set(x, y, colour)
    else:
        cv.circle(size / 2, size / 2, size / 2, colour, '0' if size >= 5 else None)
    return cv


# The AIS ship classes, each with the colour of its normal image.
AIS_FAMILIES = (('dredge_boat_', '9'), ('cargo_boat_', 'A'), ('passenger_boat_', 'C'), ('tug_boat_', '6'),
                ('law_boat_', 'B'), ('tow_boat_', '7'), ('sail_boat_', '4'), ('unknown_boat_', '3'))


def ship_astern(colour, sail):
    """A vessel seen from behind and above: the hull's transom and its deck
    running away, a wheelhouse, or a sail for sailing vessels."""
    cv = Canvas(17, 15)
    cv.poly([(1, 9), (16, 9), (13.5, 14.5), (3.5, 14.5)], colour, '0')
    if sail:
        cv.poly([(8, 0.5), (13, 8.5), (8, 8.5)], '4', '0')
        cv.rect(7, 0.5, 8.2, 9.5, '1')
    else:
        cv.rect(4.5, 4, 12.5, 9.5, colour, '0')
        cv.rect(6, 5.5, 11, 7, 'F')
    # No empty rows above the wheelhouse.
    cv.px = [r for r in cv.px if any(c != '.' for c in r)]
    cv.h = len(cv.px)
    return cv


def main():
    out = ['# The perspective view\'s icons, made by tools/navicons/perspective_icons.py (do not edit by hand).\n']
    out.append(pin('5', '0', '2').text('Wpt_pin_icon'))
    out.append(pin('0', '4', '3').text('Wpt_pin_blk_icon'))
    out.append(pin('A', '0', '2').text('Wpt_pin_start_icon'))
    out.append(pin('5', '0', '2').text('Wpt_pin_end_icon'))
    out.append(pin('A', '4', '3').text('Wpt_pin_start_wht_icon'))
    out.append(pin('5', '4', '3').text('Wpt_pin_end_wht_icon'))
    out.append(post(14).text('PostLrg_icon'))
    out.append(post(7).text('PostSm_icon'))
    # Size 1 is the nearest to the eye, at the bottom of the picture.
    for k in range(1, 12):
        out.append(dot(13 - k, '6').text('Wpt_Temp%d' % k))
    for k in range(1, 12):
        out.append(dot(13 - k, 'C').text('Wpt_Save%d' % k))
    for family, colour in AIS_FAMILIES:
        sail = family == 'sail_boat_'
        out.append(ship_astern(colour, sail).text(family + 'birds_eye'))
        out.append(ship_astern('5', sail).text(family + 'red_birds_eye'))
        out.append(ship_astern('2', sail).text(family + 'grey_birds_eye'))
    sys.stdout.write('\n'.join(out))


if __name__ == '__main__':
    main()
