#!/usr/bin/env python3
"""Answers port queries from a scene of sites, independently of the chart
engine and of the file the writer made of the scene: the queries a test ran
against the engine are answered here from the sites themselves (names,
positions, qualifiers, main ports, services and the catalogue's parents).

Usage: bp_oracle.py SCENE QUERIES. One answer line is printed per query
line, in the form the test prints the engine's answers in.

Scene lines:
  g K PARENT               service group K and its parent group (0: top)
  i K PARENT               service item K and its parent group
  s CODE X Y QCODE MAIN NAMEHEX ITEMS   a site: its port code, Mercator
                           position, qualifier code, main port code (0:
                           none), name in hex, items (comma list or -)
Query lines (statuses printed as hex, codes as comma lists):
  F QUAL TYPE              set the filters; the table's walk starts afresh
  N MODE MAX TEXTHEX       names by prefix from a restart, continued while
                           the list fills up
  W DIR MAX                a page of the table's name walk
  P DIR KIND SERVICE MAX   the same page of the sites that offer a service
  A L B R T MAX            sites in an area from a restart, continued
  C r|p X Y MAX            the nearest sites (rhumb-line or planar)
  S r|p X Y KIND SERVICE MAX   the nearest sites that offer a service
  K KIND SERVICE           whether a site offers the service
  T CODE NODES             the site's service tree in an array of NODES
"""
import math
import sys

OK = 0x80000000
MORE = 0x10010010
LIST_FULL = 0x10010005
NO_SITE = 0x10010003
NO_SERVICES = 0x10010004
NO_NAME = 0x1001000D
FILTERED = 0x10010012
NO_X_RANGE = 0x1001000E
NONE_IN_AREA = 0x1001000F
MAX_CANDIDATES = 50

QUALIFIER = {0: 1, 1: 2, 2: 4, 9: 3, 17: 5, 25: 6, 33: 7, 41: 8, 49: 9, 57: 10}

# The projection's constants as the navigation math uses them.
INV_EARTH_RADIUS = 1.5677942451917318e-07
HALF_PI = 1.570796327
LAT_FACTOR_TO_DEGREES = 1.0067642927
DEG_PER_RAD = 57.29577951308
DEG_PER_METER_X = 8.982799339438115e-06
PI = 3.141592654
TWO_PI = 6.283185308
RAD_PER_DEG = 0.017453292519944003
RAD_PER_TWO_DEG = 0.008726646259972002
EPSILON = 2.220446049250313e-16
MAX_X = 20038300
TURN_X = 40076600


def wrap360(v):
    r = math.fmod(v, 360.0)
    return r + 360.0 if r < 0.0 else r


def latitude(y):
    if y == 0:
        return 0.0
    psi = 2.0 * math.atan(math.exp(y * INV_EARTH_RADIUS)) - HALF_PI
    return math.atan(math.tan(psi) * LAT_FACTOR_TO_DEGREES) * DEG_PER_RAD


def longitude(x):
    return max(-180.0, min(180.0, x * DEG_PER_METER_X))


def course(fx, fy, tx, ty):
    idx = tx - fx
    dx = float(idx)
    if abs(idx) > MAX_X:
        dx = float(abs(idx) - TURN_X) if idx >= 0 else float(TURN_X - abs(idx))
    dy = float(ty) - fy
    if abs(dy) < EPSILON:
        if abs(dx) < EPSILON:
            return 0.0
        return 90.0 if dx > EPSILON else 270.0
    a = math.atan(dx / dy)
    if dy < EPSILON:
        a += PI
    elif a < EPSILON:
        a += TWO_PI
    return wrap360(a * DEG_PER_RAD)


def rhumb(fx, fy, tx, ty):
    """Rhumb-line distance in nautical miles, by the 5-degree rule."""
    c = course(fx, fy, tx, ty)
    flat, flon, tlat, tlon = latitude(fy), longitude(fx), latitude(ty), longitude(tx)
    if abs(abs(c - 180.0) - 90.0) > 5.0:
        return abs((tlat - flat) * 60.0 / math.cos(c * RAD_PER_DEG))
    dlon = math.fmod(wrap360(tlon) - wrap360(flon), 360.0)
    if dlon > 180.0:
        dlon -= 360.0
    elif dlon < -180.0:
        dlon += 360.0
    return abs(dlon * 60.0 / math.sin(c * RAD_PER_DEG) * math.cos((flat + tlat) * RAD_PER_TWO_DEG))


def planar(tx, ty, sx, sy):
    dx = tx - sx
    if ((tx < 0 < sx) or (sx < 0 < tx)) and abs(dx) > MAX_X:
        dx = TURN_X - abs(dx)
    dy = ty - sy
    return float(dx) * float(dx) + float(dy) * float(dy)


def continued(call):
    """The calls of a query that goes on while its list fills up."""
    calls = []
    while len(calls) < 1000:
        calls.append(call())
        if calls[-1][0] != MORE:
            break
    return calls


def signed_fold(text):
    out = []
    for b in text:
        s = b - 256 if b > 127 else b
        out.append(s + 32 if 65 <= s <= 90 else s)
    return out


class Scene:
    def __init__(self, path):
        self.groups = {}
        self.items = {}
        self.sites = {}
        for line in open(path):
            f = line.split()
            if not f:
                continue
            if f[0] == 'g':
                self.groups[int(f[1])] = int(f[2])
            elif f[0] == 'i':
                self.items[int(f[1])] = int(f[2])
            elif f[0] == 's':
                self.sites[int(f[1])] = {
                    'x': int(f[2]), 'y': int(f[3]), 'q': QUALIFIER[int(f[4])], 'main': int(f[5]),
                    'name': bytes.fromhex(f[6]) if f[6] != '-' else b'',
                    'items': [int(v) for v in f[7].split(',')] if f[7] != '-' else []}
        codes = sorted(self.sites)
        # The writer's indexes: names without regard to case, positions by x,
        # both stable in site order.
        self.by_name = sorted(codes, key=lambda c: signed_fold(self.sites[c]['name']) + [0])
        self.by_x = sorted(codes, key=lambda c: self.sites[c]['x'])
        self.qual = 11
        self.type = 3
        self.walk = [0, 0, 0, 0]  # first, last, prev, next

    # Filters.
    def qual_passes(self, code):
        return self.qual == 11 or self.qual == self.sites[code]['q']

    def passes(self, code):
        if not self.qual_passes(code):
            return False
        if self.type == 3:
            return True
        has_main = self.sites[code]['main'] != 0
        return not has_main if self.type == 1 else has_main

    def offers(self, code, kind, service):
        for item in self.sites[code]['items']:
            if kind == 1 and item == service:
                return True
            if kind != 1 and self.items.get(item) == service:
                return True
        return False

    # The name walk.
    def name_passes(self, i):
        return self.passes(self.by_name[i])

    def next_passing(self, i, w):
        n = len(self.by_name)
        for j in range(0 if i < 0 else i + 1, n):
            if self.name_passes(j):
                return j
        return w[0]

    def prev_passing(self, i, w):
        n = len(self.by_name)
        for j in range(n - 1 if i > n else i - 1, -1, -1):
            if self.name_passes(j):
                return j
        return w[1]

    def set_filters(self, qual, typ):
        self.qual, self.type = qual, typ
        passing = [i for i in range(len(self.by_name)) if self.name_passes(i)]
        if not passing:
            self.walk = [0, 0, 0, 0]
        else:
            self.walk = [passing[0], passing[-1], passing[-1], passing[0]]
        return OK

    def page(self, direction, mx, extra=None):
        if direction < 0 or direction > 3:
            return OK, []
        w = list(self.walk)
        if direction in (0, 1):
            w[3], w[2] = w[0], w[1]
        elif direction == 2:
            w[2] = self.prev_passing(w[3], w)
        else:
            w[3] = self.next_passing(w[2], w)
        n = len(self.by_name)
        codes = []
        if direction in (0, 2):
            i = w[3]
            last = i - 1
            while 0 <= i < n and len(codes) < mx:
                last = i
                code = self.by_name[i]
                if self.name_passes(i) and (extra is None or extra(code)):
                    codes.append(code)
                i += 1
            w[3] = self.next_passing(last, w)
        else:
            i = w[2]
            last = i + 1
            while 0 <= i < n and len(codes) < mx:
                last = i
                code = self.by_name[i]
                if self.name_passes(i) and (extra is None or extra(code)):
                    codes.insert(0, code)
                i -= 1
            w[2] = self.prev_passing(last, w)
        self.walk = w
        return (NO_NAME if not codes else OK), codes

    # Names by prefix.
    def begins(self, i, text):
        name = self.sites[self.by_name[i]]['name']
        return signed_fold(name[:len(text)]) == signed_fold(text) and len(name) >= len(text)

    def by_prefix(self, mode, mx, text):
        if len(text) > 50:
            return [(NO_NAME, [])]
        where = {'first': 0}
        end = len(self.by_name)

        def call():
            start = next((i for i in range(where['first'], end) if self.begins(i, text)), None)
            if start is None:
                return NO_NAME, []
            codes = []
            i = start
            while i < end and self.begins(i, text):
                if self.name_passes(i):
                    codes.append(self.by_name[i])
                    if len(codes) == mx:
                        where['first'] = i + 1
                        return MORE, codes
                i += 1
                if mode == 1:
                    break
            where['first'] = i
            return (OK if codes else FILTERED), codes

        return continued(call)

    # Areas.
    def area(self, left, bottom, right, top, mx):
        xs = [self.sites[c]['x'] for c in self.by_x]
        n = len(xs)
        if right < left:
            if xs[-1] < left and xs[0] > right:
                return [(NO_X_RANGE, [])]
            where = {'first': 0, 'last': n - 1}
        else:
            inside = [i for i in range(n) if left <= xs[i] <= right]
            if not inside:
                return [(NO_X_RANGE, [])]
            where = {'first': inside[0], 'last': inside[-1]}

        def call():
            codes = []
            for i in range(where['first'], where['last'] + 1):
                code = self.by_x[i]
                s = self.sites[code]
                in_x = left <= s['x'] <= right if left <= right else (s['x'] >= left or s['x'] <= right)
                if s['y'] < bottom or s['y'] > top or not in_x or not self.passes(code):
                    continue
                codes.append(code)
                if len(codes) == mx:
                    where['first'] = i + 1
                    return MORE, codes
            return (OK if codes else NONE_IN_AREA), codes

        return continued(call)

    # Nearest sites.
    def nearest(self, measure, x, y, mx, test):
        wanted = min(mx, MAX_CANDIDATES)
        start = 10800.0 if measure == 'r' else 1606133867560000.0
        candidates = [(start, 0)] * wanted
        inserted = 0
        for code in self.by_x:
            if not test(code):
                continue
            s = self.sites[code]
            d = rhumb(x, y, s['x'], s['y']) if measure == 'r' else planar(x, y, s['x'], s['y'])
            k = next((k for k in range(wanted) if candidates[k][0] > d), None)
            if k is None:
                continue
            candidates.insert(k, (d, code))
            candidates.pop()
            inserted += 1
        if inserted == 0:
            return NO_SITE, []
        codes = [c for _, c in candidates[:min(inserted, wanted)]]
        return (MORE if mx > MAX_CANDIDATES else OK), codes

    # A site's service tree.
    def tree(self, code, nodes):
        s = self.sites[code]
        root = {'type': 0, 'code': 0, 'children': []}
        if not s['items']:
            return NO_SERVICES, root

        def find(node_list, g):
            for node in node_list:
                if node['type'] == 0 and node['code'] == g:
                    return node
                found = find(node['children'], g)
                if found is not None:
                    return found
            return None

        used = 1
        failure = False
        for item in s['items']:
            if used >= nodes:
                failure = True
                continue
            chain = {'type': 1, 'code': item, 'children': []}
            local = used + 1
            g = self.items[item]
            placed = ran_out = False
            steps = 0
            while g != 0 and steps <= len(self.groups):
                found = find(root['children'], g)
                if found is not None:
                    found['children'].insert(0, chain)
                    used = local
                    placed = True
                    break
                if local >= nodes:
                    ran_out = True
                    break
                chain = {'type': 0, 'code': g, 'children': [chain]}
                local += 1
                g = self.groups[g]
                steps += 1
            if placed:
                continue
            if ran_out:
                failure = True
                continue
            root['children'].insert(0, chain)
            used = local
        if failure:
            return LIST_FULL, root
        return (OK if self.qual_passes(code) else FILTERED), root


def tree_text(node_list):
    out = ''
    for node in node_list:
        out += '(%d %d' % (node['type'], node['code'])
        if node['children']:
            out += ' ' + tree_text(node['children'])
        out += ')'
    return out


def answer(status, codes):
    return '%x:%s' % (status, ','.join(str(c) for c in codes))


def main():
    scene = Scene(sys.argv[1])
    for line in open(sys.argv[2]):
        f = line.split()
        if not f:
            continue
        q = f[0]
        if q == 'F':
            print('F %x' % scene.set_filters(int(f[1]), int(f[2])))
        elif q == 'N':
            text = bytes.fromhex(f[3]) if f[3] != '-' else b''
            print('N ' + ';'.join(answer(s, c) for s, c in scene.by_prefix(int(f[1]), int(f[2]), text)))
        elif q == 'W':
            print('W ' + answer(*scene.page(int(f[1]), int(f[2]))))
        elif q == 'P':
            kind, service = int(f[2]), int(f[3])
            print('P ' + answer(*scene.page(int(f[1]), int(f[4]), lambda c: scene.offers(c, kind, service))))
        elif q == 'A':
            print('A ' + ';'.join(answer(s, c) for s, c in scene.area(*[int(v) for v in f[1:6]])))
        elif q == 'C':
            print('C ' + answer(*scene.nearest(f[1], int(f[2]), int(f[3]), int(f[4]), scene.passes)))
        elif q == 'S':
            kind, service = int(f[4]), int(f[5])
            test = lambda c: scene.qual_passes(c) and scene.offers(c, kind, service)  # noqa: E731
            print('S ' + answer(*scene.nearest(f[1], int(f[2]), int(f[3]), int(f[6]), test)))
        elif q == 'K':
            kind, service = int(f[1]), int(f[2])
            found = any(scene.qual_passes(c) and scene.offers(c, kind, service) for c in scene.sites)
            print('K %x' % (OK if found else NO_SITE))
        elif q == 'T':
            status, root = scene.tree(int(f[1]), int(f[2]))
            print('T %x %s' % (status, tree_text(root['children'])))


main()
