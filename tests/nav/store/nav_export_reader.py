#!/usr/bin/env python3
"""Reads a folder of exported navigation data independently of the unit's
code and prints one line per record:

  wpt INDEX STATUS ICON DEPTH DATE X Y NAME
  grp INDEX STATUS ...               (group slots: status and index only)
  rte INDEX COUNT DATE NAME ID,ID,...
  trk FILE INDEX COUNT FIRST DATE FX FY LX LY NAME SUMX SUMY
  apt INDEX COUNT DATE NAME UID

Every record is an 8-byte header (type, version, size, index, reserved; all
big-endian) and a big-endian body. A track file holds one record of 131,080
bytes whose size field is 0. SUMX and SUMY add up the ring steps at array
positions 0 to count - 1.
"""
import os
import struct
import sys


def name(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1").replace(" ", "_")


def records(data):
    at = 0
    while at + 8 <= len(data):
        kind, version, size, index, _ = struct.unpack_from(">BBHHH", data, at)
        length = size if size else len(data) - at
        if length < 8 or at + length > len(data):
            raise SystemExit("bad record at %d" % at)
        yield kind, version, index, data[at + 8:at + length]
        at += length


def waypoints(data, out):
    for kind, version, index, body in records(data):
        if kind == 2:
            status = body[0] & 0x3F
            if status in (16, 17):
                out.append("grp %d %d" % (index, status))
                continue
            icon = body[1]
            depth, date, x, y = struct.unpack_from(">HIii", body, 2)
            out.append("wpt %d %d %d %d %d %d %d %s" % (index, status, icon, depth, date, x, y, name(body[16:28])))
        elif kind == 3:
            word, date = struct.unpack_from(">II", body, 0)
            count = word & 0x3FFFFFFF
            ids = struct.unpack_from(">%dH" % min(count, 50), body, 28)
            out.append("rte %d %d %d %s %s" % (index, count, date, name(body[8:28]), ",".join(map(str, ids))))
        else:
            raise SystemExit("type %d in DATA.VWR" % kind)


def track(fname, data, out):
    for kind, version, index, body in records(data):
        if kind != 1 or version != 3 or len(body) != 131072:
            raise SystemExit("not a track record in %s" % fname)
        count, first, date, fx, fy, lx, ly = struct.unpack_from(">HHIiiii", body, 0)
        sx = sy = 0
        for i in range(min(count, 21835)):
            dx, dy, _ = struct.unpack_from(">hhH", body, 60 + 6 * i)
            sx += dx
            sy += dy
        out.append("trk %s %d %d %d %d %d %d %d %d %s %d %d" %
                   (fname, index, count, first, date, fx, fy, lx, ly, name(body[40:60]), sx, sy))


def wakelines(data, out):
    for kind, version, index, body in records(data):
        if kind != 4 or version != 1 or len(body) != 3072:
            raise SystemExit("not an autopilot track in DATA.VWL")
        count, date = struct.unpack_from(">II", body, 0)
        (uid,) = struct.unpack_from(">Q", body, 64)
        out.append("apt %d %d %d %s %d" % (index, count, date, name(body[8:20]), uid))


def main(folder):
    out = []
    for fname in sorted(os.listdir(folder)):
        with open(os.path.join(folder, fname), "rb") as f:
            data = f.read()
        if fname == "DATA.VWR":
            waypoints(data, out)
        elif fname == "DATA.VWL":
            wakelines(data, out)
        elif fname.endswith(".VT"):
            track(fname, data, out)
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
