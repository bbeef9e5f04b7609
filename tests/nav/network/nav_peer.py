#!/usr/bin/env python3
"""A display unit that follows another's waypoints, written from the wire
format of the navigation data service alone (72-byte little-endian header,
bodies of U32 version + members, waypoint records of 28 bytes).

  nav_peer.py UNIT_IP MY_IP PORT

Listens on MY_IP:PORT (prints "listening"), asks the unit at UNIT_IP:PORT for
its waypoints, and checks in order: the answer 0x1A0000 to its request; the
whole table, slots 0 to 5 with "PIKE HOLE" in slot 5; the unit asking back,
which it accepts; then sends the unit one waypoint "PEER WP" for slot 3; and
last the slice of the deletion of "PIKE HOLE", byte for byte. Exits 0 when
all of it came, 1 (with the reason on stderr) otherwise, within 20 s.
"""
import selectors
import socket
import struct
import sys
import time

HEADER = struct.Struct("<IIII" + "I4sIII" * 2 + "QQ")
SIGNATURE = 0x47534D47
REQUEST, REPLY = 1, 2
STATUS, NAV_REQUEST, NAV_SLICE = 0x1, 0x1A0001, 0x1A0002
ACCEPTED = 0x1A0000
MY_TOKEN = 0x1122334455667788


def waypoint(status, hidden, icon, depth, date, x, y, name):
    return struct.pack("<BBHIii12s", status | (hidden << 6), icon, depth, date, x, y, name.encode())


PIKE_HOLE = waypoint(1, 1, 7, 0x234, 1700000000, -1234567, 7654321, "PIKE HOLE")


def address(ip, port):
    return (0, socket.inet_aton(ip), port, 0, 0)


def message(msg_id, flags, src, dst, token, reply_token, body):
    return HEADER.pack(SIGNATURE, msg_id, flags, len(body), *src, *dst, token, reply_token) + body


class Conn:
    def __init__(self, sock):
        self.sock, self.data = sock, b""

    def messages(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            return None
        self.data += chunk
        out = []
        while len(self.data) >= HEADER.size:
            f = HEADER.unpack_from(self.data)
            if f[0] != SIGNATURE:
                raise ValueError("bad signature")
            end = HEADER.size + f[3]
            if len(self.data) < end:
                break
            out.append((f, self.data[HEADER.size:end]))
            self.data = self.data[end:]
        return out


def fail(why):
    print("nav_peer: " + why, file=sys.stderr, flush=True)
    sys.exit(1)


def main():
    unit_ip, my_ip, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    me, unit = address(my_ip, port), address(unit_ip, port)
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind((my_ip, port))
    srv.listen(4)
    print("listening", flush=True)

    out = socket.create_connection((unit_ip, port), timeout=5, source_address=(my_ip, 0))
    out.sendall(message(NAV_REQUEST, REQUEST, me, unit, MY_TOKEN, 0, struct.pack("<III", 1, 1, 0)))

    sel = selectors.DefaultSelector()
    sel.register(srv, selectors.EVENT_READ)
    sel.register(out, selectors.EVENT_READ, Conn(out))
    expect = ["answer", "table", "asked back", "deletion"]
    deadline = time.monotonic() + 20
    while expect and time.monotonic() < deadline:
        for key, _ in sel.select(timeout=0.2):
            if key.fileobj is srv:
                c, _ = srv.accept()
                sel.register(c, selectors.EVENT_READ, Conn(c))
                continue
            got = key.data.messages()
            if got is None:
                sel.unregister(key.fileobj)
                continue
            for f, body in got:
                msg_id, flags, token, reply_token = f[1], f[2], f[14], f[15]
                step = expect[0] if expect else "nothing"
                if msg_id == STATUS and step == "answer":
                    if body != struct.pack("<IIIQ", 1, ACCEPTED, NAV_REQUEST, MY_TOKEN) or not flags & REPLY:
                        fail("answer %s" % body.hex())
                elif msg_id == NAV_SLICE and step == "table":
                    head = struct.pack("<IiiiI", 1, 0, 0, 6, 6)
                    if len(body) != 20 + 6 * 28 or body[:20] != head or body[20 + 5 * 28:] != PIKE_HOLE:
                        fail("table %s" % body[:20].hex())
                elif msg_id == NAV_REQUEST and step == "asked back":
                    if body != struct.pack("<III", 1, 1, 0) or not flags & REQUEST:
                        fail("asked back %s" % body.hex())
                    answer = struct.pack("<IIIQ", 1, ACCEPTED, NAV_REQUEST, token)
                    slice_ = struct.pack("<IiiiI", 1, 0, 3, 1, 1) + waypoint(1, 0, 2, 0, 1, 10, 20, "PEER WP")
                    # Over the connection that stays open: the unit forgets a
                    # follower whose connection ends.
                    out.sendall(message(STATUS, REPLY, me, unit, token, reply_token, answer))
                    out.sendall(message(NAV_SLICE, 0, me, unit, 0, 0, slice_))
                elif msg_id == NAV_SLICE and step == "deletion":
                    if body != struct.pack("<IiiiI", 1, 2, 5, 1, 1) + PIKE_HOLE or len(body) != 48:
                        fail("deletion %s" % body.hex())
                else:
                    fail("%s while waiting for the %s" % (hex(msg_id), step))
                expect.pop(0)
    if expect:
        fail("no %s in time" % expect[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
