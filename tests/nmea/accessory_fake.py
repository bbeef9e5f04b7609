#!/usr/bin/env python3
"""A GPS with heading sensor and the handheld remote's dongle on the unit's
first serial port, written from the sentences alone: it talks through the
FIFO and the log of velmar-pty under a board root.

  accessory_fake.py BOARD_ROOT SECONDS

Twice a second it sends a position (GGA), the sensor's heading (HDG) and its
pitch and roll ($PQVL160), and the dongle's hello ($PQVL102) until the unit
answers. It prints "hello acknowledged" once the unit has sent $PQVL125 with
the hello's own checksum digits, and "compass set up" once the unit has asked
for a heading rate of 5 ($PQVL153,5); every sentence it reads back must carry
a right checksum ("bad checksum LINE" otherwise). Exits 0 when both were
seen, 1 when SECONDS passed first.
"""
import os
import sys
import time


def checksum(body):
    value = 0
    for ch in body.encode("ascii"):
        value ^= ch
    return "%02X" % value


def sentence(body):
    return "$%s*%s\r\n" % (body, checksum(body))


def checked(line):
    """The body of a line of the unit's, or None when its checksum is wrong."""
    if not line.startswith("$") or len(line) < 4 or line[-3] != "*":
        return None
    body = line[1:-3]
    return body if checksum(body) == line[-2:] else None


def main():
    root, seconds = sys.argv[1], float(sys.argv[2])
    feed = os.open(os.path.join(root, "tmp/serial/ttyS0.in"), os.O_WRONLY)
    log_path = os.path.join(root, "tmp/serial/ttyS0.out")
    hello_body = "PQVL102,1"
    want_ack = "PQVL125," + checksum(hello_body)
    acked = compass = False
    offset = 0
    pending = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end and not (acked and compass):
        out = sentence("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")
        out += sentence("HCHDG,84.0,0.5,E,3.1,W") + sentence("PQVL160,2,-3,")
        if not acked:
            out += sentence(hello_body)
        os.write(feed, out.encode("ascii"))
        time.sleep(0.5)
        if os.path.exists(log_path):
            with open(log_path, "rb") as log:
                log.seek(offset)
                data = log.read()
                offset += len(data)
            pending += data
            while b"\r\n" in pending:
                raw, pending = pending.split(b"\r\n", 1)
                start = raw.rfind(b"$")
                if start < 0:
                    continue
                line = raw[start:].decode("ascii", "replace")
                body = checked(line)
                if body is None:
                    print("bad checksum " + line, flush=True)
                    continue
                if body == want_ack and not acked:
                    acked = True
                    print("hello acknowledged", flush=True)
                if body == "PQVL153,5" and not compass:
                    compass = True
                    print("compass set up", flush=True)
    os.close(feed)
    return 0 if acked and compass else 1


if __name__ == "__main__":
    sys.exit(main())
