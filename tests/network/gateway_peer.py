#!/usr/bin/env python3
"""An NMEA 2000 network gateway, written from the datagram layout alone: one
value per 96-byte UDP datagram to port 60000 (little-endian fields: start
word 0x45448083, CRC-16 of bytes 6 to 91, length 86, format 1, data type,
value, data id, a 64-byte source text, end word 0x45448045).

  gateway_peer.py ADDRESS     prints "ready", then takes commands, one a line:

  send ID TYPE VALUE SOURCE [FAULT]
        one datagram to ADDRESS:60000. VALUE is hex (0x...) or a float (its
        IEEE single bits); SOURCE is the source text with "\\n" for its line
        feeds and "_" for spaces. FAULT spoils it on purpose: "crc", "length"
        (field 85), "format" (2), "short" (33 bytes), "end" (end word), "id"
        (data id 334). Prints "sent N" with the bytes sent.
  crc TEXT
        prints "crc 0xNNNN", the CRC of the text's bytes.

The CRC is the plain polynomial division of the message by x^16 + x^12 +
x^5 + 1, bit by bit from the first byte's top bit, register starting at 0,
nothing appended or inverted.
"""
import signal
import socket
import struct
import sys

PORT = 60000
START, END = 0x45448083, 0x45448045


def crc16(data):
    reg = 0
    for byte in data:
        for bit in range(7, -1, -1):
            top = reg & 0x8000
            reg = ((reg << 1) | ((byte >> bit) & 1)) & 0xFFFF
            if top:
                reg ^= 0x1021
    return reg


def datagram(data_id, data_type, value, source, fault):
    text = source.encode("latin-1")[:64].ljust(64, b"\0")
    length = 85 if fault == "length" else 86
    form = 2 if fault == "format" else 1
    body = (struct.pack("<HB", length, form) + b"\0\0" + struct.pack("<B", data_type) + b"\0" * 8 +
            struct.pack("<II", value, 334 if fault == "id" else data_id) + text)
    end = struct.pack("<I", 0x12345678 if fault == "end" else END)
    crc = crc16(body)
    if fault == "crc":
        crc ^= 0x0101
    whole = struct.pack("<IH", START, crc) + body + end
    assert len(whole) == 96
    return whole[:33] if fault == "short" else whole


def value_of(text):
    if text.startswith("0x"):
        return int(text, 16)
    return struct.unpack("<I", struct.pack("<f", float(text)))[0]


def main():
    # Started by a test whose threads block SIGTERM: ending is the test's to ask.
    signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGTERM})
    address = sys.argv[1]
    out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    out.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    print("ready", flush=True)
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "send" and len(words) >= 5:
            source = words[4].replace("\\n", "\n").replace("_", " ")
            fault = words[5] if len(words) > 5 else ""
            data = datagram(int(words[1]), int(words[2]), value_of(words[3]), source, fault)
            print("sent %d" % out.sendto(data, (address, PORT)), flush=True)
        elif words[0] == "crc" and len(words) == 2:
            print("crc 0x%04X" % crc16(words[1].encode("latin-1")), flush=True)
        else:
            print("unknown", flush=True)


if __name__ == "__main__":
    main()
