#!/usr/bin/env python3
"""Network accessories that take their software from a display unit, written
from the update dialogues alone.

  accessory_peer.py accessory UNIT_IP PACKET [FAULT]
        a gateway or sonar module fetching an update over TCP UNIT_IP:50001
        (connecting again and again for up to 10 s). Every command of the
        unit is 8 bytes (four letters and a little-endian U32, or four
        characters of text after "WSWU"), every answer 4 bytes: "ACK " to
        WSWU, WSWS, WTIM, WSWD and each data packet, the packet size PACKET
        (U32) to RPKS, "DONE" to RSTA. Prints "cmd WORD VALUE" per command,
        "packet N" per data packet, "done SIZE SUM" at the end (the data's
        byte sum), or "closed" when the unit ends the connection.
        FAULT "nak" answers the first data packet "NAK " once, "nakall" every
        packet (printing "refused N" for each); "silent" stops answering
        after RPKS.
  accessory_peer.py autopilot UNIT_IP FILE VERSION [WAITS] [FAULT]
        an autopilot part over TCP UNIT_IP:50945 with 12-byte messages
        (U32 "kRsw", U8 id, U8 file, U16 version, U32 length): CONNECT, then
        WANT_SW for FILE ('C' or 'R') at VERSION. Answers the unit's SEND_SW
        (after WAITS messages WAIT, 0.1 s apart) and each 512-byte piece with
        ACK, and END_OF_FILE with ACK. Prints "send_sw LENGTH", "piece N" per
        piece, "end", "received TOTAL SUM", or "closed". FAULT "noreply"
        closes the connection instead of answering END_OF_FILE.
"""
import signal
import socket
import struct
import sys
import time

ACK, NAK, CONNECT, WAIT, WANT_SW, SEND_SW, END_OF_FILE = (ord(c) for c in "ABCFGJK")


def connect(address, port):
    deadline = time.time() + 10
    while True:
        try:
            return socket.create_connection((address, port), timeout=1)
        except OSError:
            if time.time() > deadline:
                raise
            time.sleep(0.05)


def read(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            raise EOFError
        data += chunk
    return data


def accessory(address, packet, fault):
    s = connect(address, 50001)
    s.settimeout(30)
    size = 0
    try:
        while True:
            c = read(s, 8)
            word = c[:4].decode("latin-1")
            if word == "WSWU":
                print("cmd WSWU %s" % c[4:].decode("latin-1"), flush=True)
                s.sendall(b"ACK ")
                continue
            value = struct.unpack("<I", c[4:])[0]
            print("cmd %s %d" % (word, value), flush=True)
            if word == "RPKS":
                s.sendall(struct.pack("<I", packet))
                if fault == "silent":
                    time.sleep(30)
                    return
            elif word == "WSWS":
                size = value
                s.sendall(b"ACK ")
            elif word == "WTIM":
                s.sendall(b"ACK ")
            elif word == "WSWD":
                s.sendall(b"ACK ")
                data = b""
                refused = fault != "nak"
                while len(data) < size:
                    piece = read(s, min(packet, size - len(data)))
                    if not refused or fault == "nakall":
                        refused = True
                        print("refused %d" % len(piece), flush=True)
                        s.sendall(b"NAK ")
                        continue
                    data += piece
                    print("packet %d" % len(piece), flush=True)
                    s.sendall(b"ACK ")
            elif word == "RSTA":
                s.sendall(b"DONE")
                print("done %d %d" % (len(data), sum(data) & 0xFFFFFFFF), flush=True)
                return
            else:
                print("unknown %s" % word, flush=True)
                return
    except (EOFError, OSError):
        print("closed", flush=True)


def message(msg_id, file=0, version=0, length=0):
    return b"kRsw" + struct.pack("<BBHI", msg_id, file, version, length)


def autopilot(address, kind, version, waits, fault):
    s = connect(address, 50945)
    s.settimeout(30)
    try:
        s.sendall(message(CONNECT))
        if read(s, 12)[4] != ACK:
            print("no ack", flush=True)
            return
        s.sendall(message(WANT_SW, ord(kind), version))
        m = read(s, 12)
        if m[4] != SEND_SW:
            print("unexpected %d" % m[4], flush=True)
            return
        length = struct.unpack("<I", m[8:12])[0]
        print("send_sw %d %c" % (length, m[5]), flush=True)
        for _ in range(waits):
            s.sendall(message(WAIT))
            time.sleep(0.1)
        s.sendall(message(ACK))
        data = b""
        while len(data) < length:
            piece = read(s, min(512, length - len(data)))
            data += piece
            print("piece %d" % len(piece), flush=True)
            s.sendall(message(ACK))
        m = read(s, 12)
        print("end" if m[4] == END_OF_FILE else "unexpected %d" % m[4], flush=True)
        if fault == "noreply":
            s.close()
            print("closed", flush=True)
            return
        s.sendall(message(ACK))
        print("received %d %d" % (len(data), sum(data) & 0xFFFFFFFF), flush=True)
    except (EOFError, OSError):
        print("closed", flush=True)


def main():
    # Started by a test whose threads block SIGTERM: ending is the test's to ask.
    signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGTERM})
    a = sys.argv[1:]
    if a and a[0] == "accessory" and len(a) >= 3:
        accessory(a[1], int(a[2]), a[3] if len(a) > 3 else "")
    elif a and a[0] == "autopilot" and len(a) >= 4:
        autopilot(a[1], a[2], int(a[3]), int(a[4]) if len(a) > 4 else 0, a[5] if len(a) > 5 else "")
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
