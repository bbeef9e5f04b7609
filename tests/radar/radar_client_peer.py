#!/usr/bin/env python3
"""A radar client unit, written from the wire formats alone, for the radar
master's network test. Run inside the peer's network namespace:

  radar_client_peer.py MY_IP MASTER_IP GROUP MAC

It listens on MY_IP:50113 for the master's setting changes and joins GROUP on
port 50881 (prints "listening"), registers with the master at MASTER_IP:50112
(prints "registered"), then reads the master's setting changes, on its own
connections or on the registration's, until 54 came
(prints "settings 54 first=ID last=ID" of those 54), then the first whole segmented message
on the group (prints "multicast LENGTH HEX-OF-ITS-FIRST-8-BYTES"). Every wait
is bounded; a missing piece prints "timeout WHAT" and exits 1.

Network messages: a 72-byte little-endian header (signature "GMSG", id, flags,
body size, source and destination address of 20 bytes each, two 64-bit
tokens) and a body that starts with the structure's version (1).
Segmented UDP: parts of 1,040 bytes, a 16-byte little-endian header (message
sequence, part index, part count, message length) and 1,024 payload bytes.
"""
import select
import socket
import struct
import sys
import time

HEADER = struct.Struct("<4sIII" + "I4sIII" * 2 + "QQ")
SETTING_CHANGE = 0xF0042
REQUEST_DATA = 0xF0043
MASTER_PORT = 50112
CLIENT_PORT = 50113
GROUP_PORT = 50881
PART = struct.Struct("<IIII")
PAYLOAD = 1024
ALL_VALUES = 54


def address(ip, port):
    return (0, socket.inet_aton(ip), port, 0, 0)


def registration(my_ip, master_ip, mac):
    body = struct.pack("<III", 1, 1, mac)
    header = HEADER.pack(b"GMSG", REQUEST_DATA, 0, len(body), *address(my_ip, CLIENT_PORT),
                         *address(master_ip, MASTER_PORT), 0, 0xFFFFFFFFFFFFFFFF)
    return header + body


def fcid(raw):
    return raw.decode("ascii", "replace")


class Stream:
    """The bytes of one accepted connection, cut into whole messages."""

    def __init__(self, conn):
        self.conn = conn
        self.data = b""

    def messages(self):
        chunk = self.conn.recv(65536)
        if not chunk:
            return None
        self.data += chunk
        out = []
        while len(self.data) >= HEADER.size:
            fields = HEADER.unpack_from(self.data)
            if fields[0] != b"GMSG":
                raise ValueError("bad signature")
            end = HEADER.size + fields[3]
            if len(self.data) < end:
                break
            out.append((fields[1], self.data[HEADER.size:end]))
            self.data = self.data[end:]
        return out


def main():
    my_ip, master_ip, group, mac = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4], 0)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((my_ip, CLIENT_PORT))
    listener.listen(8)
    sweeps = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sweeps.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    sweeps.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
    sweeps.bind(("", GROUP_PORT))
    sweeps.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP,
                      socket.inet_aton(group) + socket.inet_aton(my_ip))
    print("listening", flush=True)

    with socket.create_connection((master_ip, MASTER_PORT), timeout=10, source_address=(my_ip, 0)) as s:
        s.sendall(registration(my_ip, master_ip, mac))
        print("registered", flush=True)

        # The master's messages may come on a connection of its own to
        # MY_IP:50113 or back on the registration's connection.
        ids = []
        streams = {s: Stream(s)}
        deadline = time.monotonic() + 15
        while len(ids) < ALL_VALUES and time.monotonic() < deadline:
            ready, _, _ = select.select([listener] + list(streams), [], [], 0.2)
            for r in ready:
                if r is listener:
                    conn, _ = listener.accept()
                    streams[conn] = Stream(conn)
                    continue
                got = streams[r].messages()
                if got is None:
                    del streams[r]
                    r.close()
                    continue
                for msg_id, body in got:
                    if msg_id == SETTING_CHANGE and len(body) >= 16:
                        ids.append(fcid(body[8:12]))
        if len(ids) < ALL_VALUES:
            print("timeout settings %d" % len(ids), flush=True)
            return 1
        # Later changes (the radar state) may follow the 54 at once.
        print("settings %d first=%s last=%s" % (ALL_VALUES, ids[0], ids[ALL_VALUES - 1]), flush=True)

        parts = {}
        sweeps.settimeout(0.2)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            try:
                datagram = sweeps.recv(2048)
            except socket.timeout:
                continue
            if len(datagram) < PART.size:
                continue
            sequence, index, count, length = PART.unpack_from(datagram)
            if count == 0 or index >= count or length > count * PAYLOAD:
                continue
            parts.setdefault((sequence, count, length), {})[index] = datagram[PART.size:PART.size + PAYLOAD]
            message = parts[(sequence, count, length)]
            if len(message) == count:
                whole = b"".join(message[i] for i in range(count))[:length]
                print("multicast %d %s" % (length, whole[:8].hex()), flush=True)
                return 0
        print("timeout multicast", flush=True)
        return 1


if __name__ == "__main__":
    sys.exit(main())
